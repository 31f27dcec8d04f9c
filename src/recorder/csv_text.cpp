/*
 * CsvField leaves a field as it is unless it holds a comma, a quote, CR or LF; both
 * AppendCsvRecord overloads share one template.
 */
#include "recorder/csv_text.h"

namespace korvo::recorder {

namespace {

bool NeedsQuotes(std::string_view text) {
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

template <typename Text> void AppendRecord(std::string& out, std::span<const Text> fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        // An empty field stays empty and is not quoted; an empty span appends only CR LF.
        out += CsvField(fields[i]);
    }
    out += kCsvLineEnd;
}

} // namespace

std::string CsvField(std::string_view text) {
    if (!NeedsQuotes(text)) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        // Example: say "hi" becomes "say ""hi""", with each inner quote doubled.
        if (c == '"') {
            field += '"';
        }
        field += c;
    }
    field += '"';
    return field;
}

void AppendCsvRecord(std::string& out, std::span<const std::string> fields) {
    AppendRecord(out, fields);
}

void AppendCsvRecord(std::string& out, std::span<const std::string_view> fields) {
    AppendRecord(out, fields);
}

} // namespace korvo::recorder

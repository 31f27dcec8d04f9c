/*
 * Parses a recorder file's bytes back into sections of header values and data rows, accepting only
 * text the writer itself produces. One LineCursor hands out the CR LF lines. ParseRecorderFile
 * runs a fresh SectionReader over that same cursor for each section, so each reader picks up where
 * the previous one stopped. A SectionReader reads the header lines in their fixed order, then the
 * column line, then rows until a line starts with the date label or the bytes run out. Each value
 * must read back to its canonical text, and the first refused line ends parsing with its number
 * and reason.
 */
#include "recorder/recorder_reader.h"

#include "base/escaped_text.h"
#include "params/bounded_file_read.h"
#include "params/byte_order_mark.h"
#include "recorder/windows_1252.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

namespace korvo::recorder {

namespace {

// A refused line: its number and why.
struct LineError {
    // 1-based, taken from LineCursor's count at the moment the line was refused.
    std::size_t line = 0;
    std::string why;
};

// The file's lines one by one, each without its CR LF.
class LineCursor {
  public:
    explicit LineCursor(std::string_view bytes) : rest_(bytes) {}

    bool AtEnd() const { return rest_.empty(); }
    // The 1-based number the next line will get; after a Next, callers subtract one from it to
    // name the line just taken.
    std::size_t NextNumber() const { return number_ + 1; }
    // Stops before the LF but keeps a trailing CR, so it is only good for starts_with tests on the
    // next line.
    std::string_view Peek() const { return rest_.substr(0, rest_.find('\n')); }

    // The next line, or why its end is not the recorder's CR LF.
    std::optional<std::string_view> Next(std::optional<LineError>& error) {
        // Counted before any check so that an error names the line that failed, not the one before
        // it.
        ++number_;
        const std::size_t lf = rest_.find('\n');
        if (lf == std::string_view::npos) {
            error = LineError{number_, "ends without CR LF (the file stops inside the line)"};
            return std::nullopt;
        }
        // The lf == 0 test keeps rest_[lf - 1] in bounds: a bare "\n" at the start of rest_ has no
        // byte before it and is refused here.
        if (lf == 0 || rest_[lf - 1] != '\r') {
            error = LineError{number_, "ends with LF alone, not CR LF"};
            return std::nullopt;
        }
        const std::string_view line = rest_.substr(0, lf - 1);
        rest_.remove_prefix(lf + 1);
        // The writer never puts a CR inside a line, so "1\r2\r\n" is refused instead of passing a
        // CR on into a field.
        if (line.find('\r') != std::string_view::npos) {
            error = LineError{number_, "holds a CR inside the line"};
            return std::nullopt;
        }
        return line;
    }

  private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

// A label as a terminal shows it: UTF-8, without the tab that ends it.
std::string Shown(std::string_view label) {
    // Header labels end in a tab that would be invisible in a message, so it is dropped.
    if (!label.empty() && label.back() == kRecorderSeparator) {
        label.remove_suffix(1);
    }
    return Windows1252ToUtf8(label);
}

// Outside bytes quoted in a message: control bytes escaped, long texts cut.
std::string Quoted(std::string_view text) {
    // The 24-byte cut happens before conversion, and each Windows-1252 byte is one character, so
    // at most 24 characters are quoted.
    constexpr std::size_t kMaxShown = 24;
    const bool cut = text.size() > kMaxShown;
    return "\"" + base::EscapeControlBytes(Windows1252ToUtf8(text.substr(0, kMaxShown))) +
           (cut ? "...\"" : "\"");
}

// A decimal integer exactly as std::to_string writes it (the writer's form), within [min, max]:
// from_chars takes no plus sign; what is left to refuse is a leading zero and "-0". Checked
// by hand, since building the text again for every field of a long file costs more than
// reading it.
std::optional<std::int64_t> CanonicalInteger(std::string_view text, std::int64_t min,
                                             std::int64_t max) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    // The sign is set aside so that "-05" is judged by its digits "05", which have a leading zero.
    const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    // A size above one is needed so that "0" itself passes while "007" does not.
    const bool leadingZero = digits.size() > 1 && digits.front() == '0';
    const bool minusZero = text.front() == '-' && value == 0;
    if (leadingZero || minusZero) {
        return std::nullopt;
    }
    return value;
}

// A floating-point header value exactly as FormatHeaderNumber writes it.
std::optional<double> CanonicalNumber(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The round trip refuses text from_chars would take but the writer never gives: "1.50" reads
    // as 1.5 yet reformats as "1.5", and "1e0" reformats as "1". The isfinite test shuts out "inf"
    // and "nan".
    if (text.empty() || ec != std::errc{} || ptr != end || !std::isfinite(value) ||
        FormatHeaderNumber(value) != text) {
        return std::nullopt;
    }
    return value;
}

// Three two- or four-digit numbers between separators, as FormatRecorderDate and
// FormatRecorderTime write them.
std::optional<std::array<int, 3>> Triple(std::string_view text, char separator, bool date) {
    const std::size_t lastWidth = date ? 4 : 2;
    // The lengths are 10 for "MM-DD-YYYY" (6 + 4) and 8 for "HH:MM:SS" (6 + 2).
    if (text.size() != 6 + lastWidth || text[2] != separator || text[5] != separator) {
        return std::nullopt;
    }
    std::array<int, 3> parts{};
    const std::array<std::string_view, 3> fields{text.substr(0, 2), text.substr(3, 2),
                                                 text.substr(6)};
    for (std::size_t i = 0; i < 3; ++i) {
        // Digits are checked by hand because from_chars would also take a leading minus. Once the
        // check passes, four digits at most always fit an int, so the result of from_chars is not
        // inspected.
        for (const char c : fields[i]) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
        }
        std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), parts[i]);
    }
    return parts;
}

bool ReadDate(std::string_view text, RecorderHeader& h) {
    const auto parts = Triple(text, '-', true);
    if (!parts) {
        return false;
    }
    using namespace std::chrono;
    // year_month_day::ok() refuses impossible dates such as month 13 or "02-30-2015". The parts
    // are stored in h before the check, but a refused header discards the whole section.
    const year_month_day date{year{(*parts)[2]}, month{static_cast<unsigned>((*parts)[0])},
                              day{static_cast<unsigned>((*parts)[1])}};
    h.month = (*parts)[0];
    h.day = (*parts)[1];
    h.year = (*parts)[2];
    // Comparing against FormatRecorderDate refuses any digits the writer would not produce for
    // these numbers.
    return date.ok() && FormatRecorderDate(h.year, h.month, h.day) == text;
}

bool ReadTime(std::string_view text, RecorderHeader& h) {
    const auto parts = Triple(text, ':', false);
    if (!parts) {
        return false;
    }
    h.hours = (*parts)[0];
    h.minutes = (*parts)[1];
    h.seconds = (*parts)[2];
    // The ranges allow 00:00:00 through 23:59:59; the Triple check already rules out negative
    // parts.
    return h.hours < 24 && h.minutes < 60 && h.seconds < 60 &&
           FormatRecorderTime(h.hours, h.minutes, h.seconds) == text;
}

// The slope lines hold an unsigned 32-bit field divided by 1024: a non-negative multiple of
// 1/1024 below 2^32 / 1024, and never "-0", which no unsigned field gives.
bool IsHeaderSlope(double value) {
    // Example: 1.5625 × 1024 = 1600, a whole number, so it is accepted; 0.001 × 1024 = 1.024 is
    // not whole, so it is refused. signbit shuts out negatives and "-0".
    const double field = value * kHeaderSlopeDivisor;
    return !std::signbit(value) && field <= std::numeric_limits<std::uint32_t>::max() &&
           field == std::floor(field);
}

// These bounds, passed to CanonicalInteger, match the types the header and row fields are cast to
// afterwards.
constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kU16Max = std::numeric_limits<std::uint16_t>::max();

// Reads one section from the shared cursor and keeps the first failure in error_, which Read hands
// to its caller.
class SectionReader {
  public:
    explicit SectionReader(LineCursor& lines) : lines_(lines) {}

    std::optional<RecorderSection> Read(std::optional<LineError>& error) {
        RecorderSection section;
        // Taken before any line is read, so it is the number of the date line.
        section.headerLine = lines_.NextNumber();
        if (!ReadHeader(section.header) || !ReadColumnLine()) {
            error = error_;
            return std::nullopt;
        }
        // A data row holds only numbers and tabs, so a line starting with the date label can only
        // be the header of the next appended recording.
        while (!lines_.AtEnd() && !lines_.Peek().starts_with(kDateLabel)) {
            RecorderRow row;
            if (!ReadRow(row)) {
                error = error_;
                return std::nullopt;
            }
            section.rows.push_back(row);
        }
        return section;
    }

  private:
    bool Fail(std::size_t line, std::string why) {
        error_ = LineError{line, std::move(why)};
        return false;
    }

    std::optional<std::string_view> NextLine() {
        // A header cut short gets its own "missing" reason here. Without this check, Next on empty
        // bytes would report a line that ends without CR LF.
        if (lines_.AtEnd()) {
            Fail(lines_.NextNumber(), "missing: the file ends inside a header");
            return std::nullopt;
        }
        return lines_.Next(error_);
    }

    // The value after `label` on the next line.
    std::optional<std::string_view> Labelled(std::string_view label) {
        const auto line = NextLine();
        if (!line) {
            return std::nullopt;
        }
        // Next has already advanced the count, so minus one is the line that was just read.
        const std::size_t number = lines_.NextNumber() - 1;
        if (!line->starts_with(label)) {
            // The recorder writes no byte-order mark, so a file with one stays refused; quoted
            // as Windows-1252, the mark would read as three stray letters before the label.
            Fail(number,
                 number == 1 && line->starts_with(params::kUtf8ByteOrderMark)
                     ? "starts with a byte-order mark; expected the header line \"" + Shown(label) +
                           "\""
                     : "expected the header line \"" + Shown(label) + "\", found " + Quoted(*line));
            return std::nullopt;
        }
        return line->substr(label.size());
    }

    // Always returns false, so callers can return its result directly as a failure.
    bool BadValue(std::string_view label, std::string_view value) {
        return Fail(lines_.NextNumber() - 1, "\"" + Shown(label) + "\" holds " + Quoted(value) +
                                                 ", not a value the recorder writes");
    }

    template <typename T>
    bool IntegerLine(std::string_view label, std::int64_t min, std::int64_t max, T& out) {
        const auto text = Labelled(label);
        if (!text) {
            return false;
        }
        const auto value = CanonicalInteger(*text, min, max);
        if (!value) {
            return BadValue(label, *text);
        }
        // The min and max passed in lie within T's range, so the cast keeps the value.
        out = static_cast<T>(*value);
        return true;
    }

    bool SlopeLine(std::string_view label, double& out) {
        const auto text = Labelled(label);
        if (!text) {
            return false;
        }
        const auto value = CanonicalNumber(*text);
        if (!value || !IsHeaderSlope(*value)) {
            return BadValue(label, *text);
        }
        out = *value;
        return true;
    }

    // Each step refuses its line and stops at the first failure.
    bool ReadHeader(RecorderHeader& h) {
        const auto date = Labelled(kDateLabel);
        if (!date || !ReadDate(*date, h)) {
            // When Labelled failed, it has already set error_; BadValue runs only for a line whose
            // label was right. Either way the result is false.
            return date && BadValue(kDateLabel, *date);
        }
        const auto time = Labelled(kTimeLabel);
        if (!time || !ReadTime(*time, h)) {
            return time && BadValue(kTimeLabel, *time);
        }
        const auto increment = Labelled(kTimeIncrementLabel);
        if (!increment) {
            return false;
        }
        const auto seconds = CanonicalNumber(*increment);
        // The upper bound is kMaxRecorderIncrementSeconds; a negative increment is refused as
        // well.
        if (!seconds || *seconds < 0.0 || *seconds > kMaxRecorderIncrementSeconds) {
            return BadValue(kTimeIncrementLabel, *increment);
        }
        h.timeIncrementSeconds = *seconds;
        // The main page's header has the number of samples here; the touch page's does not.
        h.variant = !lines_.AtEnd() && lines_.Peek().starts_with(kNumberOfSamplesLabel)
                        ? RecorderHeaderVariant::Main
                        : RecorderHeaderVariant::Touch;
        if (h.variant == RecorderHeaderVariant::Main) {
            std::uint16_t samples = 0;
            // When this line is present, its count must fit 16 bits (0 to 65535).
            if (!IntegerLine(kNumberOfSamplesLabel, 0, kU16Max, samples)) {
                return false;
            }
            h.numberOfSamples = samples;
        }
        // The && chain follows the header's line order and stops at the first refused line, so
        // error_ names that line.
        return IntegerLine(kSetpointLabel, kI32Min, kI32Max, h.setpointUm) &&
               SlopeLine(kSlopeMasterLabel, h.slopeMasterUmPerPix) &&
               SlopeLine(kSlopeSlaveLabel, h.slopeSlaveUmPerPix) &&
               IntegerLine(kRangeMasterLabel, kI32Min, kI32Max, h.rangeMasterUm) &&
               IntegerLine(kRangeSlaveLabel, kI32Min, kI32Max, h.rangeSlaveUm);
    }

    bool ReadColumnLine() {
        const auto line = NextLine();
        if (!line) {
            return false;
        }
        // Next has already stripped the CR LF, so the expected text drops it too.
        const std::string_view expected =
            kRecorderColumnLine.substr(0, kRecorderColumnLine.size() - kRecorderLineEnd.size());
        if (*line != expected) {
            return Fail(lines_.NextNumber() - 1, "expected the column line \"" +
                                                     Windows1252ToUtf8(expected) + "\", found " +
                                                     Quoted(*line));
        }
        return true;
    }

    bool ReadRow(RecorderRow& row) {
        const auto line = lines_.Next(error_);
        if (!line) {
            return false;
        }
        // Every field is counted but only the first eight are kept, so a row with extra tabs still
        // reports its real count. For example, "1\t2" counts 2.
        std::array<std::string_view, kRecorderColumns> fields{};
        std::size_t count = 0;
        std::string_view rest = *line;
        while (true) {
            const std::size_t tab = rest.find(kRecorderSeparator);
            if (count < fields.size()) {
                fields[count] = rest.substr(0, tab);
            }
            ++count;
            if (tab == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(tab + 1);
        }
        if (count != kRecorderColumns) {
            return Fail(lines_.NextNumber() - 1,
                        "a data row has " + std::to_string(kRecorderColumns) +
                            " tab-separated columns, this one " + std::to_string(count));
        }
        std::array<std::int64_t, kRecorderColumns> values{};
        for (std::size_t i = 0; i < kRecorderColumns; ++i) {
            // The first three columns get the signed 32-bit range; the other five get 0 to 65535.
            const bool signed32 = i < 3; // MA, SL, VAL; the status words and positions unsigned
            const auto value =
                CanonicalInteger(fields[i], signed32 ? kI32Min : 0, signed32 ? kI32Max : kU16Max);
            if (!value) {
                return Fail(lines_.NextNumber() - 1, "column " + std::to_string(i + 1) + " holds " +
                                                         Quoted(fields[i]) +
                                                         ", not a value the recorder writes");
            }
            values[i] = *value;
        }
        row = RecorderRow{
            static_cast<std::int32_t>(values[0]),  static_cast<std::int32_t>(values[1]),
            static_cast<std::int32_t>(values[2]),  static_cast<std::uint16_t>(values[3]),
            static_cast<std::uint16_t>(values[4]), static_cast<std::uint16_t>(values[5]),
            static_cast<std::uint16_t>(values[6]), static_cast<std::uint16_t>(values[7])};
        return true;
    }

    LineCursor& lines_;
    std::optional<LineError> error_;
};

// Turns a line error into a failed result carrying both the line number and "line N: why".
RecorderReadResult Refused(const LineError& error) {
    return RecorderReadResult{std::nullopt, error.line,
                              "line " + std::to_string(error.line) + ": " + error.why};
}

} // namespace

std::size_t RecorderContents::RowCount() const {
    std::size_t rows = 0;
    for (const RecorderSection& section : sections) {
        rows += section.rows.size();
    }
    return rows;
}

RecorderReadResult ParseRecorderFile(std::string_view bytes) {
    if (bytes.empty()) {
        return Refused(LineError{1, "the file is empty: no recorder header"});
    }
    LineCursor lines(bytes);
    RecorderContents contents;
    // Each loop pass reads one section. A header followed directly by another header gives a
    // section with no rows.
    while (!lines.AtEnd()) {
        std::optional<LineError> error;
        auto section = SectionReader(lines).Read(error);
        if (!section) {
            return Refused(*error);
        }
        contents.sections.push_back(std::move(*section));
    }
    // On success, errorLine is 0 and error is empty.
    return RecorderReadResult{std::move(contents), 0, {}};
}

RecorderReadResult ReadRecorderFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const params::FileReadResult file = params::ReadFileBounded(path, maxBytes);
    // The path is shown with its control bytes escaped, since it goes into a message.
    const std::string shown = base::EscapeControlBytes(path.string());
    switch (file.status) {
    case params::FileReadStatus::Ok:
        return ParseRecorderFile(file.bytes);
    case params::FileReadStatus::Missing:
        return RecorderReadResult{std::nullopt, 0, "no such file: " + shown};
    case params::FileReadStatus::TooLarge:
        return RecorderReadResult{std::nullopt, 0,
                                  "larger than " + std::to_string(maxBytes) +
                                      " bytes, not read: " + shown};
    case params::FileReadStatus::Unreadable:
        // Unreadable breaks to the return after the switch, as does any status this switch does
        // not name.
        break;
    }
    return RecorderReadResult{std::nullopt, 0, "cannot read " + shown + ": " + file.reason};
}

} // namespace korvo::recorder

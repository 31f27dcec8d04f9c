/*
 * Holds an INI document as ordered sections of ordered items, with indexes keyed by a folded name.
 * Lookups therefore ignore case and outer blanks, while names keep their first spelling. IniReader
 * walks the text line by line, feeds AddSection and PutString, and records each skipped line with
 * its number and reason; ParseIni turns the first of those into a failure. ToText writes CR LF
 * lines, quoting values that would otherwise lose blanks or quotes.
 */
#include "params/ini_document.h"

#include "params/byte_order_mark.h"
#include "params/decimal_integer.h"

#include <algorithm>

namespace korvo::params {
namespace {

// A carriage return counts as a blank so that a stray one at either end of a name or value
// is dropped like the one that ends a CR LF line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Bytes that do not occur in a text file; a tab does, and a carriage return ends CR LF lines.
bool IsControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A NUL or ESC byte counts, as does 0x7F; a tab or any byte from 0x80 up (UTF-8) does not.
    return (byte < 0x20 && c != '\t' && c != '\r') || byte == 0x7F;
}

std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Carriage returns and control bytes become spaces, so a stored name or value cannot break
        // a line when the document is written out.
        if (c == '\r' || IsControlByte(c)) {
            c = ' ';
        }
    }
    return out;
}

// The lookup form of a section or key name.
std::string Fold(std::string_view name) {
    // Only ASCII letters are lowered, so "Sensor" and " SENSOR " both fold to "sensor" while bytes
    // above 0x7F stay as they are.
    std::string folded(Trim(Printable(name)));
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

bool IsQuoted(std::string_view v) {
    return v.size() >= 2 && v.front() == '"' && v.back() == '"';
}

// Reading strips one pair of quotes, so these values come back unchanged: a value "a" with its
// quotes is written as ""a"" and read back as "a".
bool NeedsQuotes(std::string_view v) {
    return !v.empty() && (IsBlank(v.front()) || IsBlank(v.back()) || IsQuoted(v));
}

} // namespace

IniDocument::Index& IniDocument::SectionIndex(std::string_view section) {
    std::string folded = Fold(section);
    auto it = index_.find(folded);
    if (it == index_.end()) {
        // The name is stored as first given; later calls that differ only in case or outer blanks
        // reuse this section.
        sections_.push_back({std::string(Trim(Printable(section))), {}});
        // The index holds positions into sections_, which stay valid as the vector grows.
        it = index_.emplace(std::move(folded), Index{sections_.size() - 1, {}}).first;
    }
    return it->second;
}

void IniDocument::AddSection(std::string_view section) {
    SectionIndex(section);
}

void IniDocument::PutString(std::string_view section, std::string_view key,
                            std::string_view value) {
    Index& index = SectionIndex(section);
    auto& items = sections_[index.section].items;
    std::string folded = Fold(key);
    if (auto it = index.items.find(folded); it != index.items.end()) {
        // A repeated key keeps its first spelling and position and only its value is replaced, so
        // the last value in a file wins.
        items[it->second].value = Printable(value);
        return;
    }
    items.push_back({Printable(key), Printable(value)});
    index.items.emplace(std::move(folded), items.size() - 1);
}

void IniDocument::PutInt(std::string_view section, std::string_view key, std::int64_t value) {
    PutString(section, key, std::to_string(value));
}

bool IniDocument::HasSection(std::string_view section) const {
    return index_.find(Fold(section)) != index_.end();
}

const IniDocument::Item* IniDocument::Find(std::string_view section, std::string_view key) const {
    const auto s = index_.find(Fold(section));
    if (s == index_.end()) {
        return nullptr;
    }
    const auto k = s->second.items.find(Fold(key));
    if (k == s->second.items.end()) {
        return nullptr;
    }
    return &sections_[s->second.section].items[k->second];
}

std::optional<std::string> IniDocument::GetString(std::string_view section,
                                                  std::string_view key) const {
    if (const Item* item = Find(section, key)) {
        return item->value;
    }
    return std::nullopt;
}

std::optional<std::int64_t> IniDocument::GetInt(std::string_view section,
                                                std::string_view key) const {
    if (const Item* item = Find(section, key)) {
        // A value that is not a whole decimal integer gives nullopt, just as a missing key does.
        return ParseDecimalInteger(item->value);
    }
    return std::nullopt;
}

std::string IniDocument::ToText() const {
    std::string text;
    for (const auto& section : sections_) {
        text += "[" + section.name + "]\r\n";
        for (const auto& item : section.items) {
            text += item.key + " = ";
            text += NeedsQuotes(item.value) ? "\"" + item.value + "\"" : item.value;
            text += "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

namespace {

class IniReader {
  public:
    IniReading Run(std::string_view text) {
        // Without this, the mark would become part of the first line's text.
        if (text.starts_with(kUtf8ByteOrderMark)) {
            text.remove_prefix(kUtf8ByteOrderMark.size());
        }
        std::size_t lineNumber = 0;
        while (!text.empty()) {
            ++lineNumber;
            const auto lf = text.find('\n');
            std::string_view line = text.substr(0, lf);
            text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            Take(lineNumber, Trim(line));
        }
        return std::move(reading_);
    }

  private:
    void Take(std::size_t lineNumber, std::string_view line) {
        // Checked on the whole line before parsing, so binary data is reported as such; only these
        // entries get true as their third field.
        if (std::any_of(line.begin(), line.end(), IsControlByte)) {
            reading_.skipped.push_back({lineNumber, "control byte in the line: not text", true});
            return;
        }
        if (const char* fault = TakeLine(line)) {
            reading_.skipped.push_back({lineNumber, fault, false});
        }
    }

    const char* TakeLine(std::string_view line) {
        // Only whole-line comments exist, so a ';' inside a value is kept as part of it.
        if (line.empty() || line.front() == ';') {
            return nullptr;
        }
        if (line.front() == '[') {
            const char* fault = TakeSectionLine(line);
            if (fault != nullptr) {
                // Items are refused from here until a good section line, so they are not filed
                // under the previous section.
                sectionUnreadable_ = true;
            }
            return fault;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            return "line is neither a section, an item nor a comment";
        }
        if (sectionUnreadable_) {
            return "item under a section line that was skipped";
        }
        if (!section_) {
            return "item before the first section";
        }
        const auto key = Trim(line.substr(0, eq));
        if (key.empty()) {
            return "item without a key";
        }
        auto value = Trim(line.substr(eq + 1));
        if (IsQuoted(value)) {
            // Only one pair of quotes is removed and blanks inside stay: key = " a " stores " a ".
            value = value.substr(1, value.size() - 2);
        }
        reading_.document.PutString(*section_, key, value);
        return nullptr;
    }

    const char* TakeSectionLine(std::string_view line) {
        const auto close = line.find(']');
        if (close == std::string_view::npos) {
            return "section line without \"]\"";
        }
        // A comment after the closing bracket is allowed; "[ Sensor ] ; main" gives the name
        // "Sensor".
        const auto rest = Trim(line.substr(close + 1));
        if (!rest.empty() && rest.front() != ';') {
            return "text after a section name";
        }
        const auto name = Trim(line.substr(1, close - 1));
        if (name.empty()) {
            return "empty section name";
        }
        section_ = std::string(name);
        sectionUnreadable_ = false;
        reading_.document.AddSection(name);
        return nullptr;
    }

    IniReading reading_;
    std::optional<std::string> section_;
    bool sectionUnreadable_ = false;
};

} // namespace

IniReading ReadIniText(std::string_view text) {
    return IniReader().Run(text);
}

IniParseResult ParseIni(std::string_view text) {
    IniReading reading = ReadIniText(text);
    if (!reading.skipped.empty()) {
        const IniSkippedLine& first = reading.skipped.front();
        // Only the first skipped line is reported, and the document read so far is dropped.
        return {std::nullopt, first.line, first.reason};
    }
    return {std::move(reading.document), 0, {}};
}

} // namespace korvo::params

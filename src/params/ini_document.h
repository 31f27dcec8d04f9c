#pragma once
// The INI text form of the parameter and settings files. Sections and keys keep the order in
// which they were first put or read, so a written file always has the same layout.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::params {

class IniDocument {
  public:
    struct Item {
        std::string key; // as put, e.g. "Panel width " with its trailing blank
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Item> items;
    };

    // Adds an empty section at the end unless a section of that name is there.
    void AddSection(std::string_view section);
    // Puts a value, replacing the value of a key already there. Names are compared with
    // surrounding blanks removed and without regard to ASCII case, as INI files are commonly
    // read. Line breaks and other control bytes but the tab become blanks in names and values:
    // they cannot stand in the text, and the reader skips a line that holds one.
    // Names are the program's own: not empty, no "=" in a key, no "]" in a section name, and
    // neither begins with "[" or ";".
    void PutString(std::string_view section, std::string_view key, std::string_view value);
    void PutInt(std::string_view section, std::string_view key, std::int64_t value);

    bool HasSection(std::string_view section) const;
    std::optional<std::string> GetString(std::string_view section, std::string_view key) const;
    // Present and holding a decimal integer (optional sign, nothing else) that fits 64 bits.
    std::optional<std::int64_t> GetInt(std::string_view section, std::string_view key) const;

    const std::vector<Section>& sections() const { return sections_; }

    // "[NAME]" lines, "key = value" items, one empty line after each section, CR LF line ends.
    // A value the reader would otherwise change (surrounding blanks, surrounding quotes) is
    // written in double quotes so it reads back exactly.
    std::string ToText() const;

  private:
    struct Index {
        std::size_t section;
        std::map<std::string, std::size_t, std::less<>> items;
    };

    const Item* Find(std::string_view section, std::string_view key) const;
    Index& SectionIndex(std::string_view section);

    std::vector<Section> sections_;
    std::map<std::string, Index, std::less<>> index_; // by folded name
};

// A line the reader could not use.
struct IniSkippedLine {
    std::size_t line = 0; // 1-based
    std::string reason;
    // The line holds a NUL or another control byte (tab and carriage return aside): what
    // holds it is not a text file, whatever else it holds.
    bool notText = false;
};

struct IniReading {
    IniDocument document; // every line that could be used
    std::vector<IniSkippedLine> skipped;
};

// Accepts LF or CR LF line ends, blank lines, comment lines starting with ";", section lines
// "[NAME]" (a ";" comment may follow) and "key = value" items inside a section; keys and values
// are trimmed of blanks and tabs, and a value in double quotes loses one pair of them. A later
// duplicate section adds to the first, a later duplicate key replaces the value. A UTF-8
// byte-order mark at the start, which editors add unasked, is ignored. Every other line is
// skipped with its reason, and so are the items under a section line that was skipped: they
// would otherwise land in the section before it.
IniReading ReadIniText(std::string_view text);

struct IniParseResult {
    std::optional<IniDocument> document; // empty when the text is not an INI text
    std::size_t errorLine = 0;           // 1-based line of the first fault
    std::string error;
};

// The strict form of ReadIniText: a text with any line it would skip is "not INI".
IniParseResult ParseIni(std::string_view text);

} // namespace korvo::params

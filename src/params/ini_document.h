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
    // read. Line breaks and NUL bytes in a value become blanks: they cannot stand in the text.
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

struct IniParseResult {
    std::optional<IniDocument> document; // empty when the text is not an INI text
    std::size_t errorLine = 0;           // 1-based line of the first fault
    std::string error;
};

// Accepts LF or CR LF line ends, blank lines, comment lines starting with ";", section lines
// "[NAME]" (a ";" comment may follow) and "key = value" items inside a section; keys and values
// are trimmed of blanks and tabs, and a value in double quotes loses one pair of them. A later
// duplicate section adds to the first, a later duplicate key replaces the value. Anything
// else, including NUL bytes, makes the text "not INI".
IniParseResult ParseIni(std::string_view text);

} // namespace korvo::params

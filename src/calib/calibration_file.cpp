/*
 * Parses a calibration file in one pass. WordReader splits the text on blank, tab, CR and LF and
 * counts lines. CalibrationParser takes words through NextWord, which enforces the word length
 * limit, and reads an optional header of five label-value lines into the record as it goes. It
 * then reads the "[XFLASH]" marker and the table values into a local array, which is copied to the
 * caller's table only when complete. Lower steps leave their reason in fault_ and return nullopt,
 * Run returns the first reason, and Result maps it to 1 or 0.
 */
#include "calib/calibration_file.h"

#include "base/escaped_text.h"
#include "params/bounded_file_read.h"
#include "params/byte_order_mark.h"
#include "params/decimal_integer.h"

#include <array>
#include <cstdint>
#include <optional>

namespace korvo::calib {
namespace {

constexpr std::string_view kHeaderMarker = "[HEADER]";
constexpr std::string_view kTableMarker = "[XFLASH]";
constexpr std::size_t kShortTable = 1024;

struct Word {
    std::string_view text;
    std::size_t line = 0;
};

// Splits the text into words and remembers the line each one stands on.
class WordReader {
  public:
    explicit WordReader(std::string_view text) : text_(text) {}

    std::optional<Word> Next() {
        SkipWhiteSpace();
        if (pos_ == text_.size()) {
            return std::nullopt;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsWhiteSpace(text_[pos_])) {
            ++pos_;
        }
        // The word's line is counted after skipping white space, so it is the line the word starts
        // on.
        return Word{text_.substr(start, pos_ - start), line_};
    }

    // True when nothing but white space follows on the current line.
    bool LineEnds() {
        SkipWhiteSpace();
        return pos_ == text_.size() || line_ > lastLine_;
    }

    void MarkLine() { lastLine_ = line_; }

  private:
    static bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void SkipWhiteSpace() {
        while (pos_ < text_.size() && IsWhiteSpace(text_[pos_])) {
            line_ += text_[pos_] == '\n' ? 1 : 0;
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t lastLine_ = 0;
};

// A prefix test: "[XFLASH]junk" matches, and a word shorter than 8 characters never does.
bool Matches(std::string_view word, std::string_view marker) {
    return word.substr(0, marker.size()) == marker;
}

// A word of the file in a reason. Markers and values are ASCII by the format, so any byte that
// is no UTF-8 character is written as an escape, as a control is: a terminal shows each one.
using base::QuotedFileWord;

class CalibrationParser {
  public:
    // The byte-order mark is checked on the raw text before any word is read.
    CalibrationParser(std::string_view text, CalibrationRecord& record, LinearisationTable& table)
        : words_(text), byteOrderMark_(text.starts_with(params::kUtf8ByteOrderMark)),
          record_(record), table_(table) {}

    // nullopt on success, else the reason the file is invalid.
    std::optional<std::string> Run() {
        // The first word could never be a marker with the mark before it; quoted, its bytes
        // would show as nothing or as stray letters.
        if (byteOrderMark_) {
            return "line 1: starts with a byte-order mark, where \"[HEADER]\" or \"[XFLASH]\" "
                   "belongs";
        }
        auto first = NextWord();
        if (!first) {
            // An empty fault_ means the words simply ran out; otherwise a word that is too long
            // stopped the reading.
            return fault_.empty() ? "the file holds no words" : fault_;
        }
        // The headerless form always has 1024 values.
        std::size_t count = kShortTable;
        std::optional<Word> second = first;
        if (Matches(first->text, kHeaderMarker)) {
            headerRead_ = true;
            if (auto fault = ReadHeader()) {
                return fault;
            }
            // A table length of 1024 gives 1024 values; any other, such as 2048 or 500, gives
            // kTableEntries.
            count = record_.TableLength() == kShortTable ? kShortTable : kTableEntries;
            second = NextWord();
        }
        if (!second) {
            return fault_.empty() ? "no \"[XFLASH]\" marker" : fault_;
        }
        if (!Matches(second->text, kTableMarker)) {
            return "line " + std::to_string(second->line) + ": " + QuotedFileWord(second->text) +
                   " where \"[XFLASH]\" belongs";
        }
        return ReadTable(count);
    }

  private:
    std::optional<Word> NextWord() {
        auto word = words_.Next();
        // A word that is too long ends reading like the end of text, so callers look at fault_ to
        // tell the two apart.
        if (word && word->text.size() > kMaxCalibrationWordLength) {
            fault_ = "line " + std::to_string(word->line) + ": word longer than " +
                     std::to_string(kMaxCalibrationWordLength) + " characters";
            return std::nullopt;
        }
        return word;
    }

    std::optional<std::string> ReadHeader() {
        words_.MarkLine();
        if (!words_.LineEnds()) {
            return "text after \"[HEADER]\" on its line";
        }
        for (int item = 1; item <= 5; ++item) {
            const auto value = ReadHeaderLine(item);
            if (!value) {
                return fault_;
            }
            // Each value is stored as soon as its line is read, so values from before a fault stay
            // in the record.
            Store(item, *value);
        }
        return std::nullopt;
    }

    std::optional<std::int32_t> ReadHeaderLine(int item) {
        const std::string where = "header line " + std::to_string(item) + ": ";
        const auto label = NextWord();
        // The value is read only when there is a label.
        const auto value = label ? NextWord() : std::nullopt;
        // A word-length fault is reported before the shape of the line is checked.
        if (!fault_.empty()) {
            return std::nullopt;
        }
        // A label alone on one line with its value on the next is rejected.
        if (!label || !value || value->line != label->line) {
            fault_ = where + "label and value expected";
            return std::nullopt;
        }
        const auto number = params::ParseDecimalInteger(value->text);
        // The parsed number may be wider than 32 bits, hence the range check.
        if (!number || *number < INT32_MIN || *number > INT32_MAX) {
            fault_ = where + QuotedFileWord(value->text) + " is not an integer";
            return std::nullopt;
        }
        words_.MarkLine();
        if (!words_.LineEnds()) {
            fault_ = where + "more than a label and a value (a label is one word)";
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*number);
    }

    void Store(int item, std::int32_t value) {
        // The detour through uint32 keeps the two's-complement low bits, so -1 stores 0xFFFF.
        const auto low16 = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
        switch (item) {
        case 1:
            record_.SetCalibValueALow16(low16);
            break;
        case 2:
            record_.SetCalibValueB(low16);
            break;
        case 3:
            record_.SetRangeUm(value);
            break;
        case 4:
            record_.SetCalibValueC(low16);
            break;
        // Item 5 is the table length.
        default:
            record_.SetTableLength(low16);
            break;
        }
    }

    std::optional<std::string> ReadTable(std::size_t count) {
        // Zero-initialised, so a 1024-value load leaves entries from 1024 on at zero.
        LinearisationTable values{};
        for (std::size_t i = 0; i < count; ++i) {
            const auto word = NextWord();
            if (!word) {
                return fault_.empty() ? "table holds " + std::to_string(i) + " of " +
                                            std::to_string(count) + " values"
                                      : fault_;
            }
            const auto number = params::ParseDecimalInteger(word->text);
            if (!number || *number < 0 || *number > 0xFFFF) {
                return "line " + std::to_string(word->line) + ": table value " +
                       QuotedFileWord(word->text) + " is not an integer from 0 to 65535";
            }
            values[i] = static_cast<std::uint16_t>(*number);
        }
        // The caller's table changes only here, after every value was read; words after the table
        // are never read.
        table_ = values;
        return std::nullopt;
    }

  public:
    bool headerRead() const { return headerRead_; }

  private:
    WordReader words_;
    bool byteOrderMark_;
    bool headerRead_ = false;
    CalibrationRecord& record_;
    LinearisationTable& table_;
    std::string fault_;
};

// On success `reason` is set to an empty string.
int Result(std::optional<std::string> fault, std::string* reason) {
    if (reason) {
        *reason = fault.value_or(std::string());
    }
    return fault ? 0 : 1;
}

} // namespace

int ParseCalibrationFile(std::string_view text, CalibrationRecord& record,
                         LinearisationTable& table, std::string* reason, bool* givesRecord) {
    CalibrationParser parser(text, record, table);
    const int result = Result(parser.Run(), reason);
    // True only for a valid file that carried the header.
    if (givesRecord) {
        *givesRecord = result == 1 && parser.headerRead();
    }
    return result;
}

int ReadCalibrationFile(const std::filesystem::path& path, CalibrationRecord& record,
                        LinearisationTable& table, std::string* reason, bool* givesRecord) {
    // Cleared before reading, so every failure path leaves it false.
    if (givesRecord) {
        *givesRecord = false;
    }
    const params::FileReadResult file = params::ReadFileBounded(path);
    switch (file.status) {
    case params::FileReadStatus::Ok:
        return ParseCalibrationFile(file.bytes, record, table, reason, givesRecord);
    case params::FileReadStatus::Missing:
        return Result("file not found", reason);
    case params::FileReadStatus::TooLarge:
        return Result("file is too large", reason);
    case params::FileReadStatus::Unreadable:
        break;
    }
    // An unreadable file falls through to here, with the reader's own reason appended.
    return Result("file cannot be read: " + file.reason, reason);
}

} // namespace korvo::calib

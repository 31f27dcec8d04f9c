/*
 * Checks an in-memory ini model against the text and files it reads and writes. IniDocument keeps
 * sections and keys in insertion order and looks names up ignoring case and surrounding blanks;
 * ToText writes CRLF lines with an empty line after each section. ParseIni is strict and returns
 * either a document or the first faulty line with a message, while ReadIniText keeps reading and
 * lists each line it skipped. ReadIniFile and WriteIniFile add file-level outcomes, and writing
 * cleans or quotes values so that reading the text back yields the same values.
 */
#include "params/ini_document.h"
#include "params/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace korvo::params {
namespace {

// Parses strictly and records a test failure with the faulty line and message. On failure it
// returns an empty document so the test goes on.
IniDocument Parsed(std::string_view text) {
    IniParseResult result = ParseIni(text);
    EXPECT_TRUE(result.document.has_value()) << "line " << result.errorLine << ": " << result.error;
    return result.document.value_or(IniDocument{});
}

TEST(IniDocument, TextKeepsInsertionOrderWithCrLfAndAnEmptyLineAfterEachSection) {
    IniDocument doc;
    // Sections and keys come out in the order first put, not sorted: ZED before ALPHA, b before a.
    doc.PutInt("ZED", "b", 2);
    doc.PutInt("ALPHA", "z", -7);
    doc.PutString("ZED", "a", "text");
    // The key keeps its trailing blank in the text, hence two spaces before the equals sign.
    doc.PutString("ALPHA", "Panel width ", "800");
    EXPECT_EQ(doc.ToText(), "[ZED]\r\n"
                            "b = 2\r\n"
                            "a = text\r\n"
                            "\r\n"
                            "[ALPHA]\r\n"
                            "z = -7\r\n"
                            "Panel width  = 800\r\n"
                            "\r\n");
}

TEST(IniDocument, PutOnAnExistingKeyReplacesTheValueInPlace) {
    IniDocument doc;
    doc.PutInt("S", "first", 1);
    doc.PutInt("S", "second", 2);
    // " s " and "FIRST " find S/first despite case and blanks. The value changes while the stored
    // spelling and position stay.
    doc.PutInt(" s ", "FIRST ", 10);
    EXPECT_EQ(doc.ToText(), "[S]\r\nfirst = 10\r\nsecond = 2\r\n\r\n");
}

// No sections means no text at all, not even a line break.
TEST(IniDocument, EmptyDocumentHasNoText) {
    EXPECT_EQ(IniDocument{}.ToText(), "");
}

TEST(IniParse, AcceptsLfAndCrLfCommentsBlanksAndNoFinalNewline) {
    // Plain LF, CRLF and a mix. Comments start with a semicolon, even after a section name. Blanks
    // around names and values are dropped, and the last line needs no line break.
    for (const std::string text : {
             "; saved by hand\n[PARA1]\nPower=700\n\n[PARA2]\n\tPower   =  12  ",
             "; saved by hand\r\n[PARA1]\r\nPower = 700\r\n\r\n[PARA2]\r\nPower = 12\r\n",
             "[ PARA1 ] ; master\r\n  ; Power = 1\r\nPower = 700\n[PARA2]\r\nPower = 12",
         }) {
        SCOPED_TRACE(text);
        const IniDocument doc = Parsed(text);
        EXPECT_EQ(doc.GetInt("PARA1", "Power"), 700);
        EXPECT_EQ(doc.GetInt("PARA2", "Power"), 12);
        EXPECT_EQ(doc.sections().size(), 2U);
    }
}

TEST(IniParse, KeyWithBracketsIsAKeyAndBlanksAroundNamesDoNotMatter) {
    // A bracket inside a key line does not start a section. The blanks after "Panel width" do not
    // stop it from matching, but the prefix "Panel" alone does not match.
    const IniDocument doc = Parsed("[PARA1]\r\n"
                                   "Teach-Value [pix] = 512\r\n"
                                   "[APPLICATION]\r\n"
                                   "Panel width  = 1024\r\n");
    EXPECT_EQ(doc.GetInt("PARA1", "Teach-Value [pix]"), 512);
    EXPECT_FALSE(doc.HasSection("pix"));
    EXPECT_EQ(doc.GetInt("APPLICATION", "Panel width"), 1024);
    EXPECT_EQ(doc.GetInt("APPLICATION", "Panel width "), 1024);
    EXPECT_EQ(doc.GetInt("application", "PANEL WIDTH"), 1024);
    EXPECT_EQ(doc.GetInt("APPLICATION", "Panel"), std::nullopt);
    EXPECT_EQ(doc.GetInt("PARA2", "Panel width"), std::nullopt);
}

TEST(IniParse, DuplicatesMergeSectionsAndTheLaterValueWins) {
    // The second [A] adds to the first: x is replaced in place, so A still has two items and B
    // stays second.
    const IniDocument doc = Parsed("[A]\nx = 1\ny = 2\n[B]\nz = 3\n[A]\nx = 9\n");
    ASSERT_EQ(doc.sections().size(), 2U);
    EXPECT_EQ(doc.sections()[0].items.size(), 2U);
    EXPECT_EQ(doc.GetInt("A", "x"), 9);
    EXPECT_EQ(doc.GetInt("A", "y"), 2);
}

TEST(IniParse, EmptySectionIsKept) {
    // An empty section survives the read and is written back with its empty line.
    const IniDocument doc = Parsed("[EMPTY]\r\n[FULL]\r\nk = v\r\n");
    EXPECT_TRUE(doc.HasSection("EMPTY"));
    EXPECT_EQ(doc.ToText(), "[EMPTY]\r\n\r\n[FULL]\r\nk = v\r\n\r\n");
}

struct IntCase {
    const char* value;
    std::optional<std::int64_t> expected;
};

class IniGetInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniGetInt, AcceptsOnlyAWholeDecimalWithOptionalSign) {
    const IniDocument doc = Parsed(std::string("[S]\nk = ") + GetParam().value + "\n");
    // Surrounding blanks and quotes are removed before the number is read. The range is that of a
    // signed 64-bit integer, so 9223372036854775807 reads and one more does not.
    EXPECT_EQ(doc.GetInt("S", "k"), GetParam().expected) << "value '" << GetParam().value << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, IniGetInt,
    ::testing::Values(IntCase{"12", 12}, IntCase{"+5", 5}, IntCase{"-1", -1}, IntCase{"007", 7},
                      IntCase{"\t42 ", 42}, IntCase{"-2147483648", -2147483648LL},
                      IntCase{"4294967295", 4294967295LL},
                      IntCase{"9223372036854775807", 9223372036854775807LL},
                      IntCase{"9223372036854775808", std::nullopt}, IntCase{"", std::nullopt},
                      IntCase{"1.5", std::nullopt}, IntCase{"12abc", std::nullopt},
                      IntCase{"0x10", std::nullopt}, IntCase{"1 2", std::nullopt},
                      IntCase{"--1", std::nullopt}, IntCase{"+-1", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{"+", std::nullopt}, IntCase{"\"5\"", 5}));

struct BadText {
    std::string text;
    std::size_t line;
};

class IniParseRejects : public ::testing::TestWithParam<BadText> {};

TEST_P(IniParseRejects, TextThatIsNotIniWithTheLineOfTheFault) {
    const IniParseResult result = ParseIni(GetParam().text);
    EXPECT_FALSE(result.document.has_value());
    // Lines count from 1.
    EXPECT_EQ(result.errorLine, GetParam().line);
    EXPECT_FALSE(result.error.empty());
}

// Lengths are given where a NUL byte must stay in the string. A lone CR does not end a line, so
// "[S]\rk = 1\r" is a single faulty first line.
INSTANTIATE_TEST_SUITE_P(
    Table, IniParseRejects,
    ::testing::Values(BadText{"key = value\r\n[S]\r\n", 1},               // before any section
                      BadText{"[S]\r\njust words\r\n", 2},                // no "="
                      BadText{"[S]\r\n = 5\r\n", 2},                      // no key
                      BadText{"[S\r\nk = 1\r\n", 1},                      // unclosed section
                      BadText{"[]\r\n", 1},                               // empty section name
                      BadText{"[S] trailing\r\n", 1},                     // text after the name
                      BadText{std::string("[S]\r\nk = a\0b\r\n", 13), 2}, // NUL byte
                      BadText{std::string("\x89PNG\r\n\x1a\n\0\0", 10), 1},
                      BadText{"[S]\rk = 1\r", 1})); // CR alone does not end a line

struct SkipCase {
    std::string text;
    std::vector<std::size_t> skippedLines;
    std::vector<bool> notText;
    std::optional<std::int64_t> k; // S/k afterwards
};

class IniReadSkips : public ::testing::TestWithParam<SkipCase> {};

TEST_P(IniReadSkips, LinesItCannotUseAreListedAndTheRestIsRead) {
    // The lenient reader skips what it cannot use, gives a reason for each skipped line, sets
    // notText for control or binary bytes, and reads the rest.
    const IniReading reading = ReadIniText(GetParam().text);
    std::vector<std::size_t> lines;
    std::vector<bool> notText;
    for (const IniSkippedLine& skipped : reading.skipped) {
        lines.push_back(skipped.line);
        notText.push_back(skipped.notText);
        EXPECT_FALSE(skipped.reason.empty());
    }
    EXPECT_EQ(lines, GetParam().skippedLines);
    EXPECT_EQ(notText, GetParam().notText);
    EXPECT_EQ(reading.document.GetInt("S", "k"), GetParam().k);
    // The strict reader refuses at the first of them.
    const IniParseResult strict = ParseIni(GetParam().text);
    // The strict parse fails exactly when something was skipped, at the first skipped line, and
    // reports 0 when nothing was.
    EXPECT_EQ(strict.document.has_value(), lines.empty());
    EXPECT_EQ(strict.errorLine, lines.empty() ? 0 : lines.front());
}

using namespace std::string_literals;

// Keys under a broken section header are skipped with it: "[T" and its "k = 5" go, as do "[U] x"
// and "k = 6", so k stays 4. A control byte skips its whole line, so "k = 8" with an escape is
// lost and k = 9 wins.
INSTANTIATE_TEST_SUITE_P(
    Table, IniReadSkips,
    ::testing::Values(
        SkipCase{"\xEF\xBB\xBF[S]\r\nk = 1\r\n", {}, {}, 1},
        SkipCase{"[S]\r\nstray words\r\nk = 2\r\n", {2}, {false}, 2},
        SkipCase{"k = 0\r\n[S]\r\n = 9\r\nk = 3\r\n", {1, 3}, {false, false}, 3},
        SkipCase{"[S]\r\nk = 4\r\n[T\r\nk = 5\r\n[U] x\r\nk = 6\r\n",
                 {3, 4, 5, 6},
                 {false, false, false, false},
                 4},
        SkipCase{"[S]\r\nk = 7\r\n\0\0\0\0\r\n"s, {3}, {true}, 7},
        SkipCase{"[S]\r\nk = 8\x1B[2J\r\nk = 9\r\n", {2}, {true}, 9},
        SkipCase{"[S]\r\n\x7F\x7F\r\nk = 10\r\n", {2}, {true}, 10},
        // Only the start of the text may carry the mark; elsewhere it is part of a name.
        SkipCase{"[S]\r\n\xEF\xBB\xBFk = 11\r\n", {}, {}, std::nullopt}));

TEST(IniDocument, ControlBytesInAValueAreNotWrittenSoTheFileReadsBackWhole) {
    IniDocument doc;
    // Escape and delete bytes become spaces on writing, the tab stays, and the rest of the value
    // is kept.
    doc.PutString("S", "k", "a\x1B[31mb\tc\x7F");
    const IniReading back = ReadIniText(doc.ToText());
    EXPECT_TRUE(back.skipped.empty());
    EXPECT_EQ(back.document.GetString("S", "k"), "a [31mb\tc ");
}

TEST(IniParse, HugeLineAndManyKeysAreHandled) {
    // A 900000-character value followed by 5000 keys, all of which the strict parser must read.
    std::string text = "[S]\nlong = " + std::string(900000, 'v') + "\n";
    for (int i = 0; i < 5000; ++i) {
        text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    const IniDocument doc = Parsed(text);
    EXPECT_EQ(doc.GetString("S", "long")->size(), 900000U);
    EXPECT_EQ(doc.GetInt("S", "k4999"), 4999);
}

TEST(IniDocument, ValuesTheReaderWouldChangeAreQuotedAndReadBackExactly) {
    IniDocument doc;
    // Leading or trailing blanks and a value wrapped in quotes get quotes added, since the reader
    // would strip them. Inner quotes and an equals sign stay bare, because the reader splits at
    // the first equals sign and removes only an outer pair.
    doc.PutString("S", "lead", " 10001");
    doc.PutString("S", "trail", "host ");
    doc.PutString("S", "quoted", "\"x\"");
    doc.PutString("S", "plain", "a \"b\" c");
    doc.PutString("S", "empty", "");
    doc.PutString("S", "eq", "a=b");
    EXPECT_EQ(doc.ToText(), "[S]\r\n"
                            "lead = \" 10001\"\r\n"
                            "trail = \"host \"\r\n"
                            "quoted = \"\"x\"\"\r\n"
                            "plain = a \"b\" c\r\n"
                            "empty = \r\n"
                            "eq = a=b\r\n"
                            "\r\n");
    const IniDocument back = Parsed(doc.ToText());
    for (const char* key : {"lead", "trail", "quoted", "plain", "empty", "eq"}) {
        EXPECT_EQ(back.GetString("S", key), doc.GetString("S", key)) << key;
    }
}

TEST(IniDocument, LineBreaksInAValueCannotSplitTheLine) {
    IniDocument doc;
    // Each CR and LF becomes a space, so "a\r\n[EVIL]\nb" reads back as "a  [EVIL] b" on one line
    // and the next key is still in S.
    doc.PutString("S", "k", "a\r\n[EVIL]\nb");
    doc.PutInt("S", "after", 1);
    const IniDocument back = Parsed(doc.ToText());
    EXPECT_FALSE(back.HasSection("EVIL"));
    EXPECT_EQ(back.GetString("S", "k"), "a  [EVIL] b");
    EXPECT_EQ(back.GetInt("S", "after"), 1);
}

TEST(IniFile, ReadTellsMissingTooLargeNotIniAndOk) {
    testing::TempDir dir;
    // A path that does not exist is Missing; the directory itself is Unreadable.
    EXPECT_EQ(ReadIniFile(dir / "none.ini").status, IniLoadStatus::Missing);
    EXPECT_EQ(ReadIniFile(dir.path()).status, IniLoadStatus::Unreadable);
    // Just over 1 MiB of text is refused as TooLarge.
    testing::WriteAll(dir / "big.ini", "[S]\r\nk = " + std::string(1024 * 1024, '1') + "\r\n");
    EXPECT_EQ(ReadIniFile(dir / "big.ini").status, IniLoadStatus::TooLarge);
    // A file with one bad line is NotIni as a whole, and the detail names the third line.
    testing::WriteAll(dir / "junk.ini", "[S]\r\nk = 1\r\ngarbage\r\n");
    const IniLoadResult junk = ReadIniFile(dir / "junk.ini");
    EXPECT_EQ(junk.status, IniLoadStatus::NotIni);
    EXPECT_NE(junk.detail.find("line 3"), std::string::npos) << junk.detail;

    IniDocument doc;
    doc.PutInt("S", "k", 5);
    ASSERT_TRUE(WriteIniFile(dir / "ok.ini", doc));
    // The file holds exactly the document's text.
    EXPECT_EQ(testing::ReadAll(dir / "ok.ini"), "[S]\r\nk = 5\r\n\r\n");
    const IniLoadResult ok = ReadIniFile(dir / "ok.ini");
    EXPECT_EQ(ok.status, IniLoadStatus::Ok);
    EXPECT_EQ(ok.document.GetInt("S", "k"), 5);
}

} // namespace
} // namespace korvo::params

// The usage text of korvo-ctl is written once (ctl_options.cpp). The README shows it whole and
// the manual page names every command and link option, so a command added to the tables cannot
// be left out of either.
#include "ctl_commands.h"

#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

std::string ReadSourceFile(const std::string& relative) {
    // Built up in place: GCC 12 sees the concatenation of a literal as reading past it.
    std::string path(KORVO_SOURCE_DIR);
    path += '/';
    path += relative;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The indented block right under the README's heading "## korvo-ctl", without its indent.
std::string ReadmeUsageBlock() {
    const std::string readme = ReadSourceFile("README.md");
    const std::string heading = "\n## korvo-ctl\n\n";
    const auto start = readme.find(heading);
    if (start == std::string::npos) {
        return {};
    }
    std::istringstream lines(readme.substr(start + heading.size()));
    std::string block;
    for (std::string line; std::getline(lines, line) && line.rfind("    ", 0) == 0;) {
        block += line.substr(4) + "\n";
    }
    return block.empty() ? block : block.substr(0, block.size() - 1);
}

// `word` stands in `text` with no letter, digit or '-' right before or after it.
bool HasWord(const std::string& text, std::string_view word) {
    const auto partOfWord = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
    };
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool clearBefore = at == 0 || !partOfWord(text[at - 1]);
        const std::size_t end = at + word.size();
        if (clearBefore && (end == text.size() || !partOfWord(text[end]))) {
            return true;
        }
    }
    return false;
}

// The manual page's text without roff's font changes, with its escaped dashes as dashes.
std::string ManualText() {
    const std::string roff = ReadSourceFile("packaging/man/korvo-ctl.1");
    std::string text;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        if (roff.compare(i, 2, "\\f") == 0 && i + 2 < roff.size()) {
            i += 2; // \fB, \fI, \fR
        } else if (roff.compare(i, 2, "\\-") == 0) {
            text += '-';
            ++i;
        } else {
            text += roff[i];
        }
    }
    return text;
}

TEST(CtlUsageDocs, TheReadmeShowsTheUsageTextWhole) {
    EXPECT_EQ(ReadmeUsageBlock(), std::string(korvo::ctl::UsageText()));
}

TEST(CtlUsageDocs, UsageTextAndManualPageNameEveryCommand) {
    const std::string usage(korvo::ctl::UsageText());
    const std::string manual = ManualText();
    const auto commands = manual.find(".SH COMMANDS");
    ASSERT_NE(commands, std::string::npos);
    const auto nextSection = manual.find(".SH", commands + 1);
    const std::string commandSection = manual.substr(commands, nextSection - commands);
    for (const std::string_view name : korvo::ctl::CommandNames()) {
        EXPECT_TRUE(HasWord(usage, name)) << name << " is missing in the usage text";
        EXPECT_TRUE(HasWord(commandSection, name)) << name << " is missing in the manual page";
    }
    // --help prints the usage text, so only the manual page names it.
    for (const std::string_view option : {"--tcp", "--device", "--com", "--baud", "--trace"}) {
        EXPECT_TRUE(HasWord(usage, option)) << option;
        EXPECT_TRUE(HasWord(manual, option)) << option;
    }
    EXPECT_TRUE(HasWord(manual, "--help"));
}

} // namespace

/*
 * Splits a setting into words in one pass, tracking the open quote character and whether a word is
 * under way, then takes the first word as the program and the rest as arguments. E.g. "C:\My
 * Apps\kb.exe" -x gives the program C:\My Apps\kb.exe and the one argument -x.
 */
#include "touch/command_line.h"

namespace korvo::touch {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::optional<CommandLine> SplitCommandLine(std::string_view setting) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (const char c : setting) {
        // Inside quotes only the same quote closes, so blanks and the other quote character are
        // kept in the word.
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                word += c;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true; // "" is an empty argument
        } else if (IsBlank(c)) {
            if (inWord) {
                // Clearing after the move puts the moved-from string back into a known empty
                // state.
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote != 0) {
        return std::nullopt;
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    // An empty first word, as from "" x, names no program.
    if (words.empty() || words.front().empty()) {
        return std::nullopt;
    }
    CommandLine line{std::move(words.front()), {}};
    line.arguments.assign(std::make_move_iterator(words.begin() + 1),
                          std::make_move_iterator(words.end()));
    return line;
}

} // namespace korvo::touch

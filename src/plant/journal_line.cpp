/*
 * Builds one journal line: trailing line ends are dropped first, so they leave no trailing blank.
 * Then "<N>tag: text" is assembled and any break left inside becomes a space.
 */
#include "plant/journal_line.h"

namespace korvo::plant {

std::string JournalLine(JournalPriority priority, std::string_view tag, std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    std::string line = "<" + std::to_string(static_cast<int>(priority)) + ">" + std::string(tag) +
                       ": " + std::string(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

} // namespace korvo::plant

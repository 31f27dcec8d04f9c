#pragma once
// A program setting split into the program and its arguments, so that it is started without a
// shell: blanks separate words, double or single quotes keep blanks inside one word (a path
// with blanks), and nothing else is special, so Windows paths keep their backslashes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::touch {

struct CommandLine {
    std::string program;
    std::vector<std::string> arguments;
    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Nothing for an empty setting or an unclosed quote: such a setting starts nothing.
std::optional<CommandLine> SplitCommandLine(std::string_view setting);

} // namespace korvo::touch

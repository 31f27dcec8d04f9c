// korvo-sim: a simulated MASTER/SLAVE sensor pair for demos and integration tests.
#include "sim/sim_options.h"
#include "sim/sim_server.h"

#include <cstdio>
#include <string_view>
#include <vector>

// Exit code 2 for bad options. Version is checked before help, so it wins when both are given.
int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const korvo::sim::ParseResult parsed = korvo::sim::ParseOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "korvo-sim: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.version) {
        // The version macro is a string literal joined to the prefix at compile time.
        std::puts("korvo-sim " KORVO_VERSION);
        return 0;
    }
    if (parsed.options.help) {
        const std::string_view help = korvo::sim::HelpText();
        // Written with fwrite and an explicit size, because a string_view need not end in a NUL.
        std::fwrite(help.data(), 1, help.size(), stdout);
        return 0;
    }
    return korvo::sim::RunSimServer(parsed.options);
}

// korvo-ctl: the sensor pair from a script. Usage errors exit 2 before the link is touched;
// every other outcome ends with the run's last status text as the last line on stderr.
#include "ctl_commands.h"

#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

namespace {

int UsageFailure(const std::string& message) {
    std::cerr << korvo::ctl::UsageText() << "\n\nkorvo-ctl: " << message << '\n';
    return korvo::ctl::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace korvo::ctl;
    const std::vector<std::string> args(argv + 1, argv + argc);
    GlobalOptions options;
    if (const auto error = ParseGlobalOptions(args, options)) {
        return UsageFailure(error->message);
    }
    if (options.version) {
        std::cout << "korvo-ctl " KORVO_VERSION "\n";
        return kExitOk;
    }
    if (options.help) {
        std::cout << UsageText() << '\n';
        return kExitOk;
    }
    const Command* command = FindCommand(options.command.front());
    if (command == nullptr) {
        return UsageFailure("unknown command: " + options.command.front());
    }
    const Prepared prepared = command->prepare(std::span(options.command).subspan(1));
    if (prepared.error) {
        return UsageFailure(prepared.error->message);
    }
    Session session(options.target, options.baudIndex);
    if (options.trace) {
        session.EnableTrace();
    }
    const bool ready = prepared.opensLink || session.Open();
    const int exitCode = ready ? prepared.run(session) : kExitFailed;
    std::cout.flush();
    if (exitCode == kExitFailed) {
        session.NoteFailureCause();
    }
    session.PrintFinalStatus();
    return exitCode;
}

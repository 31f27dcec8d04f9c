// korvo-ctl: the sensor pair from a script. Usage errors exit 2 before the link is touched;
// every other outcome ends with the run's last status text as the last line on stderr.
#include "ctl_commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int UsageFailure(const std::string& message) {
    std::cerr << korvo::ctl::UsageText() << "\n\nkorvo-ctl: " << message << '\n';
    return korvo::ctl::kExitUsage;
}

// Pictures need fonts, which only a GUI application has; on the offscreen platform, whatever
// the environment names, it needs no display and draws the same everywhere.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv, bool drawsPictures) {
    if (drawsPictures) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    using namespace korvo::ctl;
    // The arguments are read before the application exists, since the command decides which
    // application it needs.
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
    const auto app = MakeApplication(argc, argv, prepared.drawsPictures);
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

#include "app/application.h"
#include "app/event_dispatcher.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

// The panel takes no options of its own; --help exists so that a packaged copy can say where
// it keeps its files without opening a window.
constexpr const char* kHelp =
    "Usage: korvo-panel [Qt options]\n"
    "Control panel and scope for a KORVO DX MASTER/SLAVE line laser sensor pair.\n"
    "\n"
    "Settings: DX-MS-Rivev.ini beside the program when that folder is writable and not a\n"
    "system one such as /usr/bin (a portable copy); otherwise in the user's configuration\n"
    "folder (~/.config/korvo-panel). Recorder and parameter files are offered beside a\n"
    "portable copy, otherwise in the user's documents folder (~/Documents, made when missing).\n"
    "  --help    this text\n"
    "  --version the package version\n";

bool Asks(int argc, char* argv[], const char* option, const char* shortOption = nullptr) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0 ||
            (shortOption != nullptr && std::strcmp(argv[i], shortOption) == 0)) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    // Both are answered before Qt looks for a display, so they work on a server without one.
    if (Asks(argc, argv, "--version")) {
        std::fputs("korvo-panel " KORVO_VERSION "\n", stdout);
        return 0;
    }
    if (Asks(argc, argv, "--help", "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    korvo::app::UseQtEventDispatcher();
    QApplication qapp(argc, argv);
    korvo::app::Application app(QCoreApplication::applicationDirPath());
    if (!app.Load()) {
        return -1;
    }
    app.Start();
    return QApplication::exec();
}

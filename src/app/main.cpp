#include "app/application.h"
#include "app/event_dispatcher.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    korvo::app::UseQtEventDispatcher();
    QApplication qapp(argc, argv);
    korvo::app::Application app(QCoreApplication::applicationDirPath());
    if (!app.Load()) {
        return -1;
    }
    app.Start();
    return QApplication::exec();
}

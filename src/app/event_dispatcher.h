#pragma once
// The panel wakes on every reply piece of a fast line, thousands of times a second, and each
// wake-up through GLib's main loop costs several times what Qt's own dispatcher does (measured
// with scope_bench: the instant-sim ceiling about doubles, the paced loops' share of a core
// drops by a quarter). Nothing in the panel needs GLib's loop. Call before the QApplication is
// made; a QT_NO_GLIB set by the caller is left as it is.
#include <QtGlobal>

namespace korvo::app {

inline void UseQtEventDispatcher() {
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) {
        qputenv("QT_NO_GLIB", "1");
    }
}

} // namespace korvo::app

/*
 * Keeps the replaceable beep in a function-local static that is built on first use. It starts
 * empty, so the system beep sounds until a test installs another.
 */
#include "ui/download/SimpleBeep.h"

#include <QApplication>

namespace {

BeepFunction& Current() {
    static BeepFunction Beep;
    return Beep;
}

} // namespace

void SimpleBeep() {
    if (Current())
        Current()();
    else
        QApplication::beep();
}

BeepFunction SetSimpleBeep(BeepFunction Beep) {
    // The old function is moved out before the new one goes in, so the caller gets it back to
    // restore later.
    BeepFunction Previous = std::move(Current());
    Current() = std::move(Beep);
    return Previous;
}

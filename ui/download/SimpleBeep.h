#pragma once

#include <functional>

// The simple beep that announces a failed download: QApplication::beep(). Tests put a counter
// in its place, since a beep leaves no trace they could check.
void SimpleBeep();

// Replaces the beep; returns the one in place before. An empty function restores the system's
// beep.
using BeepFunction = std::function<void()>;
BeepFunction SetSimpleBeep(BeepFunction Beep);

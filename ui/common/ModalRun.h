#pragma once

class QDialog;

// Runs Dialog modally and returns its result. Then the window it was opened over (its parent's
// window, or the window active before it) is activated again with the focus where it was: with
// no window manager nothing else hands the activation back, and a keyboard or screen-reader user
// would be left in no window at all.
int RunModal(QDialog& Dialog);

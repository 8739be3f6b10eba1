#pragma once

#include <QString>
#include <functional>

// The application's error display: a message box captioned with the application title that the
// user acknowledges with OK. Detail, when given, is the box's informative text (the system's
// reason, a hint). Errors that escape an event handler end up here.
void ShowApplicationError(const QString& Text, const QString& Detail = {});

// Replaces the display (tests record the message instead of blocking on a modal box); returns
// the one in place before. An empty function restores the message box.
using ErrorDisplayFunction = std::function<void(const QString& Text, const QString& Detail)>;
ErrorDisplayFunction SetErrorDisplay(ErrorDisplayFunction Display);

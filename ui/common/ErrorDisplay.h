#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

// The application's error display: a message box captioned with the application title that the
// user acknowledges with OK. Its text says what failed; its informative text, the detail, holds
// the reason and the hint for the user, one a line, those that are given.
void ShowApplicationError(const QString& Text, const QString& Reason = {},
                          const QString& Hint = {});

// Shows Error: its message, with the system's reason and the hint that a link error brings, or
// what is wrong with the clip that an animation error names.
void ShowApplicationError(const std::exception& Error);

// Runs Handler; an error that escapes it is shown, and the caller goes on: Qt's event loop must
// not be left by an exception.
template <class Handler> void RunShowingErrors(const Handler& Run) {
    try {
        Run();
    } catch (const std::exception& Error) {
        ShowApplicationError(Error);
    }
}

// Handler wrapped so that its errors are shown instead of thrown.
template <class Handler> auto Guarded(Handler Run) {
    return [Run = std::move(Run)] { RunShowingErrors(Run); };
}

// Replaces the display (tests record the message instead of blocking on a modal box); returns
// the one in place before. An empty function restores the message box.
using ErrorDisplayFunction = std::function<void(const QString& Text, const QString& Detail)>;
ErrorDisplayFunction SetErrorDisplay(ErrorDisplayFunction Display);

#pragma once

#include <exception>
#include <utility>

// An error that escapes an event handler is shown by the application's error display, and the
// program goes on: Qt's event loop must not be left by an exception.

// Shows Error through the error display; a link error brings the system's reason and a hint
// as the detail.
void ShowHandlerError(const std::exception& Error);

// Handler wrapped so that its errors are shown instead of thrown.
template <class Handler> auto Guarded(Handler Run) {
    return [Run = std::move(Run)] {
        try {
            Run();
        } catch (const std::exception& Error) {
            ShowHandlerError(Error);
        }
    };
}

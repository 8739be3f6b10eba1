#pragma once

#include "ui/common/ErrorDisplay.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <stdexcept>
#include <string>

// Helpers for the GUI tests: controls by their component names, the error display recorded
// instead of shown, and the settings the forms read.

// The child of Parent named Name, of type T; throws when there is none.
template <class T> T& Child(const QObject& Parent, const char* Name) {
    for (QObject* Found : Parent.findChildren<QObject*>(QString::fromLatin1(Name))) {
        if (auto* Typed = dynamic_cast<T*>(Found))
            return *Typed;
    }
    throw std::runtime_error(std::string("no control named ") + Name);
}

// What the error display was asked to show while an instance lives; nothing is shown. The
// display in place before comes back at the end.
class RecordedErrors {
public:
    RecordedErrors();
    ~RecordedErrors();
    RecordedErrors(const RecordedErrors&) = delete;
    RecordedErrors& operator=(const RecordedErrors&) = delete;

    QStringList Texts;
    QStringList Details;

private:
    ErrorDisplayFunction Previous;
};

// Removes every setting, [Ports] included.
void ClearSettings();

// Qt's offscreen platform unless QT_QPA_PLATFORM names another; called before the QApplication
// is made. Listing the tests at build time runs without the tests' environment, hence the default.
void UseOffscreenUnlessTold();

// The text of panel 1 of the status bar Name ("StatusBar" or "StatusBarLine2") of Window.
QString StatusText(const QWidget& Window, const char* Name);

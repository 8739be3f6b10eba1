/*
 * Sends every error shown to the user through one replaceable display. Both forms of
 * ShowApplicationError build a text and a detail. They then call the function set by
 * SetErrorDisplay, or show a modal box when none is set.
 */
#include "ui/common/ErrorDisplay.h"

#include "link/CSerialError.h"
#include "ui/animation/AnimateError.h"
#include "ui/common/ApplicationTitle.h"
#include "ui/common/ModalRun.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace {

ErrorDisplayFunction& Current() {
    // A function-local static, so it exists from its first use; it stays empty until
    // SetErrorDisplay sets a function.
    static ErrorDisplayFunction Display;
    return Display;
}

void ShowMessageBox(const QString& Text, const QString& Detail) {
    QMessageBox Box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), Text,
                    QMessageBox::Ok, QApplication::activeWindow());
    Box.setInformativeText(Detail);
    RunModal(Box);
}

} // namespace

void ShowApplicationError(const QString& Text, const QString& Reason, const QString& Hint) {
    QStringList Parts;
    // Empty parts are dropped: with only a hint, the detail is the hint alone; with neither, it is
    // empty.
    for (const QString& Part : {Reason, Hint}) {
        if (!Part.isEmpty())
            Parts << Part;
    }
    const QString Detail = Parts.join(QLatin1Char('\n'));
    if (Current())
        Current()(Text, Detail);
    else
        ShowMessageBox(Text, Detail);
}

void ShowApplicationError(const std::exception& Error) {
    const QString Text = QString::fromStdString(Error.what());
    // Only these two error types add a detail; any other exception shows its message alone.
    if (const auto* LinkError = dynamic_cast<const CSerialError*>(&Error))
        ShowApplicationError(Text, QString::fromStdString(LinkError->Reason()),
                             QString::fromStdString(LinkError->Hint()));
    else if (const auto* ClipError = dynamic_cast<const AnimateError*>(&Error))
        ShowApplicationError(Text, QString::fromStdString(ClipError->Reason));
    else
        ShowApplicationError(Text);
}

ErrorDisplayFunction SetErrorDisplay(ErrorDisplayFunction Display) {
    ErrorDisplayFunction Previous = std::move(Current());
    Current() = std::move(Display);
    return Previous;
}

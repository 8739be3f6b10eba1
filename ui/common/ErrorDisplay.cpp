#include "ui/common/ErrorDisplay.h"

#include "ui/common/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>

namespace {

ErrorDisplayFunction& Current() {
    static ErrorDisplayFunction Display;
    return Display;
}

void ShowMessageBox(const QString& Text, const QString& Detail) {
    QMessageBox Box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), Text,
                    QMessageBox::Ok, QApplication::activeWindow());
    Box.setInformativeText(Detail);
    Box.exec();
}

} // namespace

void ShowApplicationError(const QString& Text, const QString& Detail) {
    if (Current())
        Current()(Text, Detail);
    else
        ShowMessageBox(Text, Detail);
}

ErrorDisplayFunction SetErrorDisplay(ErrorDisplayFunction Display) {
    ErrorDisplayFunction Previous = std::move(Current());
    Current() = std::move(Display);
    return Previous;
}

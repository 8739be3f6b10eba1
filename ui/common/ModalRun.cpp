/*
 * Wraps QDialog::exec so that activation and focus go back to the window the dialog came from.
 */
#include "ui/common/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

int RunModal(QDialog& Dialog) {
    // Held in QPointers because the owner or its focused control may be destroyed while exec runs;
    // they then read as null and are skipped.
    const QPointer<QWidget> Owner =
        Dialog.parentWidget() ? Dialog.parentWidget()->window() : QApplication::activeWindow();
    const QPointer<QWidget> Focus = Owner ? Owner->focusWidget() : nullptr;
    const int Result = Dialog.exec();
    if (Owner && Owner->isVisible()) {
        Owner->activateWindow();
        if (Focus && Focus->isEnabled() && Focus->isVisibleTo(Owner))
            Focus->setFocus();
    }
    return Result;
}

/*
 * Turns an exception that escapes a handler into an error display, with extra detail when the
 * exception is a link error.
 */
#include "ui/mainwindow/HandlerGuard.h"

#include "link/CSerialError.h"
#include "ui/common/ErrorDisplay.h"

#include <QStringList>

void ShowHandlerError(const std::exception& Error) {
    QStringList Detail;
    // Only link errors bring detail; empty reason or hint parts are skipped, so no blank detail
    // lines appear.
    if (const auto* LinkError = dynamic_cast<const CSerialError*>(&Error)) {
        for (const std::string& Part : {LinkError->Reason(), LinkError->Hint()}) {
            if (!Part.empty())
                Detail << QString::fromStdString(Part);
        }
    }
    ShowApplicationError(QString::fromStdString(Error.what()), Detail.join(QLatin1Char('\n')));
}

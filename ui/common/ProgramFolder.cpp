/*
 * Adds '/' to the executable's folder, then converts it to native separators, e.g. backslashes on
 * Windows.
 */
#include "ui/common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

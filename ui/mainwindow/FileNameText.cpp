/*
 * Command-line file name helpers. Example: {"C:\My", "fw.hex"} joins to "C:\My fw.hex " with a
 * trailing blank, which TrimFileName then removes.
 */
#include "ui/mainwindow/FileNameText.h"

namespace {

bool IsBlankOrControl(QChar Char) {
    // Covers the space and the C0 control characters, but not DEL or a non-breaking space.
    return Char.unicode() <= 0x20;
}

} // namespace

QString JoinArguments(const QStringList& Arguments) {
    QString Joined;
    for (const QString& Argument : Arguments)
        Joined += Argument + QLatin1Char(' ');
    return Joined;
}

QString TrimFileName(const QString& Name) {
    qsizetype First = 0;
    qsizetype End = Name.size();
    while (First < End && IsBlankOrControl(Name[First]))
        ++First;
    while (End > First && IsBlankOrControl(Name[End - 1]))
        --End;
    return Name.mid(First, End - First);
}

#pragma once

#include <QString>
#include <QStringList>

// The firmware file name from the command line: every argument followed by one blank, so a
// path with a blank in it that came unquoted, as two arguments, is whole again.
QString JoinArguments(const QStringList& Arguments);

// Name without leading and trailing blanks and control characters.
QString TrimFileName(const QString& Name);

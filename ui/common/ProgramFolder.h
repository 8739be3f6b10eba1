#pragma once

#include <QString>

// The folder of the running executable with a trailing separator: the loaders, the clip and the
// help files are looked up here, so a copy of the program with its files runs from anywhere.
QString ProgramFolder();

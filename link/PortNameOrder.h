#pragma once

#include <QString>

// Orders port names as a person would: by the name without its trailing number, then by that
// number, so ttyUSB2 comes before ttyUSB10.
bool PortNameLess(const QString& A, const QString& B);

#pragma once

#include <QString>

// True when Device is there but this user may not open it for reading and writing, as happens
// to a serial device of the group dialout for a user outside it.
bool AccessDenied(const QString& Device);

#pragma once

#include "tests/support/TempFolder.h"

#include <string>

// Writes app.hex into Folder, an application of Blocks blocks of distinct contents from 0x20000;
// returns its path.
std::string WriteApplication(const TempFolder& Folder, int Blocks);

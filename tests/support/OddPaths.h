#pragma once

#include <string>

// What can stand where a firmware file is expected without being one; each returns its path.

// A FIFO at Path that nobody writes to: opening it for reading would wait for a writer for ever.
std::string MakeFifo(const std::string& Path);

// A Unix socket at Path that nobody listens on.
std::string MakeSocket(const std::string& Path);

// A path in Folder longer than the system takes (PATH_MAX), made of names it would take.
std::string PathBeyondPathMax(const std::string& Folder);

#pragma once

#include "tests/support/TempFolder.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// What can stand where a firmware file is expected without being one; each returns its path.

// A FIFO at Path that nobody writes to: opening it for reading would wait for a writer for ever.
std::string MakeFifo(const std::string& Path);

// A Unix socket at Path that nobody listens on.
std::string MakeSocket(const std::string& Path);

// A symbolic link at Path to Target, which need not exist.
std::string MakeLink(const std::string& Path, const std::string& Target);

// A path in Folder longer than the system takes (PATH_MAX), made of names it would take.
std::string PathBeyondPathMax(const std::string& Folder);

// One thing named where a file is expected that is no regular file, or that the system will not
// open, for tables of cases: Make puts it into Folder and returns the name to give. A reader
// refuses it before reading a byte, for Reason.
struct OddFile {
    const char* Name;
    std::function<std::string(const TempFolder& Folder)> Make;
    std::string Reason;
};

void PrintTo(const OddFile& File, std::ostream* Out);

// Other kinds of file (directories, FIFOs, devices, sockets, links to them) and names the system
// refuses (too long, dangling, below a regular file, missing).
std::vector<OddFile> OddFiles();

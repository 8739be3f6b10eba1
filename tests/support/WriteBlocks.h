#pragma once

#include <QString>
#include <csignal>
#include <cstdint>
#include <sys/resource.h>

// Ways to make the store's writes fail while an object lives. chmod does not stop root, so
// neither relies on permissions.

// A regular file where the settings folder belongs: the folder cannot be created. Removes what
// was stored.
class FolderIsAFile {
public:
    FolderIsAFile();
    ~FolderIsAFile();
    FolderIsAFile(const FolderIsAFile&) = delete;
    FolderIsAFile& operator=(const FolderIsAFile&) = delete;
};

// Files of this process may not grow beyond Bytes, as on a full disk; the file already stored
// stays readable. SIGXFSZ is ignored meanwhile, so the write fails instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t Bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*savedHandler)(int) = SIG_DFL;
};

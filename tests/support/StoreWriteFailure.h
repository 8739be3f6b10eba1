#pragma once

#include <QFileDevice>
#include <QString>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <sys/resource.h>
#include <vector>

// Ways to make the store's writes fail while an object lives.

// A regular file where the settings folder belongs: the folder cannot be created. Removes what
// was stored.
class FolderIsAFile {
public:
    FolderIsAFile();
    ~FolderIsAFile();
    FolderIsAFile(const FolderIsAFile&) = delete;
    FolderIsAFile& operator=(const FolderIsAFile&) = delete;
};

// The settings folder (made if missing) is read-only; the file in it stays readable. Root, whom
// permissions do not stop, gives up its power to override them meanwhile, in this thread only.
class ReadOnlyFolder {
public:
    ReadOnlyFolder();
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QFileDevice::Permissions SavedPermissions;
    std::uint32_t SavedEffective = 0;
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
    rlimit Saved{};
    void (*SavedHandler)(int) = SIG_DFL;
};

// One way of making the store's writes fail, for tables of cases: Start makes the writes fail
// until the object it returns is released.
struct StoreWriteFailure {
    const char* Name;
    std::function<std::shared_ptr<void>()> Start;
};

void PrintTo(const StoreWriteFailure& Failure, std::ostream* Out);

// A folder in the settings folder's place, a full disk, a read-only settings folder.
std::vector<StoreWriteFailure> AllStoreWriteFailures();

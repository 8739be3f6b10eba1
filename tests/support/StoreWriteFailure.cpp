/*
 * Makes the settings store's writes fail within a scope, each way undoing itself in its
 * destructor. AllStoreWriteFailures names these ways as cases whose Start returns the scope object
 * as a shared_ptr<void>. A regular file at the settings folder's path keeps the folder from being
 * made. A file-size limit of zero makes any growth fail. A read-only folder, with CAP_DAC_OVERRIDE
 * dropped, blocks writing even for root.
 */
#include "tests/support/StoreWriteFailure.h"

#include "tests/support/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

FolderIsAFile::FolderIsAFile() {
    RemoveStore();
    QFile File(StoreFolderPath());
    // Opening for writing creates the file empty; the QFile closes it when it goes out of scope.
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
}

FolderIsAFile::~FolderIsAFile() {
    QFile::remove(StoreFolderPath());
}

namespace {

// CAP_DAC_OVERRIDE is below 32, so its bit is in the first data word.
constexpr std::uint32_t OverrideBit = 1U << CAP_DAC_OVERRIDE;

// The effective capabilities of the calling thread (the first 32 of them).
std::uint32_t Effective() {
    // Version 3 uses two data words for 64 capabilities; pid 0 means the calling thread.
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[2]{};
    EXPECT_EQ(syscall(SYS_capget, &Header, Data), 0);
    return Data[0].effective;
}

void SetEffective(std::uint32_t Effective) {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[2]{};
    ASSERT_EQ(syscall(SYS_capget, &Header, Data), 0);
    // Only the effective set changes and the permitted set stays, so the destructor can raise the
    // bit again.
    Data[0].effective = Effective;
    ASSERT_EQ(syscall(SYS_capset, &Header, Data), 0);
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder() {
    EXPECT_TRUE(QDir().mkpath(StoreFolderPath()));
    SavedPermissions = QFile::permissions(StoreFolderPath());
    // Read and search only: entries can be listed and opened, but no file can be created or
    // replaced.
    EXPECT_TRUE(QFile::setPermissions(StoreFolderPath(), QFile::ReadOwner | QFile::ExeOwner |
                                                             QFile::ReadUser | QFile::ExeUser));
    SavedEffective = Effective();
    // The bit is dropped, and later restored, only when it was held, so a process without it makes
    // no capset call.
    if (SavedEffective & OverrideBit)
        SetEffective(SavedEffective & ~OverrideBit);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (SavedEffective & OverrideBit)
        SetEffective(SavedEffective);
    QFile::setPermissions(StoreFolderPath(), SavedPermissions);
}

FileSizeLimit::FileSizeLimit(std::uint64_t Bytes) {
    SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    rlimit Limited = Saved;
    // Only the soft limit changes; the hard limit stays, so the destructor can raise the soft one
    // back.
    Limited.rlim_cur = Bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &Limited), 0);
}

FileSizeLimit::~FileSizeLimit() {
    // The limit is restored before SIGXFSZ's handler, so no write can reach the old handler while
    // the limit still holds.
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, SavedHandler);
}

void PrintTo(const StoreWriteFailure& Failure, std::ostream* Out) {
    *Out << Failure.Name;
}

std::vector<StoreWriteFailure> AllStoreWriteFailures() {
    // DiskFull uses a limit of 0 bytes, so any write that grows a file fails.
    return {{"FolderIsAFile", [] { return std::make_shared<FolderIsAFile>(); }},
            {"DiskFull", [] { return std::make_shared<FileSizeLimit>(0); }},
            {"ReadOnlyFolder", [] { return std::make_shared<ReadOnlyFolder>(); }}};
}

/*
 * Makes the store's writes fail for as long as an object lives, and each class undoes its change
 * in its destructor. AllWriteBlocks lists the three ways, each with a name and a factory, so a
 * parameterised test can make a fresh block for each case and keep it alive through the
 * shared_ptr.
 */
#include "tests/support/WriteBlocks.h"

#include "tests/support/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

FolderIsAFile::FolderIsAFile() {
    RemoveStore();
    QFile file(StoreFolderPath());
    // A file at the folder's own path makes creating the folder, and any file under it, fail.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
}

FolderIsAFile::~FolderIsAFile() {
    QFile::remove(StoreFolderPath());
}

namespace {

constexpr std::uint32_t OverrideBit = 1U << CAP_DAC_OVERRIDE;

// The effective capabilities of the calling thread (the first 32 of them).
std::uint32_t Effective() {
    // Version 3 fills two 32-bit words; CAP_DAC_OVERRIDE lies in the first, the only one read or
    // changed.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    EXPECT_EQ(syscall(SYS_capget, &header, data), 0);
    return data[0].effective;
}

void SetEffective(std::uint32_t Effective) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
    data[0].effective = Effective;
    ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder() {
    EXPECT_TRUE(QDir().mkpath(StoreFolderPath()));
    savedPermissions = QFile::permissions(StoreFolderPath());
    EXPECT_TRUE(QFile::setPermissions(StoreFolderPath(), QFile::ReadOwner | QFile::ExeOwner |
                                                             QFile::ReadUser | QFile::ExeUser));
    savedEffective = Effective();
    // Root ignores the mode through CAP_DAC_OVERRIDE, so that bit leaves the effective set while
    // the object lives, and only if it was there.
    if (savedEffective & OverrideBit)
        SetEffective(savedEffective & ~OverrideBit);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (savedEffective & OverrideBit)
        SetEffective(savedEffective);
    QFile::setPermissions(StoreFolderPath(), savedPermissions);
}

FileSizeLimit::FileSizeLimit(std::uint64_t Bytes) {
    savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit changes and the hard limit stays, so the destructor can raise it back.
    limited.rlim_cur = Bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
}

void PrintTo(const WriteBlock& Block, std::ostream* Out) {
    *Out << Block.Name;
}

std::vector<WriteBlock> AllWriteBlocks() {
    return {{"FolderIsAFile", [] { return std::make_shared<FolderIsAFile>(); }},
            {"DiskFull", [] { return std::make_shared<FileSizeLimit>(0); }},
            {"ReadOnlyFolder", [] { return std::make_shared<ReadOnlyFolder>(); }}};
}

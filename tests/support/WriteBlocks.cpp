#include "tests/support/WriteBlocks.h"

#include "tests/support/StoreFiles.h"

#include <QFile>
#include <gtest/gtest.h>

FolderIsAFile::FolderIsAFile() {
    RemoveStore();
    QFile file(StoreFolderPath());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
}

FolderIsAFile::~FolderIsAFile() {
    QFile::remove(StoreFolderPath());
}

FileSizeLimit::FileSizeLimit(std::uint64_t Bytes) {
    savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = Bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
}

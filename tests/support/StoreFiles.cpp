#include "tests/support/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

void PrintTo(const StoredSettings& Settings, std::ostream* Out) {
    const SettingsValues& v = Settings.Values;
    *Out << "{ComPort " << v.ComPort << ", BaudRate " << v.BaudRate << ", BaudRateUSB "
         << v.BaudRateUSB << ", DetectUSB " << v.DetectUSB << ", Reset " << v.Reset
         << ", DefaultFile \"" << Settings.DefaultFile << "\"}";
}

StoredSettings ReadStored(const SettingsStore& Store) {
    StoredSettings stored;
    stored.Values.ComPort = Store.GetComPort();
    stored.Values.BaudRate = Store.GetBaudRate();
    stored.Values.BaudRateUSB = Store.GetBaudRateUSB();
    stored.Values.DetectUSB = Store.GetDetectUSB();
    stored.Values.Reset = Store.GetReset();
    stored.DefaultFile = Store.GetDefaultFile();
    return stored;
}

QString StoreFolderPath() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Corvane";
}

QString StoreFilePath() {
    return StoreFolderPath() + "/Pyxalis AppLoader.conf";
}

void RemoveStore() {
    const QFileInfo folder(StoreFolderPath());
    if (folder.isDir()) {
        ASSERT_TRUE(QDir(folder.filePath()).removeRecursively());
    } else if (folder.exists()) {
        ASSERT_TRUE(QFile::remove(folder.filePath()));
    }
    // Qt keeps an in-process copy of the file and trusts it while size and time stamp look
    // unchanged. One read now lets it see the file gone, so that text written next within the
    // same clock tick and of the same size is still read.
    SettingsStore().GetComPort();
}

void WriteStoreText(const std::string& Text) {
    RemoveStore();
    ASSERT_TRUE(QDir().mkpath(StoreFolderPath()));
    QFile file(StoreFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(Text.data(), static_cast<qint64>(Text.size())),
              static_cast<qint64>(Text.size()));
}

std::string ReadStoreText() {
    QFile file(StoreFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

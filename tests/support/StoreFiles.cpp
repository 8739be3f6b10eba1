#include "tests/support/StoreFiles.h"

#include "settings/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

void PrintTo(const StoredSettings& Settings, std::ostream* Out) {
    const SettingsValues& V = Settings.Values;
    *Out << "{ComPort " << V.ComPort << ", BaudRate " << V.BaudRate << ", BaudRateUSB "
         << V.BaudRateUSB << ", DetectUSB " << V.DetectUSB << ", Reset " << V.Reset
         << ", DefaultFile \"" << Settings.DefaultFile << "\"}";
}

StoredSettings ReadStored(const SettingsStore& Store) {
    StoredSettings Stored;
    Stored.Values.ComPort = Store.GetComPort();
    Stored.Values.BaudRate = Store.GetBaudRate();
    Stored.Values.BaudRateUSB = Store.GetBaudRateUSB();
    Stored.Values.DetectUSB = Store.GetDetectUSB();
    Stored.Values.Reset = Store.GetReset();
    Stored.DefaultFile = Store.GetDefaultFile();
    return Stored;
}

QString StoreFolderPath() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Corvane";
}

QString StoreFilePath() {
    return StoreFolderPath() + "/Pyxalis AppLoader.conf";
}

void RemoveStore() {
    const QFileInfo Folder(StoreFolderPath());
    if (Folder.isDir()) {
        ASSERT_TRUE(QDir(Folder.filePath()).removeRecursively());
    } else if (Folder.exists()) {
        ASSERT_TRUE(QFile::remove(Folder.filePath()));
    }
    // Qt keeps an in-process copy of the file and trusts it while size and time stamp look
    // unchanged. One read now lets it see the file gone, so that text written next within the
    // same clock tick and of the same size is still read.
    SettingsStore().GetComPort();
}

void WriteStoreText(const std::string& Text) {
    RemoveStore();
    ASSERT_TRUE(QDir().mkpath(StoreFolderPath()));
    QFile File(StoreFilePath());
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Text.data(), static_cast<qint64>(Text.size())),
              static_cast<qint64>(Text.size()));
}

std::string ReadStoreText() {
    QFile File(StoreFilePath());
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return File.readAll().toStdString();
}

void MapComPort(int Number, const std::string& Device) {
    const std::unique_ptr<QSettings> Settings = OpenUserSettings();
    Settings->setValue(QStringLiteral("Ports/COM%1").arg(Number), QString::fromStdString(Device));
    Settings->sync();
}

#include "settings/ValueText.h"

#include "settings/SettingsError.h"
#include "settings/UserSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QVariant>
#include <memory>
#include <string>

namespace {

QMap<QString, QVariant> ContentsOf(const QSettings& Store) {
    QMap<QString, QVariant> Contents;
    for (const QString& Key : Store.allKeys())
        Contents.insert(Key, Store.value(Key));
    return Contents;
}

// Qt 6.4 loses write errors that come up only when a save is flushed at its commit
// (QTBUG-75077): on a full disk, sync() reports success over a cut-off file. So the file is read
// back: it must end with a complete line and hold every key meant to be there, Key with Text.
bool SavedWhole(const QSettings& Store, const QMap<QString, QVariant>& Meant, const QString& Key,
                const QString& Text) {
    const QFileInfo Info(Store.fileName());
    if (!Info.isFile())
        return true; // the registry: no file to cut off
    QFile File(Info.filePath());
    if (!File.open(QIODevice::ReadOnly) || !File.readAll().endsWith('\n'))
        return false;
    // Qt trusts its copy while the file's size and time stamp look unchanged; a later stamp
    // makes the next open parse the file.
    if (!File.setFileTime(Info.lastModified().addMSecs(1), QFileDevice::FileModificationTime))
        return false;
    File.close();

    const auto OnDisk = OpenUserSettings();
    if (OnDisk->status() != QSettings::NoError || OnDisk->value(Key) != QVariant(Text))
        return false;
    for (auto It = Meant.keyBegin(); It != Meant.keyEnd(); ++It) {
        if (!OnDisk->contains(*It))
            return false;
    }
    return true;
}

SettingsError FailedToSet(const char* Name) {
    return SettingsError(std::string("Failed to set data for '") + Name + "'");
}

} // namespace

std::optional<QString> ReadValueText(const char* Name) {
    const auto Store = OpenUserSettings();
    const QString Key = QString::fromLatin1(Name);
    if (!Store->contains(Key))
        return std::nullopt;
    const QVariant Value = Store->value(Key);
    if (Value.typeId() != QMetaType::QString)
        throw SettingsError(std::string("Invalid data type for '") + Name + "'");
    return Value.toString();
}

void WriteValueText(const char* Name, const QString& Text) {
    const auto Store = OpenUserSettings();
    const QString KeyName = QString::fromLatin1(Name);
    const QSettings::Status Opened = Store->status();
    const std::optional<QVariant> PreviousValue =
        Store->contains(KeyName) ? std::optional(Store->value(KeyName)) : std::nullopt;
    // Every new QSettings shares Qt's in-process copy of the store. A value whose save failed
    // would stay in it, where the next read would find it and the next successful save of any
    // value would store it after all; so a failure puts the copy back.
    const auto PutBack = [&] {
        if (PreviousValue)
            Store->setValue(KeyName, *PreviousValue);
        else
            Store->remove(KeyName);
    };

    Store->setValue(KeyName, Text);
    Store->sync();
    bool Saved = Store->status() == QSettings::NoError;
    // Qt reports only the first error, so one met while opening (a damaged file) hides how the
    // save went. A fresh open saves whatever is still unsaved and reports only its own errors.
    if (!Saved && Opened != QSettings::NoError)
        Saved = OpenUserSettings()->status() == QSettings::NoError;
    if (!Saved) {
        PutBack();
        throw FailedToSet(Name);
    }

    const QMap<QString, QVariant> Meant = ContentsOf(*Store);
    if (!SavedWhole(*Store, Meant, KeyName, Text)) {
        // The cut-off file lost more than this value: save everything else again as it was.
        for (auto It = Meant.begin(); It != Meant.end(); ++It) {
            if (It.key() != KeyName)
                Store->setValue(It.key(), It.value());
        }
        PutBack();
        throw FailedToSet(Name);
    }
}

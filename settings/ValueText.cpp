#include "settings/ValueText.h"

#include "link/UserSettings.h"
#include "settings/SettingsError.h"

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
    QMap<QString, QVariant> contents;
    for (const QString& key : Store.allKeys())
        contents.insert(key, Store.value(key));
    return contents;
}

// Qt 6.4 loses write errors that come up only when a save is flushed at its commit
// (QTBUG-75077): on a full disk, sync() reports success over a cut-off file. So the file is read
// back: it must end with a complete line and hold every key meant to be there, Key with Text.
bool SavedWhole(const QSettings& Store, const QMap<QString, QVariant>& Meant, const QString& Key,
                const QString& Text) {
    const QFileInfo info(Store.fileName());
    if (!info.isFile())
        return true; // the registry: no file to cut off
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly) || !file.readAll().endsWith('\n'))
        return false;
    // Qt trusts its copy while the file's size and time stamp look unchanged; a later stamp
    // makes the next open parse the file.
    if (!file.setFileTime(info.lastModified().addMSecs(1), QFileDevice::FileModificationTime))
        return false;
    file.close();

    const auto onDisk = OpenUserSettings();
    if (onDisk->status() != QSettings::NoError || onDisk->value(Key) != QVariant(Text))
        return false;
    for (auto it = Meant.keyBegin(); it != Meant.keyEnd(); ++it) {
        if (!onDisk->contains(*it))
            return false;
    }
    return true;
}

SettingsError FailedToSet(const char* Name) {
    return SettingsError(std::string("Failed to set data for '") + Name + "'");
}

} // namespace

std::optional<QString> ReadValueText(const char* Name) {
    const auto store = OpenUserSettings();
    const QString key = QString::fromLatin1(Name);
    if (!store->contains(key))
        return std::nullopt;
    const QVariant value = store->value(key);
    if (value.typeId() != QMetaType::QString)
        throw SettingsError(std::string("Invalid data type for '") + Name + "'");
    return value.toString();
}

void WriteValueText(const char* Name, const QString& Text) {
    const auto store = OpenUserSettings();
    const QString key = QString::fromLatin1(Name);
    const QSettings::Status opened = store->status();
    const std::optional<QVariant> previous =
        store->contains(key) ? std::optional(store->value(key)) : std::nullopt;
    // Every new QSettings shares Qt's in-process copy of the store. A value whose save failed
    // would stay in it, where the next read would find it and the next successful save of any
    // value would store it after all; so a failure puts the copy back.
    const auto putBack = [&] {
        if (previous)
            store->setValue(key, *previous);
        else
            store->remove(key);
    };

    store->setValue(key, Text);
    store->sync();
    bool saved = store->status() == QSettings::NoError;
    // Qt reports only the first error, so one met while opening (a damaged file) hides how the
    // save went. A fresh open saves whatever is still unsaved and reports only its own errors.
    if (!saved && opened != QSettings::NoError)
        saved = OpenUserSettings()->status() == QSettings::NoError;
    if (!saved) {
        putBack();
        throw FailedToSet(Name);
    }

    const QMap<QString, QVariant> meant = ContentsOf(*store);
    if (!SavedWhole(*store, meant, key, Text)) {
        // The cut-off file lost more than this value: save everything else again as it was.
        for (auto it = meant.begin(); it != meant.end(); ++it) {
            if (it.key() != key)
                store->setValue(it.key(), it.value());
        }
        putBack();
        throw FailedToSet(Name);
    }
}

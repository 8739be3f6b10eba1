#include "SettingsStore.h"

#include "SettingsError.h"
#include "StoreLocation.h"

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace {

constexpr char ComPortName[] = "COM Port";
constexpr char BaudRateName[] = "Baud Rate";
constexpr char BaudRateUSBName[] = "Baud Rate USB";
constexpr char DetectUSBName[] = "Detect USB";
constexpr char ResetName[] = "Reset";
constexpr char DefaultFileName[] = "Default File";

std::unique_ptr<QSettings> OpenStore() {
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QString::fromLatin1(SettingsOrganization),
                                             QString::fromLatin1(SettingsApplication));
    // Only the user's own settings count: machine-wide or organisation-wide ones must not fill
    // in a value the user does not have.
    store->setFallbacksEnabled(false);
    // Qt may start from its in-process copy of the store; this re-reads what changed on disk.
    store->sync();
    return store;
}

// The text of the value Name, or nothing when there is no such value.
std::optional<QString> ReadText(const char* Name) {
    const auto store = OpenStore();
    const QString key = QString::fromLatin1(Name);
    if (!store->contains(key))
        return std::nullopt;
    const QVariant value = store->value(key);
    if (value.typeId() != QMetaType::QString)
        throw SettingsError(std::string("Invalid data type for '") + Name + "'");
    return value.toString();
}

void WriteText(const char* Name, const QString& Text) {
    const auto store = OpenStore();
    const QString key = QString::fromLatin1(Name);
    const QSettings::Status opened = store->status();
    const std::optional<QVariant> previous =
        store->contains(key) ? std::optional(store->value(key)) : std::nullopt;

    store->setValue(key, Text);
    store->sync();
    bool stored = store->status() == QSettings::NoError;
    // Qt reports only the first error, so one met while opening (a damaged file) hides how the
    // save went. A fresh open saves whatever is still unsaved and reports only its own errors.
    if (!stored && opened != QSettings::NoError)
        stored = OpenStore()->status() == QSettings::NoError;
    if (stored)
        return;

    // Qt keeps the unsaved value in its in-process copy of the store, where the next read would
    // find it and the next successful save of any value would store it after all.
    if (previous)
        store->setValue(key, *previous);
    else
        store->remove(key);
    throw SettingsError(std::string("Failed to set data for '") + Name + "'");
}

std::int32_t ReadInteger(const char* Name, std::int32_t Default) {
    const std::optional<QString> text = ReadText(Name);
    if (!text)
        return Default;
    bool isInteger = false;
    const int value = text->toInt(&isInteger, 10);
    return isInteger ? value : Default;
}

bool ReadBool(const char* Name, bool Default) {
    return ReadInteger(Name, Default ? 1 : 0) != 0;
}

void WriteInteger(const char* Name, std::int32_t Value) {
    WriteText(Name, QString::number(Value));
}

void WriteBool(const char* Name, bool Value) {
    WriteText(Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

std::int32_t SettingsStore::GetComPort() const {
    return ReadInteger(ComPortName, 1);
}

void SettingsStore::SetComPort(std::int32_t Port) {
    WriteInteger(ComPortName, Port);
}

std::int32_t SettingsStore::GetBaudRate() const {
    return ReadInteger(BaudRateName, 1);
}

void SettingsStore::SetBaudRate(std::int32_t Index) {
    WriteInteger(BaudRateName, Index);
}

std::int32_t SettingsStore::GetBaudRateUSB() const {
    return ReadInteger(BaudRateUSBName, 4);
}

void SettingsStore::SetBaudRateUSB(std::int32_t Index) {
    WriteInteger(BaudRateUSBName, Index);
}

bool SettingsStore::GetDetectUSB() const {
    return ReadBool(DetectUSBName, true);
}

void SettingsStore::SetDetectUSB(bool Detect) {
    WriteBool(DetectUSBName, Detect);
}

bool SettingsStore::GetReset() const {
    return ReadBool(ResetName, false);
}

void SettingsStore::SetReset(bool Reset) {
    WriteBool(ResetName, Reset);
}

std::string SettingsStore::GetDefaultFile() const {
    return ReadText(DefaultFileName).value_or(QString()).toStdString();
}

void SettingsStore::SetDefaultFile(const std::string& Path) {
    WriteText(DefaultFileName, QString::fromStdString(Path));
}

void SettingsStore::StoreAll(const SettingsValues& Values) {
    SetComPort(Values.ComPort);
    SetBaudRate(Values.BaudRate);
    SetReset(Values.Reset);
    SetBaudRateUSB(Values.BaudRateUSB);
    SetDetectUSB(Values.DetectUSB);
}

/*
 * Implements SettingsStore on top of ReadValueText and WriteValueText. Each getter reads the text
 * of one named value and converts it, and each setter formats a value and writes it. Defaults
 * supplies the fallback for every missing or unreadable value. StoreAll simply runs five setters
 * one after another.
 */
#include "settings/SettingsStore.h"

#include "settings/ValueText.h"

#include <QString>
#include <optional>

namespace {

constexpr char ComPortName[] = "COM Port";
constexpr char BaudRateName[] = "Baud Rate";
constexpr char BaudRateUSBName[] = "Baud Rate USB";
constexpr char DetectUSBName[] = "Detect USB";
constexpr char ResetName[] = "Reset";
constexpr char DefaultFileName[] = "Default File";

// This is built with SettingsValues' default constructor, so the fallbacks are that type's member
// initialisers.
constexpr SettingsValues Defaults;

std::int32_t ReadInteger(const char* Name, std::int32_t Default) {
    const std::optional<QString> Text = ReadValueText(Name);
    if (!Text)
        return Default;
    bool IsInteger = false;
    // Base 10 is forced, so "0x10" fails. Text outside the range of int, such as "3000000000",
    // also fails. Both then read as Default.
    const int Value = Text->toInt(&IsInteger, 10);
    return IsInteger ? Value : Default;
}

bool ReadBool(const char* Name, bool Default) {
    // Default becomes 1 or 0 for a missing or invalid value. Any other integer, such as "2" or
    // "-1", reads as true.
    return ReadInteger(Name, Default ? 1 : 0) != 0;
}

void WriteInteger(const char* Name, std::int32_t Value) {
    WriteValueText(Name, QString::number(Value));
}

void WriteBool(const char* Name, bool Value) {
    // Only "1" or "0" is ever written.
    WriteValueText(Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

std::int32_t SettingsStore::GetComPort() const {
    return ReadInteger(ComPortName, Defaults.ComPort);
}

void SettingsStore::SetComPort(std::int32_t Port) {
    WriteInteger(ComPortName, Port);
}

std::int32_t SettingsStore::GetBaudRate() const {
    return ReadInteger(BaudRateName, Defaults.BaudRate);
}

void SettingsStore::SetBaudRate(std::int32_t Index) {
    WriteInteger(BaudRateName, Index);
}

std::int32_t SettingsStore::GetBaudRateUSB() const {
    return ReadInteger(BaudRateUSBName, Defaults.BaudRateUSB);
}

void SettingsStore::SetBaudRateUSB(std::int32_t Index) {
    WriteInteger(BaudRateUSBName, Index);
}

bool SettingsStore::GetDetectUSB() const {
    return ReadBool(DetectUSBName, Defaults.DetectUSB);
}

void SettingsStore::SetDetectUSB(bool Detect) {
    WriteBool(DetectUSBName, Detect);
}

bool SettingsStore::GetReset() const {
    return ReadBool(ResetName, Defaults.Reset);
}

void SettingsStore::SetReset(bool Reset) {
    WriteBool(ResetName, Reset);
}

std::string SettingsStore::GetDefaultFile() const {
    // A missing value becomes an empty QString and so "". toStdString converts the text to UTF-8.
    return ReadValueText(DefaultFileName).value_or(QString()).toStdString();
}

void SettingsStore::SetDefaultFile(const std::string& Path) {
    WriteValueText(DefaultFileName, QString::fromStdString(Path));
}

// Any setter that throws stops the sequence, and the values written before it stay stored.
// "Default File" is not part of this set.
void SettingsStore::StoreAll(const SettingsValues& Values) {
    SetComPort(Values.ComPort);
    SetBaudRate(Values.BaudRate);
    SetReset(Values.Reset);
    SetBaudRateUSB(Values.BaudRateUSB);
    SetDetectUSB(Values.DetectUSB);
}

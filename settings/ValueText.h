#pragma once

#include <QString>
#include <optional>

// The text of one top-level value of the settings store, opened anew for every call.

// Nothing when the value is missing. Throws SettingsError "Invalid data type for '<Name>'" when
// the value is not text.
std::optional<QString> ReadValueText(const char* Name);

// Throws SettingsError "Failed to set data for '<Name>'" when the value did not get stored; the
// store then reads as it did before.
void WriteValueText(const char* Name, const QString& Text);

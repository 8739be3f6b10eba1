#pragma once

#include <QSettings>
#include <memory>

// Where the user's settings live: HKEY_CURRENT_USER\Software\<organisation>\<application> on
// Windows, $XDG_CONFIG_HOME/<organisation>/<application>.conf elsewhere (QSettings native
// format).
inline constexpr char SettingsOrganization[] = "Corvane";
inline constexpr char SettingsApplication[] = "Pyxalis AppLoader";

// Opens the user's own settings, for the settings store and the [Ports] group alike.
// Machine-wide and organisation-wide files are not consulted: they must neither fill in a value
// the user does not have nor send a COM port to another device. Re-reads what changed on disk
// since Qt's in-process copy was made.
std::unique_ptr<QSettings> OpenUserSettings();

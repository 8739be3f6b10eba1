#pragma once

// Where the settings live: HKEY_CURRENT_USER\Software\<organisation>\<application> on Windows,
// $XDG_CONFIG_HOME/<organisation>/<application>.conf elsewhere. The link reads its [Ports] group
// from the same place.
inline constexpr char SettingsOrganization[] = "Corvane";
inline constexpr char SettingsApplication[] = "Pyxalis AppLoader";

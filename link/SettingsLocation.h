#pragma once

// Where the user's settings live: HKEY_CURRENT_USER\Software\<organisation>\<application> on
// Windows, $XDG_CONFIG_HOME/<organisation>/<application>.conf elsewhere (QSettings native
// format). The settings store and the link's [Ports] group both read from here.
inline constexpr char SettingsOrganization[] = "Corvane";
inline constexpr char SettingsApplication[] = "Pyxalis AppLoader";

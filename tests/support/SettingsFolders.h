#pragma once

#include <QTemporaryDir>

// Folders of the run's own for the user's settings ($XDG_CONFIG_HOME) and the machine-wide ones
// ($XDG_CONFIG_DIRS), while the object lives. Qt takes both once, at the first use of QSettings,
// so the object is made before that; child processes inherit them. No real settings file is then
// read or written.
class SettingsFolders {
public:
    SettingsFolders();
    SettingsFolders(const SettingsFolders&) = delete;
    SettingsFolders& operator=(const SettingsFolders&) = delete;

    // False when a folder could not be made; the environment is then left as it was.
    bool IsValid() const { return Valid; }

private:
    QTemporaryDir ConfigHome;
    QTemporaryDir ConfigDirs;
    bool Valid = false;
};

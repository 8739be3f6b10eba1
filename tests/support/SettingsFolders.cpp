/*
 * Points both XDG configuration variables at the object's temporary folders, but only when both
 * folders were made.
 */
#include "tests/support/SettingsFolders.h"

SettingsFolders::SettingsFolders() : Valid(ConfigHome.isValid() && ConfigDirs.isValid()) {
    if (!Valid)
        return;
    qputenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", ConfigDirs.path().toLocal8Bit());
}

/*
 * Opens the per-user settings in Qt's native format under the organisation and application names,
 * with fallbacks off and synced, and hands over ownership.
 */
#include "settings/UserSettings.h"

std::unique_ptr<QSettings> OpenUserSettings() {
    auto Settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QString::fromLatin1(SettingsOrganization),
                                                QString::fromLatin1(SettingsApplication));
    Settings->setFallbacksEnabled(false);
    Settings->sync();
    return Settings;
}

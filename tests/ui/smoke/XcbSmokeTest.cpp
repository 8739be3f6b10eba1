#include "settings/SettingsStore.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/StoreFiles.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/download/TDownloadModule.h"
#include "ui/mainwindow/TFlashApp.h"
#include "ui/settings/TProperties.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The real window on a real X server (Xvfb): started as the program starts it, the COM port
// opened and a download run to the panel simulator by mouse clicks.

namespace {

TEST(XcbSmoke, DownloadToTheSimulatorByClicks) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    PanelSimProcess Panel({"--baud", "115200", "--erase-ms", "300"});
    ClearSettings();
    MapComPort(1, Panel.Device());
    SettingsStore().StoreAll({1, 4, 4, false, true});
    RecordedErrors Errors;

    TFlashApp FlashApp(QStringList{QStringLiteral(PYXALIS_EXAMPLES "/sample-app.hex")});
    TProperties Properties(&FlashApp);
    TDownloadModule DownloadModule;
    FlashApp.Use(Properties, DownloadModule);
    FlashApp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FlashApp));
    ASSERT_EQ(StatusText(FlashApp, "StatusBarLine2"), QStringLiteral("Ready to open serial COM"));

    QTest::mouseClick(&Child<QPushButton>(FlashApp, "OpenCOMBtn"), Qt::LeftButton);
    ASSERT_EQ(StatusText(FlashApp, "StatusBarLine2"),
              QStringLiteral("Ready to download on serial COM"));
    QTest::mouseClick(&Child<QPushButton>(FlashApp, "DownloadBtn"), Qt::LeftButton);

    EXPECT_EQ(StatusText(FlashApp, "StatusBar"), QStringLiteral("Download complete"))
        << Panel.Log();
    EXPECT_TRUE(Errors.Texts.isEmpty()) << Errors.Texts.join('\n').toStdString();
}

} // namespace

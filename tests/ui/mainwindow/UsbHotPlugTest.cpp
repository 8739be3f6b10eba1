/*
 * Checks that the main window's periodic USB detection follows adapters being added to and removed
 * from the test bed after start. After each change, QTRY_COMPARE_WITH_TIMEOUT processes events and
 * polls the status line until it matches or the time runs out. The layout and buttons are then
 * checked.
 */
#include "tests/ui/mainwindow/MainWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The detection follows adapters being plugged in and out within one timer period.

namespace {

// One period of the detection timer, and time for a busy machine to get round to it.
constexpr int WithinOnePeriodMs = 2000 + 1000;

// Goes from no adapter to one, then two, then none again.
TEST_F(MainWindowTest, LayoutFollowsAdaptersComingAndGoing) {
    StoreSettings(ComSettings(true));
    Start({SampleApp()});
    ASSERT_EQ(Status(), QStringLiteral("No USB device found. Ready to open serial COM"));
    ASSERT_TRUE(InLayout(ThreeStepGroups));

    Testbed.Add(Ftdi("ttyUSB57"));
    QTRY_COMPARE_WITH_TIMEOUT(Status(), QStringLiteral("USB device found. Ready to download"),
                              WithinOnePeriodMs);
    EXPECT_TRUE(InLayout(UsbGroups));
    EXPECT_TRUE(Button("DownloadBtn").isEnabled());
    EXPECT_FALSE(Button("OpenCOMBtn").isEnabled());

    Testbed.Add(Ftdi("ttyUSB58", "FT0002"));
    QTRY_COMPARE_WITH_TIMEOUT(
        Status(), QStringLiteral("More than one USB device connected. Please connect only one"),
        WithinOnePeriodMs);
    EXPECT_TRUE(InLayout(ThreeStepGroups));
    EXPECT_FALSE(Button("DownloadBtn").isEnabled());
    EXPECT_FALSE(Button("OpenCOMBtn").isEnabled());

    // Both adapters are removed before waiting, so the only transition awaited is back to none.
    Testbed.Remove("ttyUSB57");
    Testbed.Remove("ttyUSB58");
    QTRY_COMPARE_WITH_TIMEOUT(Status(),
                              QStringLiteral("No USB device found. Ready to open serial COM"),
                              WithinOnePeriodMs);
    EXPECT_TRUE(InLayout(ThreeStepGroups));
    EXPECT_FALSE(Button("DownloadBtn").isEnabled());
    EXPECT_TRUE(Button("OpenCOMBtn").isEnabled());
}

TEST_F(MainWindowTest, NextTickEnablesDownloadAgainWhenANameWasClearedInUsbMode) {
    StoreSettings(ComSettings(true));
    Testbed.Add(Ftdi("ttyUSB57"));
    Start({SampleApp()});
    // Clearing the name changes the status at once, without waiting for a tick.
    FileName().clear();
    ASSERT_EQ(Status(), QStringLiteral("Enter filename"));
    ASSERT_FALSE(Button("DownloadBtn").isEnabled());

    // The next detection tick re-enables Download for the single adapter, even though the name
    // field stays empty.
    QTRY_COMPARE_WITH_TIMEOUT(Status(), QStringLiteral("USB device found. Ready to download"),
                              WithinOnePeriodMs);
    EXPECT_TRUE(Button("DownloadBtn").isEnabled());
}

} // namespace

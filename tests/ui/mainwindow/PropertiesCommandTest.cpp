/*
 * Runs File, Properties through its dialog and checks what OK and Cancel do to the stored values
 * and to the link. Each test starts the window, often opens COM port 3 first, and then runs the
 * dialog through WhenModal. It checks the store, the status line and the buttons. Line speeds are
 * read back from the pseudo-terminal's attributes.
 */
#include "settings/SettingsStore.h"
#include "tests/ui/mainwindow/MainWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <termios.h>

// File, Properties: the link is built anew only when OK changed the port, a rate or the
// detection; a rate index outside the list can be repaired from the dialog.

namespace {

// The line speed the link set on the pseudo-terminal when it opened it.
speed_t LineSpeed(const TestPty& Terminal) {
    // tcgetattr on the slave side reads the attributes the link set when it opened the port;
    // cfgetospeed gives their output speed.
    termios Settings{};
    EXPECT_EQ(tcgetattr(Terminal.SlaveFd(), &Settings), 0);
    return cfgetospeed(&Settings);
}

class PropertiesCommand : public MainWindowTest {
protected:
    // Opens the Properties dialog, lets Change alter its controls and closes it with OK or
    // Cancel.
    void RunProperties(const std::function<void(QDialog&)>& Change, bool Ok) {
        // The handler is queued before the action fires, so it runs inside the dialog's modal
        // loop. The button names are used as the dialog spells them.
        WhenModal([Change, Ok](QWidget& Dialog) {
            Change(dynamic_cast<QDialog&>(Dialog));
            Child<QPushButton>(Dialog, Ok ? "PropertiesControlOk" : "PropertiesControlCansel")
                .click();
        });
        Action("Properties1").trigger();
    }

    // The ASSERT ends only this helper on failure; the calling test goes on.
    void StartComReady() {
        StoreSettings(ComSettings());
        Start({SampleApp()});
        Button("OpenCOMBtn").click();
        ASSERT_EQ(Status(), QStringLiteral("Ready to download on serial COM"));
    }

    // Ready means the status line, an enabled Download button and a disabled Open COM port button
    // all agree.
    bool ComReady() {
        return Status() == QStringLiteral("Ready to download on serial COM") &&
               Button("DownloadBtn").isEnabled() && !Button("OpenCOMBtn").isEnabled();
    }
};

// Choosing index 0 and then cancelling leaves both the open port and the stored port 3 as they
// were.
TEST_F(PropertiesCommand, CancelKeepsTheOpenPort) {
    StartComReady();
    RunProperties([](QDialog& Dialog) { Child<QComboBox>(Dialog, "ComPortCh").setCurrentIndex(0); },
                  false);
    EXPECT_TRUE(ComReady());
    EXPECT_EQ(SettingsStore().GetComPort(), 3);
}

// The reset flag is stored, but it is not one of the values that rebuild the link, so the port
// stays open.
TEST_F(PropertiesCommand, OkWithOnlyResetChangedKeepsTheLink) {
    StartComReady();
    RunProperties([](QDialog& Dialog) { Child<QCheckBox>(Dialog, "ResetApp").setChecked(false); },
                  true);
    EXPECT_FALSE(SettingsStore().GetReset());
    EXPECT_TRUE(ComReady());
}

// Index 4 stores port 5, so the list index is the port number minus 1. The port is closed and
// detection starts again.
TEST_F(PropertiesCommand, OkWithPortChangedClosesThePortAndDetectsAgain) {
    StartComReady();
    RunProperties([](QDialog& Dialog) { Child<QComboBox>(Dialog, "ComPortCh").setCurrentIndex(4); },
                  true);
    EXPECT_EQ(SettingsStore().GetComPort(), 5);
    EXPECT_EQ(Status(), QStringLiteral("Ready to open serial COM"));
    EXPECT_TRUE(Button("OpenCOMBtn").isEnabled());
    EXPECT_FALSE(Button("DownloadBtn").isEnabled());
    EXPECT_TRUE(Timer().isActive());
}

// Rate index 0 gives 9600 bit/s on the next open.
TEST_F(PropertiesCommand, OkWithRateChangedBuildsTheLinkAtTheNewRate) {
    StoreSettings(ComSettings());
    Start({SampleApp()});
    RunProperties(
        [](QDialog& Dialog) { Child<QComboBox>(Dialog, "BaudRateCh").setCurrentIndex(0); }, true);
    Button("OpenCOMBtn").click();
    EXPECT_EQ(LineSpeed(Com), speed_t(B9600));
}

// Rate 9 lies outside the list. Start-up reports it with an empty value in the message, builds no
// link, and the dialog shows no selection (index -1).
TEST_F(PropertiesCommand, RateOutsideTheListCanBeRepairedFromTheDialog) {
    StoreSettings(ComSettings());
    SettingsStore().SetBaudRate(9);
    Start({SampleApp()});
    ASSERT_EQ(Errors.Texts, QStringList{"'' is not a valid integer value"});
    ASSERT_EQ(Status(), QStringLiteral("Com port or USB port fault"));

    // Cancel repairs nothing.
    int Shown = -2;
    RunProperties(
        [&Shown](QDialog& Dialog) {
            Shown = Child<QComboBox>(Dialog, "BaudRateCh").currentIndex();
        },
        false);
    EXPECT_EQ(Shown, -1);
    EXPECT_EQ(Status(), QStringLiteral("Com port or USB port fault"));
    Button("OpenCOMBtn").click(); // no link: does nothing
    EXPECT_EQ(Status(), QStringLiteral("Com port or USB port fault"));

    // Index 2, a valid rate, builds the link with no new error. The next open runs at 38400 bit/s.
    RunProperties(
        [](QDialog& Dialog) { Child<QComboBox>(Dialog, "BaudRateCh").setCurrentIndex(2); }, true);
    EXPECT_EQ(Errors.Texts.size(), 1);
    EXPECT_EQ(Status(), QStringLiteral("Ready to open serial COM"));
    Button("OpenCOMBtn").click();
    EXPECT_EQ(LineSpeed(Com), speed_t(B38400));
}

// Only the USB rate is bad here. OK with nothing changed still reports it a second time, and the
// window stays in the fault state.
TEST_F(PropertiesCommand, OkKeepingABadRateShowsTheFailureAgain) {
    StoreSettings(ComSettings());
    SettingsStore().SetBaudRateUSB(-1);
    Start({SampleApp()});
    RunProperties([](QDialog&) {}, true);
    EXPECT_EQ(Errors.Texts,
              QStringList({"'' is not a valid integer value", "'' is not a valid integer value"}));
    EXPECT_EQ(Status(), QStringLiteral("Com port or USB port fault"));
    EXPECT_FALSE(Button("DownloadBtn").isEnabled());
}

} // namespace

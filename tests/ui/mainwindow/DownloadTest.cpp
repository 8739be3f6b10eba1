#include "tests/support/FileBlocks.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/StoreFiles.h"
#include "tests/support/TestPty.h"
#include "tests/ui/mainwindow/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Downloads started with the Download button, over the COM port to the panel simulator and over
// an emulated USB adapter, and what the window allows while one runs.

namespace {

class Downloads : public MainWindowTest {
protected:
    // "COM Port" 3 leads to the simulator.
    void UsePanel(const PanelSimProcess& Panel) { MapComPort(3, Panel.Device()); }
};

TEST_F(Downloads, DownloadButtonLoadsTheImageIntoThePanel) {
    PanelSimProcess Panel({"--erase-ms", "200"});
    UsePanel(Panel);
    StoreSettings(ComSettings());
    Start({SampleApp()});

    Button("OpenCOMBtn").click();
    ASSERT_EQ(Status(), QStringLiteral("Ready to download on serial COM"));
    Button("DownloadBtn").click();

    EXPECT_EQ(Message(), QStringLiteral("Download complete")) << Panel.Log();
    EXPECT_TRUE(Errors.Texts.isEmpty()) << Errors.Texts.join('\n').toStdString();
    EXPECT_EQ(BlocksOf(Panel.FinishAndFlash()), BlocksOf(SampleApp().toStdString()));
    // After a serial download the port has to be opened again.
    EXPECT_EQ(Status(), QStringLiteral("Ready to open serial COM"));
    EXPECT_FALSE(Button("DownloadBtn").isEnabled());
    EXPECT_TRUE(Button("OpenCOMBtn").isEnabled());
    EXPECT_TRUE(FileName().isEnabled());
    EXPECT_TRUE(Timer().isActive());
}

// Tab to Open COM port, Space, Space again on Download, which has the focus then; after the
// download the focus waits on Open COM port for the next one.
TEST_F(Downloads, TheKeyboardAloneRunsADownloadAndTheNextOne) {
    PanelSimProcess Panel({"--loop", "--erase-ms", "100"});
    UsePanel(Panel);
    StoreSettings(ComSettings());
    TFlashApp& W = Start({SampleApp()});
    W.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
    FileName().setFocus();
    for (int Tabs = 0; Tabs < 3; ++Tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &Button("OpenCOMBtn"));

    for (int Round = 0; Round < 2; ++Round) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_EQ(Status(), QStringLiteral("Ready to download on serial COM")) << Round;
        ASSERT_EQ(QApplication::focusWidget(), &Button("DownloadBtn")) << Round;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(Message(), QStringLiteral("Download complete")) << Round;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&W)) << Round;
        ASSERT_EQ(QApplication::focusWidget(), &Button("OpenCOMBtn")) << Round;
    }
}

TEST_F(Downloads, SecondDownloadNeedsThePortOpenedAgainAndWorks) {
    PanelSimProcess Panel({"--loop", "--erase-ms", "100"});
    UsePanel(Panel);
    StoreSettings(ComSettings());
    Start({SampleApp()});

    for (int Round = 0; Round < 2; ++Round) {
        Button("OpenCOMBtn").click();
        Button("DownloadBtn").click();
        EXPECT_EQ(Message(), QStringLiteral("Download complete")) << "round " << Round;
    }
}

TEST_F(Downloads, FailedDownloadShowsItsMessageAndLeavesTheWindowUsable) {
    StoreSettings(ComSettings());
    Start({SampleApp()});
    Button("OpenCOMBtn").click();
    Button("DownloadBtn").click(); // nobody answers on the pseudo-terminal

    EXPECT_EQ(Message(), QStringLiteral("No response, reset panel and try again"));
    EXPECT_EQ(App->DownloadModule.LastOutcome().Code, 6);
    EXPECT_TRUE(Errors.Texts.isEmpty());
    EXPECT_TRUE(Button("OpenCOMBtn").isEnabled());
    EXPECT_TRUE(FileName().isEnabled());
}

TEST_F(Downloads, MenuAndDefaultBoxAreDisabledAndCloseWaitsWhileADownloadRuns) {
    PanelSimProcess Panel({"--erase-ms", "1500"});
    UsePanel(Panel);
    StoreSettings(ComSettings());
    TFlashApp& W = Start({SampleApp()});
    Button("OpenCOMBtn").click();

    bool Checked = false, MenuEnabled = true, DefaultEnabled = true, Closed = true;
    bool VisibleAfterClose = false;
    // Runs while the download waits for the panel to erase its flash.
    QTimer::singleShot(500, [&] {
        Checked = true;
        MenuEnabled = W.menuBar()->isEnabled();
        DefaultEnabled = DefFileChk().isEnabled();
        Closed = W.close();
        VisibleAfterClose = W.isVisible();
    });
    Button("DownloadBtn").click();

    ASSERT_TRUE(Checked) << "the download ended before the check ran";
    EXPECT_FALSE(MenuEnabled);
    EXPECT_FALSE(DefaultEnabled);
    EXPECT_FALSE(Closed);
    EXPECT_TRUE(VisibleAfterClose);
    // The download went on to its end; then the window closed as asked.
    EXPECT_EQ(Message(), QStringLiteral("Download complete"));
    EXPECT_FALSE(W.isVisible());
    EXPECT_TRUE(W.menuBar()->isEnabled());
}

TEST_F(Downloads, UsbDownloadOpensTheAdapterAndClosesItAfterwards) {
    StoreSettings(ComSettings(true));
    Testbed.Add(Ftdi("ttyUSB57"));
    Start({SampleApp()});
    ASSERT_EQ(Status(), QStringLiteral("USB device found. Ready to download"));

    Button("DownloadBtn").click(); // the adapter opens, but no panel answers behind it

    EXPECT_EQ(Message(), QStringLiteral("No response, reset panel and try again"));
    EXPECT_TRUE(Errors.Texts.isEmpty()) << Errors.Texts.join('\n').toStdString();
    // The tick run at once after the download found the adapter; Download waits for the next.
    EXPECT_EQ(Status(), QStringLiteral("USB device found. Ready to download"));
    EXPECT_FALSE(Button("DownloadBtn").isEnabled());
    EXPECT_TRUE(InLayout(UsbGroups));
    EXPECT_TRUE(Timer().isActive());
}

TEST_F(Downloads, PullingTheAdapterOutEndsTheDownloadAtOnceAndSaysWhy) {
    StoreSettings(ComSettings(true));
    Testbed.Add(Ftdi("ttyUSB57"));
    Start({SampleApp()});
    ASSERT_EQ(Status(), QStringLiteral("USB device found. Ready to download"));
    // The panel behind the adapter answers the wake-up; the adapter is pulled out while the
    // panel erases.
    const int Panel = Testbed.MasterFd("ttyUSB57");
    QTimer::singleShot(100, [Panel] { WriteAll(Panel, std::string(1, '\0')); });
    QElapsedTimer SinceUnplug;
    QTimer::singleShot(700, [&] {
        Testbed.Remove("ttyUSB57");
        SinceUnplug.start();
    });

    Button("DownloadBtn").click();

    ASSERT_TRUE(SinceUnplug.isValid()) << Message().toStdString();
    // The erase wait and the first frame's attempts would take 7 s and more from here.
    EXPECT_LT(SinceUnplug.elapsed(), 2000);
    const QString Outcome = QStringLiteral("Receive timeout when transmitting application loader");
    EXPECT_EQ(Message(), Outcome);
    ASSERT_EQ(Errors.Texts, QStringList{Outcome});
    EXPECT_EQ(Errors.Details.constFirst(),
              QStringLiteral("The device was disconnected (/dev/ttyUSB57 hung up).\nConnect it "
                             "again and repeat the download."));
    // The window is usable again, and its detection has seen the adapter go.
    EXPECT_EQ(Status(), QStringLiteral("No USB device found. Ready to open serial COM"));
    EXPECT_TRUE(InLayout(ThreeStepGroups));
    EXPECT_TRUE(Button("OpenCOMBtn").isEnabled());
    EXPECT_FALSE(Button("DownloadBtn").isEnabled());
    EXPECT_TRUE(FileName().isEnabled());
    EXPECT_TRUE(Window().menuBar()->isEnabled());
    EXPECT_TRUE(Timer().isActive());
}

TEST_F(Downloads, FailedUsbOpenIsShownAndTheWindowStaysUsable) {
    StoreSettings(ComSettings(true));
    UsbTestbed::Adapter Gone = Ftdi("ttyUSB57");
    Gone.WithNode = false; // listed, but its device node is missing
    Testbed.Add(Gone);
    Start({SampleApp()});

    Button("DownloadBtn").click();

    ASSERT_EQ(Errors.Texts, QStringList{"Unable to open Com port"});
    EXPECT_TRUE(Message().isEmpty());
    EXPECT_TRUE(FileName().isEnabled());
    EXPECT_TRUE(Button("Browse").isEnabled());
    EXPECT_TRUE(Timer().isActive());
    EXPECT_TRUE(Window().menuBar()->isEnabled());
    EXPECT_TRUE(DefFileChk().isEnabled());
}

TEST_F(Downloads, FailedOpenComPortIsShownWithItsReasonAndCanBeRetried) {
    MapComPort(3, "/dev/pyxalis-no-such-port");
    StoreSettings(ComSettings());
    Start({SampleApp()});

    Button("OpenCOMBtn").click();
    ASSERT_EQ(Errors.Texts, QStringList{"Unable to open Com port"});
    EXPECT_TRUE(Errors.Details.constFirst().contains("/dev/pyxalis-no-such-port"))
        << Errors.Details.constFirst().toStdString();
    // Nothing in the window changed and the detection goes on.
    EXPECT_EQ(Status(), QStringLiteral("Ready to open serial COM"));
    EXPECT_TRUE(Button("OpenCOMBtn").isEnabled());
    EXPECT_FALSE(Button("DownloadBtn").isEnabled());
    EXPECT_TRUE(Timer().isActive());

    // The mapping is read at every open: the next try reaches the device.
    MapComPort(3, Com.SlavePath());
    Button("OpenCOMBtn").click();
    EXPECT_EQ(Errors.Texts.size(), 1);
    EXPECT_EQ(Status(), QStringLiteral("Ready to download on serial COM"));
    EXPECT_TRUE(Button("DownloadBtn").isEnabled());
}

} // namespace

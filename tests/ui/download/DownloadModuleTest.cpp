/*
 * Drives whole downloads through the download module against a panel simulator started for each
 * test, and checks what the user sees: the status bar texts, the beep count, and the progress
 * dialog's placement, text, bar and destruction. It also checks the outcome the module keeps and
 * the image the simulator wrote to flash. DownloadWatch's OnShow and OnLook handlers run inside
 * the event loop while the module waits on the link, so tests click Cancel or change settings in
 * the middle of a download from there. Whether the simulator exits tells whether a reset frame or
 * a closed link ended its session.
 */
#include "engine/DownloadStage.h"
#include "settings/SettingsError.h"
#include "settings/SettingsStore.h"
#include "tests/support/OddPaths.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/StoreFiles.h"
#include "tests/ui/download/DownloadFixture.h"
#include "ui/animation/TAnimate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <fstream>
#include <functional>
#include <set>

namespace {

using DownloadModuleTest = DownloadFixture;

// A copy of the sample application in a folder whose name has blanks and letters beyond ASCII.
QString CopyOfSampleApp(const QTemporaryDir& Folder) {
    const QString Dir = Folder.filePath(QStringLiteral("Prüfstand 7"));
    QDir().mkpath(Dir);
    const QString Path = Dir + QStringLiteral("/Anwendung ä.hex");
    QFile::copy(SampleApp, Path);
    return Path;
}

TEST_F(DownloadModuleTest, CompleteDownloadLeavesTheImageInFlash) {
    // Reset on, so the module ends with a reset frame and the simulator leaves its session, which
    // is what lets WaitExit below succeed and the flash file be written.
    SettingsStore().SetReset(true);
    QTemporaryDir Folder;
    const QString App = CopyOfSampleApp(Folder);
    PanelSimProcess Panel({"--erase-ms", "300"});

    EXPECT_EQ(Download(App, Panel.Device()), 0);

    EXPECT_EQ(MessageBar->Text(), "Download complete");
    // Detection is on, but the open device is a serial port.
    EXPECT_EQ(StatusLine->Text(), "Downloading on serial COM");
    EXPECT_TRUE(Module.LastOutcome().Complete);
    EXPECT_EQ(Beeps, 0);
    EXPECT_TRUE(Errors.Texts.isEmpty()) << Errors.Texts.join('\n').toStdString();
    // One dialog per download; the module destroys it before returning, so the QPointer has gone
    // null and ProgressDialog is cleared.
    EXPECT_EQ(Watch.DialogsShown, 1);
    EXPECT_TRUE(Watch.Dialog.isNull()) << "the dialog was not destroyed";
    EXPECT_EQ(Module.ProgressDialog, nullptr);
    // The reset frame ends the simulator's session.
    ASSERT_TRUE(Panel.WaitExit(5000).has_value()) << Panel.Log();
    // Compared through BlocksOf of both files rather than byte for byte.
    EXPECT_EQ(BlocksOf(Panel.FlashFile()), BlocksOf(SampleApp.toStdString()));
}

TEST_F(DownloadModuleTest, DialogShowsTheDownloadCentredOverTheMainWindow) {
    PanelSimProcess Panel({"--erase-ms", "300"});
    QPoint CentreAtShow;
    const QWindow* OwnerAtShow = nullptr;
    bool LookedWhileShown = false;
    bool ModalSeen = false;
    std::set<QString> Texts;
    std::vector<int> Positions;
    // Recorded as the Show event passes the watch's filter, so the centre and owner are those the
    // dialog was placed with.
    Watch.OnShow = [&](TDownloading& Dialog) {
        CentreAtShow = Dialog.frameGeometry().center();
        OwnerAtShow = Dialog.windowHandle()->transientParent();
        // No Qt parent: the dialog is a top-level window, tied to the main window only through its
        // window handle's transient parent, which is checked after the download.
        EXPECT_EQ(Dialog.parent(), nullptr);
        EXPECT_EQ(Dialog.windowTitle(), "Downloading...");
        EXPECT_EQ(Dialog.windowModality(), Qt::NonModal);
        const Qt::WindowFlags Flags = Dialog.windowFlags();
        // A dialog frame with a title bar but no close, system menu, minimise, maximise or help
        // buttons.
        EXPECT_EQ(Flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(Flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint));
        EXPECT_FALSE(Flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    };
    // Runs every 5 ms while the dialog is visible; ModalSeen stays false only if no look found an
    // active modal widget.
    Watch.OnLook = [&](TDownloading& Dialog) {
        LookedWhileShown = true;
        EXPECT_EQ(Module.ProgressDialog, &Dialog);
        EXPECT_EQ(Dialog.size(), QSize(396, 146));
        ModalSeen = ModalSeen || QApplication::activeModalWidget() != nullptr;
        Texts.insert(Dialog.InfoText->text());
        Positions.push_back(Dialog.ProgressBar->value());
    };

    EXPECT_EQ(Download(SampleApp, Panel.Device()), 0) << MessageBar->Text().toStdString();

    // ASSERT rather than EXPECT, since Positions.back() below needs at least one look.
    ASSERT_TRUE(LookedWhileShown);
    // Within a pixel each way: the centres of even and odd widths round apart.
    const QPoint Offset = CentreAtShow - MainWindow.frameGeometry().center();
    EXPECT_LE(std::abs(Offset.x()), 1) << Offset.x();
    EXPECT_LE(std::abs(Offset.y()), 1) << Offset.y();
    EXPECT_EQ(OwnerAtShow, MainWindow.windowHandle());
    EXPECT_FALSE(ModalSeen);
    // The erase lasts 300 ms here, which spans many 5 ms looks.
    EXPECT_TRUE(Texts.count("Erasing flash memory"));
    // is_sorted allows equal neighbours, since many looks fall between two progress reports; the
    // bar only has to never move back.
    EXPECT_TRUE(std::is_sorted(Positions.begin(), Positions.end()));
    EXPECT_GE(Positions.back(), 15);
    EXPECT_LT(Positions.back(), 100);
}

// The parameter is the number of clicks made on Cancel.
class CancelClicks : public DownloadFixture, public ::testing::WithParamInterface<int> {};

// Clicks during the erase are taken at the report before the first block, which is then never
// sent; however many clicks came, they make one request and one abort.
TEST_P(CancelClicks, DuringTheEraseStopTheDownloadBeforeTheFirstBlock) {
    // 1500 ms of erase leaves room for the clicks to be made while the panel is still erasing.
    PanelSimProcess Panel({"--erase-ms", "1500"});
    int RequestAfterClicks = -1;
    Watch.OnLook = [&](TDownloading& Dialog) {
        // RequestAfterClicks < 0 restricts the clicks to the first look that sees the erase text;
        // later looks do nothing.
        if (RequestAfterClicks < 0 && Dialog.InfoText->text() == "Erasing flash memory") {
            for (int Click = 0; Click < GetParam(); ++Click)
                QTest::mouseClick(Dialog.Cansel, Qt::LeftButton);
            // Read before the module takes the request: it is 1 whatever the click count, since
            // repeated clicks do not add up.
            RequestAfterClicks = Dialog.CancelRequest();
        }
    };

    // An abort by the user still returns 0; the abort shows in the message, the beep and the
    // outcome instead.
    EXPECT_EQ(Download(SampleApp, Panel.Device()), 0);

    EXPECT_EQ(RequestAfterClicks, 1);
    EXPECT_EQ(MessageBar->Text(), "Download aborted by user!");
    EXPECT_EQ(Beeps, 1);
    EXPECT_FALSE(Module.LastOutcome().Complete);
    // The stage stays Application: the cancel was taken within it, at the report before its first
    // block.
    EXPECT_EQ(Module.LastOutcome().Stage, DownloadStage::Application);
    EXPECT_TRUE(Watch.Dialog.isNull());
    // No reset frame ended the session, so the test closes the link to let the simulator exit and
    // write its flash file.
    Link->Close();
    ASSERT_TRUE(Panel.WaitExit(5000).has_value()) << Panel.Log();
    // An empty flash file shows that no block reached the panel.
    EXPECT_TRUE(BlocksOf(Panel.FlashFile()).empty());
}

// Test names become 1Clicks and 3Clicks.
INSTANTIATE_TEST_SUITE_P(DownloadModuleTest, CancelClicks, ::testing::Values(1, 3),
                         [](const auto& Case) { return std::to_string(Case.param) + "Clicks"; });

// Application makes or names the file to download inside the test's temporary folder.
struct FileCase {
    const char* Name;
    std::function<QString(const QTemporaryDir&)> Application;
    int Line; // the refused line, 0 when none applies
};

class FileError : public DownloadFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileError, StopsBeforeAnythingIsSentAndNamesTheFile) {
    QTemporaryDir Folder;
    const QString App = GetParam().Application(Folder);
    PanelSimProcess Panel;

    // Code 11 is returned for every case, whatever made the file unusable, and the message names
    // the path exactly as passed.
    EXPECT_EQ(Download(App, Panel.Device()), 11);

    EXPECT_EQ(MessageBar->Text(), "Can't open file " + App);
    // The status line is still set although the file failed.
    EXPECT_EQ(StatusLine->Text(), "Downloading on serial COM");
    EXPECT_EQ(Beeps, 1);
    const DownloadOutcome& Outcome = Module.LastOutcome();
    EXPECT_EQ(Outcome.Code, 11);
    EXPECT_EQ(QString::fromStdString(Outcome.File), App);
    // Line is 2 for the bad checksum and 1 for the NUL bytes; every other case has no line.
    EXPECT_EQ(Outcome.Line, GetParam().Line);
    EXPECT_FALSE(Outcome.Reason.empty());
    // A dialog is shown even when the file fails, and it is destroyed again.
    EXPECT_EQ(Watch.DialogsShown, 1);
    EXPECT_TRUE(Watch.Dialog.isNull());
    // Nothing was sent: the panel was never woken, so its session is still open.
    EXPECT_FALSE(Panel.WaitExit(300).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    DownloadModuleTest, FileError,
    ::testing::Values(
        FileCase{"Missing",
                 [](const QTemporaryDir& Folder) { return Folder.filePath("Übung/app.hex"); }, 0},
        FileCase{"BadChecksumOnLine2",
                 [](const QTemporaryDir& Folder) {
                     const QString Path = Folder.filePath("bad.hex");
                     QFile File(Path);
                     EXPECT_TRUE(File.open(QIODevice::WriteOnly));
                     File.write(":020000040002F8\n:0100000000FE\n:00000001FF\n");
                     return Path;
                 },
                 2},
        FileCase{"EmptyName", [](const QTemporaryDir&) { return QString(); }, 0},
        FileCase{"Directory",
                 [](const QTemporaryDir& Folder) {
                     // A directory under the application's name, so the path exists but is no
                     // file.
                     QDir(Folder.path()).mkdir("app.hex");
                     return Folder.filePath("app.hex");
                 },
                 0},
        // Opening it would wait for a writer for ever.
        FileCase{"FifoWithoutWriter",
                 [](const QTemporaryDir& Folder) {
                     return QString::fromStdString(
                         MakeFifo(Folder.filePath("app.hex").toStdString()));
                 },
                 0},
        FileCase{"PathBeyondPathMax",
                 [](const QTemporaryDir& Folder) {
                     return QString::fromStdString(PathBeyondPathMax(Folder.path().toStdString()));
                 },
                 0},
        FileCase{"NulBytes",
                 [](const QTemporaryDir& Folder) {
                     QFile File(Folder.filePath("nul.hex"));
                     EXPECT_TRUE(File.open(QIODevice::WriteOnly));
                     // 4096 NUL bytes, so the very first line is refused and Line is 1.
                     File.write(QByteArray(4096, '\0'));
                     return File.fileName();
                 },
                 1},
        // The name as the program gets it from its command line, bytes that are not UTF-8
        // decoded as U+FFFD: it names no file, although the file is there.
        FileCase{"NameNotUtf8",
                 [](const QTemporaryDir& Folder) {
                     // encodeName gives the folder in the local 8-bit encoding; appending a raw
                     // 0xff byte makes a file name that is not UTF-8.
                     const QByteArray Name = QFile::encodeName(Folder.path()) + "/\xff.hex";
                     QFile Source(SampleApp);
                     EXPECT_TRUE(Source.open(QIODevice::ReadOnly));
                     // Written through std::ofstream on the raw bytes, so that the file exists
                     // under the byte name and not under the decoded one.
                     std::ofstream(Name.toStdString(), std::ios::binary)
                         << Source.readAll().toStdString();
                     // fromLocal8Bit decodes the 0xff byte as U+FFFD, so the returned QString
                     // names a file that does not exist.
                     return QString::fromLocal8Bit(Name);
                 },
                 0}),
    [](const auto& Case) { return std::string(Case.param.Name); });

TEST_F(DownloadModuleTest, RefusedFrameEndsWithTheMessageOfItsCode) {
    // The simulator options make it refuse a frame; the download returns 4, and the message is the
    // one for code 4 in the application stage.
    PanelSimProcess Panel({"--erase-ms", "100", "--nak", "4@1"});

    EXPECT_EQ(Download(SampleApp, Panel.Device()), 4);

    EXPECT_EQ(MessageBar->Text(), "Bad flash memory when transmitting application");
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Module.LastOutcome().Stage, DownloadStage::Application);
    EXPECT_TRUE(Watch.Dialog.isNull());
    EXPECT_EQ(Module.ProgressDialog, nullptr);
}

// The dialog takes the activation when it is shown; the window it was over has it back once
// the dialog is gone, so that the keyboard works there again without a click.
TEST_F(DownloadModuleTest, TheWindowBehindTheDialogIsActiveAgainAfterwards) {
    PanelSimProcess Panel({"--erase-ms", "100"});
    bool DialogActive = false;
    Watch.OnLook = [&](TDownloading& Dialog) {
        // Checked at each look; once true it stays true.
        DialogActive = DialogActive || Dialog.isActiveWindow();
    };

    EXPECT_EQ(Download(SampleApp, Panel.Device()), 0);

    EXPECT_TRUE(DialogActive);
    // A wait rather than a plain check, since activation comes back through the window system
    // after the dialog is gone.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&MainWindow));
}

TEST_F(DownloadModuleTest, DownloadAfterAFailedOneStartsAfreshWithANewDialog) {
    QTemporaryDir Folder;
    PanelSimProcess Panel({"--erase-ms", "100"});

    // First a missing file, which returns 11 and beeps once.
    EXPECT_EQ(Download(Folder.filePath("missing.hex"), Panel.Device()), 11);
    EXPECT_EQ(Download(SampleApp, Panel.Device()), 0);

    EXPECT_EQ(MessageBar->Text(), "Download complete");
    // The second outcome has no File, so nothing of the failed download is carried over.
    EXPECT_TRUE(Module.LastOutcome().File.empty());
    // Each download builds and shows its own dialog.
    EXPECT_EQ(Watch.DialogsShown, 2);
    EXPECT_EQ(Beeps, 1);
}

// "Reset" is read when the application is done, so a change made while the download runs
// still counts.
TEST_F(DownloadModuleTest, ResetSettingIsReadWhenTheDownloadNeedsIt) {
    PanelSimProcess Panel({"--erase-ms", "300"});
    bool Changed = false;
    Watch.OnLook = [&](TDownloading& Dialog) {
        if (!Changed && Dialog.InfoText->text() == "Erasing flash memory") {
            // The change is written through a new SettingsStore in the middle of the download; the
            // module sees it because it reads Reset only at the end.
            SettingsStore().SetReset(true);
            Changed = true;
        }
    };

    EXPECT_EQ(Download(SampleApp, Panel.Device()), 0);

    EXPECT_TRUE(Changed);
    // The simulator exits only when a reset frame ends its session, so this shows that the late
    // change took effect.
    EXPECT_TRUE(Panel.WaitExit(5000).has_value()) << "no reset frame ended the session";
}

TEST_F(DownloadModuleTest, ErrorOfAnotherKindPassesThroughWithTheDialogClosed) {
    PanelSimProcess Panel({"--erase-ms", "300"});
    bool Damaged = false;
    Watch.OnLook = [&](TDownloading& Dialog) {
        if (!Damaged && Dialog.InfoText->text() == "Erasing flash memory") {
            // "Reset" as a list: reading it at the end of the download throws.
            WriteStoreText("[General]\nReset=1, 2\n");
            Damaged = true;
        }
    };

    // The SettingsError leaves Download; the checks below show that the module destroyed its
    // dialog on the way out and neither beeped nor wrote a message.
    EXPECT_THROW(Download(SampleApp, Panel.Device()), SettingsError);

    EXPECT_TRUE(Damaged);
    EXPECT_TRUE(Watch.Dialog.isNull()) << "the dialog was not destroyed";
    EXPECT_EQ(Module.ProgressDialog, nullptr);
    EXPECT_EQ(Beeps, 0);
    EXPECT_EQ(MessageBar->Text(), "");
    EXPECT_TRUE(Module.LastOutcome().Message.empty());
}

TEST_F(DownloadModuleTest, AnimationMovesWhileThePanelErases) {
    PanelSimProcess Panel({"--erase-ms", "1500"});
    int FramesDuringErase = 0;
    std::set<int> DistinctFrames;
    Watch.OnShow = [&](TDownloading& Dialog) {
        // The dialog is the context object, so the connection is dropped when the dialog is
        // destroyed and the lambda never touches a dead label.
        QObject::connect(Dialog.Animate, &TAnimate::FrameShown, &Dialog,
                         [&, Text = Dialog.InfoText](int Frame) {
                             if (Text->text() == "Erasing flash memory") {
                                 ++FramesDuringErase;
                                 DistinctFrames.insert(Frame);
                             }
                         });
    };

    EXPECT_EQ(Download(SampleApp, Panel.Device()), 0);

    // 1500 ms at 80 ms a frame is about 18 frames; half of them still shows the clip moving
    // on a busy machine.
    EXPECT_GE(FramesDuringErase, 9);
    // Distinct frame numbers, so a clip stuck on one frame fails even if FrameShown keeps firing.
    EXPECT_GE(DistinctFrames.size(), 9u);
}

} // namespace

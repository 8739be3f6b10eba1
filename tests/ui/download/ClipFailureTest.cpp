/*
 * Runs the download fixture in a build whose program folder holds a clip that cannot be opened,
 * either because it is absent or because it is not a clip. It checks that the progress dialog
 * reports the failure once when it is built and once when it is shown. The dialog still keeps its
 * layout and shows without playing. A download still completes and leaves the sample image in the
 * simulated panel's flash.
 */
#include "settings/SettingsStore.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/ui/download/DownloadFixture.h"
#include "ui/animation/TAnimate.h"
#include "ui/common/ProgramFolder.h"

#include <QFile>

// Built twice, into a folder without "Download.FW" and into one where it is not a clip.
namespace {

using ClipFailure = DownloadFixture;

// Two reports, one from building the dialog and one from showing it, because each download builds
// and shows one dialog.
const QStringList TwoFailures{"Cannot open AVI", "Cannot open AVI"};

TEST_F(ClipFailure, FolderIsArrangedForTheCase) {
    EXPECT_EQ(QFile::exists(ProgramFolder() + "Download.FW"), bool(PYXALIS_CLIP_PRESENT));
    EXPECT_TRUE(QFile::exists(ProgramFolder() + "preload.h86"));
}

TEST_F(ClipFailure, DialogReportsItAtCreationAndAtShowAndGoesOn) {
    TDownloading Dialog;
    EXPECT_EQ(Errors.Texts, QStringList{"Cannot open AVI"});
    // What is wrong with the clip is the detail.
    EXPECT_FALSE(Errors.Details.value(0).isEmpty());

    Dialog.ShowOver(&MainWindow);

    EXPECT_EQ(Errors.Texts, TwoFailures);
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_FALSE(Dialog.Animate->IsOpen());
    EXPECT_FALSE(Dialog.Animate->Active());
    EXPECT_EQ(Dialog.Animate->geometry(), QRect(24, 8, 260, 70));
}

TEST_F(ClipFailure, DownloadCompletesWithoutAnimation) {
    SettingsStore().SetReset(true);
    PanelSimProcess Panel({"--erase-ms", "300"});

    EXPECT_EQ(Download(SampleApp, Panel.Device()), 0);

    EXPECT_EQ(MessageBar->Text(), "Download complete");
    EXPECT_EQ(Errors.Texts, TwoFailures);
    EXPECT_EQ(Beeps, 0);
    EXPECT_TRUE(Watch.Dialog.isNull());
    ASSERT_TRUE(Panel.WaitExit(5000).has_value()) << Panel.Log();
    EXPECT_EQ(BlocksOf(Panel.FlashFile()), BlocksOf(SampleApp.toStdString()));
}

} // namespace

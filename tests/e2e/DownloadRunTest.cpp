/*
 * Runs whole downloads in process through RunDownload, against either the panel simulator as a
 * child process or a scripted panel that collects what it receives, over a link opened as the
 * engine opens it. Each test checks the DownloadOutcome and what the RecordingView was shown:
 * reports, steps, outcome text, failures, opens and closes. With the simulator, tests also check
 * the blocks it wrote to flash. Parameterised suites reuse the fixture for panel refusals,
 * unopenable files and cancelling at each stage, and one test checks that the engine's frame
 * sequence state carries from one run to the next.
 */
#include "engine/DownloadRun.h"

#include "engine/FrameExchange.h"
#include "tests/e2e/RecordingView.h"
#include "tests/e2e/TestApplication.h"
#include "tests/support/Examples.h"
#include "tests/support/FileBlocks.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/ScriptedPanel.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestLink.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Both settings are lambdas that capture their value, so the run gets the same answer each time it
// asks; USB detection defaults to off.
DownloadSettings Settings(bool Reset, bool DetectUsb = false) {
    return {[DetectUsb] { return DetectUsb; }, [Reset] { return Reset; }};
}

// What every download run needs: a folder for the application, a panel at the other end of a
// link opened as the engine opens it, and a view that records what the run shows. The link is
// closed before the panel goes, as a PC would.
class DownloadRun : public ::testing::Test {
protected:
    // Starts the panel simulator with Options and opens the link to it.
    PanelSimProcess& StartSimulator(const std::vector<std::string>& Options) {
        Simulator.emplace(Options);
        Link = OpenLinkOn(Simulator->Device());
        return *Simulator;
    }

    // Starts a scripted panel and opens the link to it.
    ScriptedPanel& StartScriptedPanel() {
        Scripted.emplace();
        Link = OpenLinkOn(Scripted->DevicePath());
        return *Scripted;
    }

    TempFolder Folder;
    std::optional<PanelSimProcess> Simulator;
    std::optional<ScriptedPanel> Scripted;
    // Declared after both panels, Link is destroyed before them, which is what closes the link
    // first.
    std::unique_ptr<CSerial> Link;
    RecordingView View;
};

TEST_F(DownloadRun, CompleteDownloadLeavesTheImageInFlash) {
    PanelSimProcess& Panel = StartSimulator({"--erase-ms", "300"});

    // Examples is the folder the preloader and application loader files are read from.
    const DownloadOutcome Outcome = RunDownload(SampleApp, Examples, *Link, Settings(true), View);

    EXPECT_TRUE(Outcome.Complete) << Outcome.Message.c_str() << Panel.Log();
    EXPECT_EQ(Outcome.Code, 0);
    EXPECT_EQ(View.Outcome, "Download complete");
    EXPECT_EQ(View.LinkKind, "Downloading on serial COM");
    EXPECT_EQ(View.Failures, 0);
    EXPECT_EQ(View.Opened, 1);
    EXPECT_EQ(View.Closed, 1);
    // The reset frame ends the simulator's session.
    EXPECT_TRUE(Panel.WaitExit(5000));
    // The blocks the simulator wrote on exit must equal the sample application's blocks.
    EXPECT_EQ(BlocksOf(Panel.FinishAndFlash()), BlocksOf(SampleApp));
}

TEST_F(DownloadRun, ReportsEveryStepInOrder) {
    const std::string App = WriteApplication(Folder, 2);
    StartSimulator({"--erase-ms", "100"});

    // Examples is given with a trailing slash here, yet the expected reports show a single slash
    // before preload.h86, so the separator must not be doubled.
    EXPECT_TRUE(RunDownload(App, Examples + "/", *Link, Settings(false), View).Complete);

    // Each pair is a report text and its progress position; two blocks give two block reports, 0
    // and 50, and two verification reports.
    const std::vector<std::pair<std::string, int>> Expected{
        {"Reading " + Examples + "/preload.h86", 0},
        {"Reading " + Examples + "/appload.h86", 0},
        {"Reading " + App, 0},
        {"Transmitting preloader", 0},
        {"Transmitting application loader", 2},
        {"Erasing flash memory", 5},
        {"Transmitting application 0", 15},
        {"Transmitting application 50", 55},
        {"Verifying application", 96},
        {"Verifying application", 98}};
    EXPECT_EQ(View.Reports, Expected);
    using enum DownloadStep;
    // One step per report, in the same order as Expected.
    const std::vector<DownloadStep> Steps{ReadingFile,   ReadingFile, ReadingFile, SendingPreloader,
                                          SendingLoader, Erasing,     Writing,     Writing,
                                          Verifying,     Verifying};
    EXPECT_EQ(View.Steps, Steps);
}

TEST_F(DownloadRun, WaitsForTheEraseAndGoesOnWhenThePanelIsReady) {
    const std::string App = WriteApplication(Folder, 1);
    StartSimulator({"--erase-ms", "1500"});
    QElapsedTimer SinceErase;
    // Starts the timer at the erase report and reads it at the first block report, so Waited is
    // the time spent waiting for the erase; it stays -1 if the first block is never reported.
    struct TimingView : RecordingView {
        QElapsedTimer* Timer;
        qint64 Waited = -1;
        void ShowProgress(DownloadStep Step, const std::string& Text, int Position) override {
            if (Text == "Erasing flash memory")
                Timer->start();
            if (Text == "Transmitting application 0")
                Waited = Timer->elapsed();
            RecordingView::ShowProgress(Step, Text, Position);
        }
    } Timing;
    Timing.Timer = &SinceErase;

    EXPECT_TRUE(RunDownload(App, Examples, *Link, Settings(false), Timing).Complete);
    // The erase takes 1500 ms; the panel's ready bytes end the wait well before the 2000 ms
    // read and the 400 ms silence would.
    EXPECT_GE(Timing.Waited, 1400);
    EXPECT_LT(Timing.Waited, 2300);
}

TEST_F(DownloadRun, PanelThatDoesNotWakeFailsBeforeSendingThePreloader) {
    const std::string App = WriteApplication(Folder, 1);
    // A panel that never wakes must end the run with code 6 at the preloader stage, with one
    // failure shown and the link closed.
    StartSimulator({"--no-wake"});

    const DownloadOutcome Outcome = RunDownload(App, Examples, *Link, Settings(true), View);

    EXPECT_FALSE(Outcome.Complete);
    EXPECT_EQ(Outcome.Code, 6);
    EXPECT_EQ(Outcome.Stage, DownloadStage::Preloader);
    EXPECT_EQ(View.Outcome, "No response, reset panel and try again");
    EXPECT_EQ(View.Failures, 1);
    EXPECT_EQ(View.Closed, 1);
}

// Fault is appended to the simulator's options; Code is the expected outcome code and Message the
// outcome text the view must show for it.
struct RefusalCase {
    const char* Name;
    std::vector<std::string> Fault;
    int Code;
    const char* Message;
};

class DownloadRefusal : public DownloadRun, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DownloadRefusal, EndsWithTheMessageOfTheCode) {
    const std::string App = WriteApplication(Folder, 2);
    std::vector<std::string> Options{"--erase-ms", "100"};
    Options.insert(Options.end(), GetParam().Fault.begin(), GetParam().Fault.end());
    StartSimulator(Options);

    const DownloadOutcome Outcome = RunDownload(App, Examples, *Link, Settings(true), View);

    EXPECT_FALSE(Outcome.Complete);
    EXPECT_EQ(Outcome.Code, GetParam().Code);
    // Every refusal case must fail at the application stage, after the loaders were sent.
    EXPECT_EQ(Outcome.Stage, DownloadStage::Application);
    EXPECT_EQ(View.Outcome, GetParam().Message);
    EXPECT_EQ(View.Failures, 1);
}

// Frames of a two-block image: 1 and 2 write, 3 and 4 verify, 5 reset.
INSTANTIATE_TEST_SUITE_P(
    Panel, DownloadRefusal,
    ::testing::Values(
        RefusalCase{"BadFlashOnWrite",
                    {"--nak", "4@2"},
                    4,
                    "Bad flash memory when transmitting application"},
        RefusalCase{
            "BadApplicationChecksumOnVerify", {"--nak", "2@3"}, 2, "Bad application checksum"},
        RefusalCase{"PersistentBadChecksum",
                    {"--nak", "1@1"},
                    1,
                    "Bad checksum when transmitting application"},
        RefusalCase{"UnassignedCode",
                    {"--nak", "9@1"},
                    9,
                    "Panel refused a frame with error code 9 when transmitting application"},
        RefusalCase{"SilentOnVerify",
                    {"--silent", "4"},
                    6,
                    "Receive timeout when transmitting application"},
        RefusalCase{"StopsAnsweringBeforeReset",
                    {"--stop-after", "4"},
                    6,
                    "Receive timeout when transmitting application"},
        RefusalCase{"WrongPairAcknowledged",
                    {"--wrong-ack", "1"},
                    10,
                    "Bad acknowledge when transmitting application"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Unlike the PersistentBadChecksum and SilentOnVerify cases, these refusals carry an x count, so
// retries carry the download through and the flash still ends up holding the application.
TEST_F(DownloadRun, RecoversFromTransientRefusals) {
    const std::string App = WriteApplication(Folder, 2);
    PanelSimProcess& Panel =
        StartSimulator({"--erase-ms", "100", "--nak", "1@1x2", "--silent", "3x1", "--verbose"});

    EXPECT_TRUE(RunDownload(App, Examples, *Link, Settings(true), View).Complete)
        << View.Outcome << "\n"
        << Panel.Log();
    EXPECT_TRUE(Panel.WaitExit(5000));
    EXPECT_EQ(BlocksOf(Panel.FinishAndFlash()), BlocksOf(App));
}

TEST_F(DownloadRun, WithoutResetThePanelIsNotRestarted) {
    const std::string App = WriteApplication(Folder, 1);
    PanelSimProcess& Panel = StartSimulator({"--erase-ms", "100"});
    const auto Before = CurrentSequence();

    EXPECT_TRUE(RunDownload(App, Examples, *Link, Settings(false), View).Complete);
    // Two frames: the sequence is back where it was, and no reset ended the session.
    EXPECT_EQ(CurrentSequence().StartByte, Before.StartByte);
    // No reset frame was sent, so the session is still open 300 ms later; closing the link is what
    // ends it and lets the simulator write its flash file.
    EXPECT_FALSE(Panel.WaitExit(300));
    Link->Close();
    EXPECT_TRUE(Panel.WaitExit(5000));
    EXPECT_EQ(BlocksOf(Panel.FinishAndFlash()), BlocksOf(App));
}

TEST_F(DownloadRun, SequenceStateCarriesOverToTheNextDownload) {
    const std::string App = WriteApplication(Folder, 1);
    StartSimulator({"--erase-ms", "100", "--loop"});
    // The sequence state outlives a run, so an earlier download in the same process can leave it
    // switched. This test needs the initial 0x02 start byte and stops otherwise.
    ASSERT_EQ(CurrentSequence().StartByte, 0x02) << "needs the initial sequence state";

    RecordingView First;
    EXPECT_TRUE(RunDownload(App, Examples, *Link, Settings(true), First).Complete);
    // Write, verify and reset: three frames leave the sequence switched.
    EXPECT_EQ(CurrentSequence().StartByte, 0x0E);
    EXPECT_EQ(CurrentSequence().AckByte, 0x18);

    RecordingView Second;
    // The second run starts from the switched state, and its three frames bring the start byte
    // back to 0x02; --loop lets the simulator take this second session.
    EXPECT_TRUE(RunDownload(App, Examples, *Link, Settings(true), Second).Complete)
        << Second.Outcome;
    EXPECT_EQ(CurrentSequence().StartByte, 0x02);
}

TEST_F(DownloadRun, LinkKindFollowsDetectionSettingAndDevice) {
    StartScriptedPanel();
    // Detection on, but the open device is the serial port.
    RunDownload("/nonexistent/app.hex", Examples, *Link, Settings(false, true), View);
    EXPECT_EQ(View.LinkKind, "Downloading on serial COM");
}

struct FileErrorCase {
    const char* Name;
    const char* Application; // "" stands for an empty name
    bool LoadersPresent;
    const char* Missing; // the path named in the message, relative to the loader folder
};

class DownloadFileError : public DownloadRun,
                          public ::testing::WithParamInterface<FileErrorCase> {};

TEST_P(DownloadFileError, FailsBeforeSendingAnything) {
    const FileErrorCase& C = GetParam();
    const TempFolder Empty;
    // Without loaders the run reads from an empty folder, so the preloader is the first file it
    // cannot open.
    const std::string Loaders = C.LoadersPresent ? Examples : Empty.Root();
    ScriptedPanel& Panel = StartScriptedPanel();
    Panel.WakeAnswer = {0x00};

    const DownloadOutcome Outcome =
        RunDownload(C.Application, Loaders, *Link, Settings(true), View);

    EXPECT_EQ(Outcome.Code, 11);
    // With loaders present, the message names the application as given, so an empty name leaves
    // nothing after "Can't open file ". Otherwise it names the missing loader under the loader
    // folder.
    const std::string Named =
        C.LoadersPresent ? std::string(C.Application) : Loaders + "/" + C.Missing;
    EXPECT_EQ(View.Outcome, "Can't open file " + Named);
    EXPECT_EQ(View.Failures, 1);
    EXPECT_EQ(View.Closed, 1);
    // Closing the link and draining the panel collects every byte the run wrote before Received is
    // checked.
    Link->Close();
    Panel.Drain();
    EXPECT_TRUE(Panel.Received.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DownloadFileError,
    ::testing::Values(FileErrorCase{"MissingPreloader", PYXALIS_EXAMPLES "/sample-app.hex", false,
                                    "preload.h86"},
                      FileErrorCase{"MissingApplication", "/nonexistent/app.hex", true, ""},
                      FileErrorCase{"EmptyApplicationName", "", true, ""},
                      FileErrorCase{"MalformedApplication", PYXALIS_EXAMPLES "/demo.sh", true, ""}),
    [](const auto& test) { return std::string(test.param.Name); });

// BytesSent follows from the wake byte, 32 preloader bytes and 1536 loader bytes. Cancelling at
// the preloader report sends nothing, at the loader report 1 + 32 = 33, and at the erase or first
// block 33 + 1536 = 1569, with no application bytes.
struct CancelCase {
    const char* Name;
    const char* CancelAt;  // the report at which Cancel has been pressed
    std::size_t BytesSent; // what reached the panel by then
};

class DownloadCancel : public DownloadRun, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(DownloadCancel, StopsAtTheNextReport) {
    const std::string App = WriteApplication(Folder, 1);
    ScriptedPanel& Panel = StartScriptedPanel();
    Panel.ParseFrames = false;
    Panel.WakeAnswer = {0x00};
    View.CancelAt = GetParam().CancelAt;

    const DownloadOutcome Outcome = RunDownload(App, Examples, *Link, Settings(true), View);

    EXPECT_FALSE(Outcome.Complete);
    // A cancel gives code 0 even though the run is not complete, and the abort text counts as its
    // one failure.
    EXPECT_EQ(Outcome.Code, 0);
    EXPECT_EQ(View.Outcome, "Download aborted by user!");
    EXPECT_EQ(View.Failures, 1);
    Link->Close();
    Panel.Drain();
    EXPECT_EQ(Panel.Received.size(), GetParam().BytesSent);
}

// Wake byte, 32 preloader bytes, 1536 loader bytes.
INSTANTIATE_TEST_SUITE_P(
    Stages, DownloadCancel,
    ::testing::Values(CancelCase{"WhileReadingFiles", "Reading", 0},
                      CancelCase{"AtPreloader", "Transmitting preloader", 0},
                      CancelCase{"AtApplicationLoader", "Transmitting application loader", 33},
                      CancelCase{"AtErase", "Erasing flash memory", 33 + 1536},
                      CancelCase{"AtFirstBlock", "Transmitting application 0", 33 + 1536}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(DownloadRun, CancelAtVerificationLeavesWrittenBlocksUnverified) {
    const std::string App = WriteApplication(Folder, 2);
    PanelSimProcess& Panel = StartSimulator({"--erase-ms", "100"});
    View.CancelAt = "Verifying application";

    const DownloadOutcome Outcome = RunDownload(App, Examples, *Link, Settings(true), View);

    EXPECT_EQ(View.Outcome, "Download aborted by user!");
    EXPECT_EQ(Outcome.Stage, DownloadStage::Application);
    // The verification report is the last one shown, so the cancel took effect before any further
    // report.
    EXPECT_EQ(View.Reports.back().first, "Verifying application");
    // Both blocks were written before the cancel took effect; nothing was verified or reset,
    // so the simulator's session is still open.
    EXPECT_FALSE(Panel.WaitExit(300));
    EXPECT_EQ(BlocksOf(Panel.FinishAndFlash()), BlocksOf(App));
}

} // namespace

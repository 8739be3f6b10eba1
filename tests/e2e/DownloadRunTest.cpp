#include "engine/DownloadRun.h"

#include "engine/FrameExchange.h"
#include "link/CSerial.h"
#include "tests/e2e/RecordingView.h"
#include "tests/support/FileBlocks.h"
#include "tests/support/HexText.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/ScriptedPanel.h"
#include "tests/support/TempFolder.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const std::string Examples = PYXALIS_EXAMPLES;
const std::string SampleApp = Examples + "/sample-app.hex";

DownloadSettings Settings(bool reset, bool detectUsb = false) {
    return {[detectUsb] { return detectUsb; }, [reset] { return reset; }};
}

// What every download run needs: a folder for the application, a panel at the other end of a
// link opened as the engine opens it, and a view that records what the run shows. The link is
// closed before the panel goes, as a PC would.
class DownloadRun : public ::testing::Test {
protected:
    // Writes an application of Blocks blocks of distinct contents from 0x20000; returns its path.
    std::string WriteApplication(int Blocks) const {
        std::vector<std::string> lines{UpperAddressRecord(0x0002)};
        for (int b = 0; b < Blocks; ++b) {
            for (int offset = 0; offset < 256; offset += 16) {
                std::vector<std::uint8_t> data;
                for (int i = 0; i < 16; ++i)
                    data.push_back(static_cast<std::uint8_t>(b * 31 + offset + i));
                lines.push_back(DataRecord(static_cast<unsigned>(b * 256 + offset), data));
            }
        }
        lines.push_back(EndRecord);
        return folder.Write("app.hex", HexFile(lines));
    }

    // Starts the panel simulator with Options and opens the link to it.
    PanelSimProcess& StartSimulator(const std::vector<std::string>& Options) {
        simulator.emplace(Options);
        OpenLink(simulator->Device());
        return *simulator;
    }

    // Starts a scripted panel and opens the link to it.
    ScriptedPanel& StartScriptedPanel() {
        scripted.emplace();
        OpenLink(scripted->DevicePath());
        return *scripted;
    }

    TempFolder folder;
    std::optional<PanelSimProcess> simulator;
    std::optional<ScriptedPanel> scripted;
    std::unique_ptr<CSerial> link;
    RecordingView view;

private:
    void OpenLink(const std::string& Device) {
        link = std::make_unique<CSerial>(1, 115200, 115200, 50, 500, false);
        link->SetComDevice(QString::fromStdString(Device));
        link->Open();
    }
};

TEST_F(DownloadRun, CompleteDownloadLeavesTheImageInFlash) {
    PanelSimProcess& panel = StartSimulator({"--erase-ms", "300"});

    const DownloadOutcome outcome = RunDownload(SampleApp, Examples, *link, Settings(true), view);

    EXPECT_TRUE(outcome.Complete) << outcome.Message.c_str() << panel.Log();
    EXPECT_EQ(outcome.Code, 0);
    EXPECT_EQ(view.Outcome, "Download complete");
    EXPECT_EQ(view.LinkKind, "Downloading on serial COM");
    EXPECT_EQ(view.Failures, 0);
    EXPECT_EQ(view.opened, 1);
    EXPECT_EQ(view.closed, 1);
    // The reset frame ends the simulator's session.
    EXPECT_TRUE(panel.WaitExit(5000));
    EXPECT_EQ(BlocksOf(panel.FinishAndFlash()), BlocksOf(SampleApp));
}

TEST_F(DownloadRun, ReportsEveryStepInOrder) {
    const std::string app = WriteApplication(2);
    StartSimulator({"--erase-ms", "100"});

    EXPECT_TRUE(RunDownload(app, Examples + "/", *link, Settings(false), view).Complete);

    const std::vector<std::pair<std::string, int>> expected{
        {"Reading " + Examples + "/preload.h86", 0},
        {"Reading " + Examples + "/appload.h86", 0},
        {"Reading " + app, 0},
        {"Transmitting preloader", 0},
        {"Transmitting application loader", 2},
        {"Erasing flash memory", 5},
        {"Transmitting application 0", 15},
        {"Transmitting application 50", 55},
        {"Verifying application", 96},
        {"Verifying application", 98}};
    EXPECT_EQ(view.Reports, expected);
    using enum DownloadStep;
    const std::vector<DownloadStep> steps{ReadingFile,   ReadingFile, ReadingFile, SendingPreloader,
                                          SendingLoader, Erasing,     Writing,     Writing,
                                          Verifying,     Verifying};
    EXPECT_EQ(view.Steps, steps);
}

TEST_F(DownloadRun, WaitsForTheEraseAndGoesOnWhenThePanelIsReady) {
    const std::string app = WriteApplication(1);
    StartSimulator({"--erase-ms", "1500"});
    QElapsedTimer sinceErase;
    struct TimingView : RecordingView {
        QElapsedTimer* timer;
        qint64 waited = -1;
        void ShowProgress(DownloadStep Step, const std::string& Text, int Position) override {
            if (Text == "Erasing flash memory")
                timer->start();
            if (Text == "Transmitting application 0")
                waited = timer->elapsed();
            RecordingView::ShowProgress(Step, Text, Position);
        }
    } timing;
    timing.timer = &sinceErase;

    EXPECT_TRUE(RunDownload(app, Examples, *link, Settings(false), timing).Complete);
    // The erase takes 1500 ms; the panel's ready bytes end the wait well before the 2000 ms
    // read and the 400 ms silence would.
    EXPECT_GE(timing.waited, 1400);
    EXPECT_LT(timing.waited, 2300);
}

TEST_F(DownloadRun, PanelThatDoesNotWakeFailsBeforeSendingThePreloader) {
    const std::string app = WriteApplication(1);
    StartSimulator({"--no-wake"});

    const DownloadOutcome outcome = RunDownload(app, Examples, *link, Settings(true), view);

    EXPECT_FALSE(outcome.Complete);
    EXPECT_EQ(outcome.Code, 6);
    EXPECT_EQ(outcome.Stage, DownloadStage::Preloader);
    EXPECT_EQ(view.Outcome, "No response, reset panel and try again");
    EXPECT_EQ(view.Failures, 1);
    EXPECT_EQ(view.closed, 1);
}

struct RefusalCase {
    const char* Name;
    std::vector<std::string> Fault;
    int Code;
    const char* Message;
};

class DownloadRefusal : public DownloadRun, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DownloadRefusal, EndsWithTheMessageOfTheCode) {
    const std::string app = WriteApplication(2);
    std::vector<std::string> options{"--erase-ms", "100"};
    options.insert(options.end(), GetParam().Fault.begin(), GetParam().Fault.end());
    StartSimulator(options);

    const DownloadOutcome outcome = RunDownload(app, Examples, *link, Settings(true), view);

    EXPECT_FALSE(outcome.Complete);
    EXPECT_EQ(outcome.Code, GetParam().Code);
    EXPECT_EQ(outcome.Stage, DownloadStage::Application);
    EXPECT_EQ(view.Outcome, GetParam().Message);
    EXPECT_EQ(view.Failures, 1);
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

TEST_F(DownloadRun, RecoversFromTransientRefusals) {
    const std::string app = WriteApplication(2);
    PanelSimProcess& panel =
        StartSimulator({"--erase-ms", "100", "--nak", "1@1x2", "--silent", "3x1", "--verbose"});

    EXPECT_TRUE(RunDownload(app, Examples, *link, Settings(true), view).Complete)
        << view.Outcome << "\n"
        << panel.Log();
    EXPECT_TRUE(panel.WaitExit(5000));
    EXPECT_EQ(BlocksOf(panel.FinishAndFlash()), BlocksOf(app));
}

TEST_F(DownloadRun, WithoutResetThePanelIsNotRestarted) {
    const std::string app = WriteApplication(1);
    PanelSimProcess& panel = StartSimulator({"--erase-ms", "100"});
    const auto before = CurrentSequence();

    EXPECT_TRUE(RunDownload(app, Examples, *link, Settings(false), view).Complete);
    // Two frames: the sequence is back where it was, and no reset ended the session.
    EXPECT_EQ(CurrentSequence().StartByte, before.StartByte);
    EXPECT_FALSE(panel.WaitExit(300));
    link->Close();
    EXPECT_TRUE(panel.WaitExit(5000));
    EXPECT_EQ(BlocksOf(panel.FinishAndFlash()), BlocksOf(app));
}

TEST_F(DownloadRun, SequenceStateCarriesOverToTheNextDownload) {
    const std::string app = WriteApplication(1);
    StartSimulator({"--erase-ms", "100", "--loop"});
    ASSERT_EQ(CurrentSequence().StartByte, 0x02) << "needs the initial sequence state";

    RecordingView first;
    EXPECT_TRUE(RunDownload(app, Examples, *link, Settings(true), first).Complete);
    // Write, verify and reset: three frames leave the sequence switched.
    EXPECT_EQ(CurrentSequence().StartByte, 0x0E);
    EXPECT_EQ(CurrentSequence().AckByte, 0x18);

    RecordingView second;
    EXPECT_TRUE(RunDownload(app, Examples, *link, Settings(true), second).Complete)
        << second.Outcome;
    EXPECT_EQ(CurrentSequence().StartByte, 0x02);
}

TEST_F(DownloadRun, LinkKindFollowsDetectionSettingAndDevice) {
    StartScriptedPanel();
    // Detection on, but the open device is the serial port.
    RunDownload("/nonexistent/app.hex", Examples, *link, Settings(false, true), view);
    EXPECT_EQ(view.LinkKind, "Downloading on serial COM");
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
    const FileErrorCase& c = GetParam();
    const TempFolder empty;
    const std::string loaders = c.LoadersPresent ? Examples : empty.Root();
    ScriptedPanel& panel = StartScriptedPanel();
    panel.WakeAnswer = {0x00};

    const DownloadOutcome outcome =
        RunDownload(c.Application, loaders, *link, Settings(true), view);

    EXPECT_EQ(outcome.Code, 11);
    const std::string named =
        c.LoadersPresent ? std::string(c.Application) : loaders + "/" + c.Missing;
    EXPECT_EQ(view.Outcome, "Can't open file " + named);
    EXPECT_EQ(view.Failures, 1);
    EXPECT_EQ(view.closed, 1);
    link->Close();
    panel.Drain();
    EXPECT_TRUE(panel.Received.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DownloadFileError,
    ::testing::Values(FileErrorCase{"MissingPreloader", PYXALIS_EXAMPLES "/sample-app.hex", false,
                                    "preload.h86"},
                      FileErrorCase{"MissingApplication", "/nonexistent/app.hex", true, ""},
                      FileErrorCase{"EmptyApplicationName", "", true, ""},
                      FileErrorCase{"MalformedApplication", PYXALIS_EXAMPLES "/demo.sh", true, ""}),
    [](const auto& test) { return std::string(test.param.Name); });

struct CancelCase {
    const char* Name;
    const char* CancelAt;  // the report at which Cancel has been pressed
    std::size_t BytesSent; // what reached the panel by then
};

class DownloadCancel : public DownloadRun, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(DownloadCancel, StopsAtTheNextReport) {
    const std::string app = WriteApplication(1);
    ScriptedPanel& panel = StartScriptedPanel();
    panel.ParseFrames = false;
    panel.WakeAnswer = {0x00};
    view.CancelAt = GetParam().CancelAt;

    const DownloadOutcome outcome = RunDownload(app, Examples, *link, Settings(true), view);

    EXPECT_FALSE(outcome.Complete);
    EXPECT_EQ(outcome.Code, 0);
    EXPECT_EQ(view.Outcome, "Download aborted by user!");
    EXPECT_EQ(view.Failures, 1);
    link->Close();
    panel.Drain();
    EXPECT_EQ(panel.Received.size(), GetParam().BytesSent);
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
    const std::string app = WriteApplication(2);
    PanelSimProcess& panel = StartSimulator({"--erase-ms", "100"});
    view.CancelAt = "Verifying application";

    const DownloadOutcome outcome = RunDownload(app, Examples, *link, Settings(true), view);

    EXPECT_EQ(view.Outcome, "Download aborted by user!");
    EXPECT_EQ(outcome.Stage, DownloadStage::Application);
    EXPECT_EQ(view.Reports.back().first, "Verifying application");
    // Both blocks were written before the cancel took effect; nothing was verified or reset,
    // so the simulator's session is still open.
    EXPECT_FALSE(panel.WaitExit(300));
    EXPECT_EQ(BlocksOf(panel.FinishAndFlash()), BlocksOf(app));
}

} // namespace

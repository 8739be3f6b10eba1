/*
 * Checks that a download stops promptly when the panel simulator is killed partway through. Each
 * case starts the simulator with its options, opens a link at its rate and runs RunDownload with
 * an UnplugView. When the view first sees a report starting with the case's At text, it schedules
 * a SIGKILL AfterMs later. The timer fires only while the Qt event loop runs during an engine
 * wait. The test then checks the time since the kill, the outcome's code, stage, message and link
 * reason, what the view recorded, and that the link ended closed.
 */
#include "engine/DownloadRun.h"
#include "tests/e2e/RecordingView.h"
#include "tests/e2e/TestApplication.h"
#include "tests/support/Examples.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestLink.h"

#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

// The device goes away in the middle of a download, as when the USB adapter is pulled out: the
// simulator is killed, so its end of the pseudo-terminal closes and the link's side hangs up. The
// download must end at once with the stage's message and the link's reason, and start nothing
// more.

namespace {

struct VanishCase {
    const char* Name;
    std::vector<std::string> SimOptions;
    // Used only for the link; a case that changes the rate also passes it to the simulator in
    // SimOptions, as the 9600 case does.
    unsigned Rate;
    const char* At;      // the report at which the device is pulled out...
    int AfterMs;         // ...this long after it
    DownloadStage Stage; // where the download stops
    const char* Message;
};

void PrintTo(const VanishCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Pulls the device out once the first report that starts with At comes, AfterMs later, while the
// engine waits; remembers when.
class UnplugView : public RecordingView {
public:
    // Keeps references to the panel and the case, not copies.
    UnplugView(PanelSimProcess& Panel, const VanishCase& Case) : Panel(Panel), Plan(Case) {}

    void ShowProgress(DownloadStep Step, const std::string& Text, int Position) override {
        RecordingView::ShowProgress(Step, Text, Position);
        // Only the first matching report schedules a kill; Scheduled stays set whether or not the
        // kill happens.
        if (Scheduled || Text.rfind(Plan.At, 0) != 0)
            return;
        Scheduled = true;
        // A single-shot Qt timer runs only from the event loop, so the kill lands while the engine
        // waits, never inside this callback.
        QTimer::singleShot(Plan.AfterMs, [this] {
            Panel.Signal(SIGKILL);
            // Timing starts right after the signal, and ReportsBefore marks where the reports made
            // after the unplug begin.
            SinceUnplug.start();
            ReportsBefore = Reports.size();
        });
    }

    PanelSimProcess& Panel;
    const VanishCase& Plan;
    bool Scheduled = false;
    QElapsedTimer SinceUnplug;
    std::size_t ReportsBefore = 0;
};

class VanishedDevice : public ::testing::TestWithParam<VanishCase> {};

TEST_P(VanishedDevice, EndsTheDownloadAtOnceWithTheStagesMessageAndTheReason) {
    const VanishCase& C = GetParam();
    const TempFolder Folder;
    const std::string App = WriteApplication(Folder, 4);
    PanelSimProcess Panel(C.SimOptions);
    const auto Link = OpenLinkOn(Panel.Device(), C.Rate);
    UnplugView View(Panel, C);
    const DownloadSettings Settings{[] { return false; }, [] { return true; }};

    const DownloadOutcome Outcome = RunDownload(App, Examples, *Link, Settings, View);

    // If the download ended before the timer fired, SinceUnplug was never started and the checks
    // below would mean nothing.
    ASSERT_TRUE(View.SinceUnplug.isValid())
        << "ended before the device was pulled out: " << Outcome.Message;
    // The protocol's own time-outs would take 5.5 s and more from here.
    EXPECT_LT(View.SinceUnplug.elapsed(), 2000);
    EXPECT_FALSE(Outcome.Complete);
    // Code 6 in every case, the same code the application stage gives for an unanswered frame.
    EXPECT_EQ(Outcome.Code, 6);
    EXPECT_EQ(Outcome.Stage, C.Stage);
    EXPECT_EQ(Outcome.Message, C.Message);
    EXPECT_EQ(View.Outcome, C.Message);
    // The reason names the device path the simulator printed.
    EXPECT_EQ(Outcome.LinkFailure, "the device was disconnected (" + Panel.Device() + " hung up)");
    // The failure is announced once in total.
    EXPECT_EQ(View.Failures, 1);
    // Nothing started after the stage that lost the device.
    for (std::size_t I = View.ReportsBefore; I < View.Steps.size(); ++I) {
        // Writing and Verifying reports after the kill are allowed only when the Application stage
        // lost the device, since they belong to that stage.
        const bool LaterStage =
            C.Stage != DownloadStage::Application &&
            (View.Steps[I] == DownloadStep::Writing || View.Steps[I] == DownloadStep::Verifying);
        EXPECT_FALSE(LaterStage) << View.Reports[I].first;
    }
    // The hang-up leaves the link closed.
    EXPECT_FALSE(Link->IsOpen());
}

// Shared by the cases that end in the loader stage and in the application stage.
constexpr char LoaderTimeout[] = "Receive timeout when transmitting application loader";
// At 115200 bit/s the loader's 1536 bytes take about 1536*10/115200 = 133 ms. A kill 600 ms after
// the erase report therefore falls inside the 1500 ms erase. At 9600 bit/s a kill 500 ms after
// that report falls while the loader is still on the line.
constexpr char FrameTimeout[] = "Receive timeout when transmitting application";

// Four blocks: frames 1 to 4 write, 5 to 8 verify, 9 resets.
INSTANTIATE_TEST_SUITE_P(Stages, VanishedDevice,
                         ::testing::Values(VanishCase{"WhileWaitingForTheWakeAnswer",
                                                      {"--no-wake"},
                                                      115200,
                                                      "Transmitting preloader",
                                                      100,
                                                      DownloadStage::Preloader,
                                                      "No response, reset panel and try again"},
                                           VanishCase{"AfterTheWakeAnswer",
                                                      {"--erase-ms", "1500"},
                                                      115200,
                                                      "Transmitting application loader",
                                                      0,
                                                      DownloadStage::ApplicationLoader,
                                                      LoaderTimeout},
                                           // 1536 bytes are 1.6 s on the line at 9600 bit/s.
                                           VanishCase{"WhileTheLoaderIsOnTheLine",
                                                      {"--baud", "9600", "--erase-ms", "1500"},
                                                      9600,
                                                      "Erasing flash memory",
                                                      500,
                                                      DownloadStage::ApplicationLoader,
                                                      LoaderTimeout},
                                           VanishCase{"DuringTheEraseWait",
                                                      {"--erase-ms", "1500"},
                                                      115200,
                                                      "Erasing flash memory",
                                                      600,
                                                      DownloadStage::ApplicationLoader,
                                                      LoaderTimeout},
                                           VanishCase{"BeforeAFramesReply",
                                                      {"--erase-ms", "100", "--silent", "1"},
                                                      115200,
                                                      "Transmitting application 0",
                                                      300,
                                                      DownloadStage::Application,
                                                      FrameTimeout},
                                           VanishCase{"MidApplication",
                                                      {"--erase-ms", "100"},
                                                      115200,
                                                      "Transmitting application 50",
                                                      0,
                                                      DownloadStage::Application,
                                                      FrameTimeout},
                                           VanishCase{"DuringVerification",
                                                      {"--erase-ms", "100", "--stop-after", "4"},
                                                      115200,
                                                      "Verifying application",
                                                      300,
                                                      DownloadStage::Application,
                                                      FrameTimeout}),
                         [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace

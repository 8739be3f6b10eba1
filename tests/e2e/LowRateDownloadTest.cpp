#include "engine/DownloadRun.h"
#include "engine/FrameExchange.h"
#include "tests/e2e/RecordingView.h"
#include "tests/e2e/TestApplication.h"
#include "tests/support/Examples.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestLink.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Wake-up byte, preloader and application loader: what goes out before the first frame.
constexpr std::size_t BootBytes = 1 + 32 + 1536;
constexpr int Blocks = 4;

// The frames in the bytes a download sent after the boot stages, each as start byte and
// payload.
std::vector<std::vector<std::uint8_t>> FramesIn(const std::vector<std::uint8_t>& Sent) {
    std::vector<std::vector<std::uint8_t>> Frames;
    std::size_t At = BootBytes;
    while (At + 2 < Sent.size()) {
        const int Length = CommandPayloadLength(Sent[At + 1]);
        if (Length < 0 || At + static_cast<std::size_t>(Length) + 2 > Sent.size())
            break;
        Frames.emplace_back(Sent.begin() + static_cast<std::ptrdiff_t>(At),
                            Sent.begin() + static_cast<std::ptrdiff_t>(At) + Length + 1);
        At += static_cast<std::size_t>(Length) + 2;
    }
    return Frames;
}

struct LowRateCase {
    const char* Name;
    unsigned Baud;
    const char* WhileErasing;
};

void PrintTo(const LowRateCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class LowRateDownload : public ::testing::TestWithParam<LowRateCase> {};

// At these rates the loader is on the line for 1.6 s and 0.8 s. A panel that erases for 1.5 s
// is ready only after both, and a panel that drops what comes during the erase loses any frame
// sent before its ready bytes; a panel that keeps it answers it late.
TEST_P(LowRateDownload, FirstFrameLeavesAfterTheReadyBytesAndNoFrameIsSentTwice) {
    const LowRateCase& C = GetParam();
    const TempFolder Folder;
    const std::string App = WriteApplication(Folder, Blocks);
    PanelSimProcess Panel({"--baud", std::to_string(C.Baud), "--erase-ms", "1500",
                           "--while-erasing", C.WhileErasing});
    const auto Link = LinkOn(Panel.Device(), C.Baud);
    std::vector<std::uint8_t> SentBytes;
    std::vector<std::uint8_t> ReceivedBeforeFirstFrame;
    Link->SetTap([&](bool Sent, const std::uint8_t* Data, int Count, auto) {
        if (Sent)
            SentBytes.insert(SentBytes.end(), Data, Data + Count);
        else if (SentBytes.size() <= BootBytes)
            ReceivedBeforeFirstFrame.insert(ReceivedBeforeFirstFrame.end(), Data, Data + Count);
    });
    Link->Open();
    RecordingView View;

    const DownloadOutcome Outcome =
        RunDownload(App, Examples, *Link, {[] { return false; }, [] { return true; }}, View);

    EXPECT_TRUE(Outcome.Complete) << Outcome.Message << "\n" << Panel.Log();
    // The wake-up's answer, then the erase's end and the ready byte, and only then a frame.
    EXPECT_EQ(ReceivedBeforeFirstFrame, (std::vector<std::uint8_t>{0x00, 0x45, 0x06}));
    // Each block written and verified once, then the reset: no attempt repeated.
    const auto Frames = FramesIn(SentBytes);
    EXPECT_EQ(Frames.size(), std::size_t{2 * Blocks + 1});
    int Repeated = 0;
    for (std::size_t I = 1; I < Frames.size(); ++I)
        Repeated += Frames[I] == Frames[I - 1] ? 1 : 0;
    EXPECT_EQ(Repeated, 0) << "attempts that repeat the frame before them";

    ASSERT_TRUE(Panel.WaitExit(5000));
    const std::string Log = Panel.Log();
    EXPECT_NE(Log.find(" 0 retransmissions, 0 refused, "), std::string::npos) << Log;
    EXPECT_NE(Log.find(", 0 bytes arrived while erasing"), std::string::npos) << Log;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, LowRateDownload,
    ::testing::Values(LowRateCase{"At9600PanelDropsWhileErasing", 9600, "drop"},
                      LowRateCase{"At9600PanelKeepsWhileErasing", 9600, "keep"},
                      LowRateCase{"At19200PanelDropsWhileErasing", 19200, "drop"},
                      LowRateCase{"At19200PanelKeepsWhileErasing", 19200, "keep"}),
    [](const auto& test) { return std::string(test.param.Name); });

} // namespace

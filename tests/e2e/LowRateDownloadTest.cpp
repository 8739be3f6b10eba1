#include "engine/DownloadRun.h"
#include "engine/FrameExchange.h"
#include "link/CSerial.h"
#include "tests/e2e/RecordingView.h"
#include "tests/support/HexText.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string Examples = PYXALIS_EXAMPLES;

// Wake-up byte, preloader and application loader: what goes out before the first frame.
constexpr std::size_t BootBytes = 1 + 32 + 1536;
constexpr int Blocks = 4;

// An application of Blocks blocks of distinct contents.
std::string WriteApplication(const TempFolder& Folder) {
    std::vector<std::string> lines{UpperAddressRecord(0x0003)};
    for (int b = 0; b < Blocks; ++b) {
        for (int offset = 0; offset < 256; offset += 16) {
            std::vector<std::uint8_t> data;
            for (int i = 0; i < 16; ++i)
                data.push_back(static_cast<std::uint8_t>((offset + i) * 7 + b * 13));
            lines.push_back(DataRecord(static_cast<unsigned>(b * 256 + offset), data));
        }
    }
    lines.push_back(EndRecord);
    return Folder.Write("app.hex", HexFile(lines));
}

// The frames in the bytes a download sent after the boot stages, each as start byte and
// payload.
std::vector<std::vector<std::uint8_t>> FramesIn(const std::vector<std::uint8_t>& Sent) {
    std::vector<std::vector<std::uint8_t>> frames;
    std::size_t at = BootBytes;
    while (at + 2 < Sent.size()) {
        const int length = CommandPayloadLength(Sent[at + 1]);
        if (length < 0 || at + static_cast<std::size_t>(length) + 2 > Sent.size())
            break;
        frames.emplace_back(Sent.begin() + static_cast<std::ptrdiff_t>(at),
                            Sent.begin() + static_cast<std::ptrdiff_t>(at) + length + 1);
        at += static_cast<std::size_t>(length) + 2;
    }
    return frames;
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
    const LowRateCase& c = GetParam();
    const TempFolder folder;
    const std::string app = WriteApplication(folder);
    PanelSimProcess panel({"--baud", std::to_string(c.Baud), "--erase-ms", "1500",
                           "--while-erasing", c.WhileErasing});
    CSerial link(1, c.Baud, c.Baud, 50, 500, false);
    link.SetComDevice(QString::fromStdString(panel.Device()));
    std::vector<std::uint8_t> sent;
    std::vector<std::uint8_t> receivedBeforeFirstFrame;
    link.SetTap([&](bool Sent, const std::uint8_t* Data, int Count, auto) {
        if (Sent)
            sent.insert(sent.end(), Data, Data + Count);
        else if (sent.size() <= BootBytes)
            receivedBeforeFirstFrame.insert(receivedBeforeFirstFrame.end(), Data, Data + Count);
    });
    link.Open();
    RecordingView view;

    const DownloadOutcome outcome =
        RunDownload(app, Examples, link, {[] { return false; }, [] { return true; }}, view);

    EXPECT_TRUE(outcome.Complete) << outcome.Message << "\n" << panel.Log();
    // The wake-up's answer, then the erase's end and the ready byte, and only then a frame.
    EXPECT_EQ(receivedBeforeFirstFrame, (std::vector<std::uint8_t>{0x00, 0x45, 0x06}));
    // Each block written and verified once, then the reset: no attempt repeated.
    const auto frames = FramesIn(sent);
    EXPECT_EQ(frames.size(), std::size_t{2 * Blocks + 1});
    int repeated = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        repeated += frames[i] == frames[i - 1] ? 1 : 0;
    EXPECT_EQ(repeated, 0) << "attempts that repeat the frame before them";

    ASSERT_TRUE(panel.WaitExit(5000));
    const std::string log = panel.Log();
    EXPECT_NE(log.find(" 0 retransmissions, 0 refused, "), std::string::npos) << log;
    EXPECT_NE(log.find(", 0 bytes arrived while erasing"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, LowRateDownload,
    ::testing::Values(LowRateCase{"At9600PanelDropsWhileErasing", 9600, "drop"},
                      LowRateCase{"At9600PanelKeepsWhileErasing", 9600, "keep"},
                      LowRateCase{"At19200PanelDropsWhileErasing", 19200, "drop"},
                      LowRateCase{"At19200PanelKeepsWhileErasing", 19200, "keep"}),
    [](const auto& test) { return std::string(test.param.Name); });

} // namespace

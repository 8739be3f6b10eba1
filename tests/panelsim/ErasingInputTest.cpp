#include "tests/panelsim/BootedPanel.h"
#include "tests/panelsim/PanelClient.h"
#include "tests/support/PanelSimProcess.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int EraseMs = 300;

struct ErasingCase {
    const char* Name;
    std::vector<std::string> Mode; // the option, none for the default
    // What the panel sends after a frame that came in while it erased.
    Bytes Answers;
    // The block is in flash without being sent again.
    bool Written;
    const char* LogText;
};

void PrintTo(const ErasingCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ErasingInput : public ::testing::TestWithParam<ErasingCase> {};

TEST_P(ErasingInput, FrameSentBeforeTheReadyBytesIsDroppedOrAnsweredLate) {
    const ErasingCase& c = GetParam();
    TempFolder folder;
    const std::string flash = folder.Path("flash.hex");
    std::vector<std::string> options{"--erase-ms", std::to_string(EraseMs), "--flash-out", flash};
    options.insert(options.end(), c.Mode.begin(), c.Mode.end());
    PanelSimProcess sim(options);
    PanelClient client(sim.Device());
    client.Write({0x00});
    ASSERT_EQ(client.ReadByte(450), std::optional<std::uint8_t>(0x00));
    client.Write(Bytes(32, 0x5A));
    for (int block = 0; block < 6; ++block)
        client.Write(Bytes(256, static_cast<std::uint8_t>(block)));
    // A PC that does not wait for the ready bytes.
    const Block data = TestBlock(21);
    const Clock::time_point sent = Clock::now();
    client.Write(Frame(0x02, WritePayload(0x1200, data)));

    EXPECT_EQ(client.ReadUntilQuiet(EraseMs + 600), c.Answers);
    EXPECT_GE(MillisecondsSince(sent), EraseMs);
    if (!c.Written) {
        // The panel took nothing of it and is ready for it now.
        EXPECT_EQ(client.Exchange(0x02, WritePayload(0x1200, data)), Bytes{0x06});
    }
    client.Close();
    ASSERT_EQ(sim.WaitExit(3000), std::optional<int>(0)) << sim.Log();
    EXPECT_EQ(ReadFlashFile(flash), (std::map<std::uint32_t, Block>{{0x1200, data}}));
    const std::string log = sim.Log();
    EXPECT_NE(log.find(c.LogText), std::string::npos) << log;
    // Start byte, 260 payload bytes, end byte.
    EXPECT_NE(log.find(", 262 bytes arrived while erasing"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    PanelBoot, ErasingInput,
    ::testing::Values(
        ErasingCase{"DefaultDrops", {}, {0x45, 0x06}, false, "bytes arrive while erasing: dropped"},
        ErasingCase{"Drop",
                    {"--while-erasing", "drop"},
                    {0x45, 0x06},
                    false,
                    "bytes arrive while erasing: dropped"},
        // The ready bytes first, then the answer to the frame it held.
        ErasingCase{"Keep",
                    {"--while-erasing=keep"},
                    {0x45, 0x06, 0x06},
                    true,
                    "bytes arrive while erasing: kept until the erase has ended"}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(PanelBoot, PcThatWaitsForTheReadyBytesLosesNothingWhileErasing) {
    TempFolder folder;
    PanelSimProcess sim({"--erase-ms", "50", "--flash-out", folder.Path("flash.hex")});
    PanelClient client(sim.Device());
    client.Boot(50);
    EXPECT_EQ(client.Exchange(0x02, ResetPayload()), Bytes{0x06});
    ASSERT_EQ(sim.WaitExit(3000), std::optional<int>(0)) << sim.Log();
    EXPECT_NE(sim.Log().find(", 0 bytes arrived while erasing"), std::string::npos) << sim.Log();
}

TEST(PanelOptions, HelpNamesTheErasingModesAndTheDefault) {
    const ChildResult run = RunPanelSim({"--help"});
    EXPECT_EQ(run.Status, 0);
    for (const char* text : {"--while-erasing drop|keep", "The default is drop"})
        EXPECT_NE(run.Out.find(text), std::string::npos) << text;
}

TEST(PanelOptions, ErasingModeIsDropOrKeep) {
    for (const char* mode : {"", "Drop", "lose", "keep,drop"}) {
        SCOPED_TRACE(mode);
        const ChildResult run = RunPanelSim({"--while-erasing", mode});
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find("bad value"), std::string::npos) << run.Err;
    }
}

} // namespace

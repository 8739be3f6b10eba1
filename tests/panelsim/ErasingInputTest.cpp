/*
 * Tests what the panel simulator does with a frame a PC sends before the ready bytes. In drop
 * mode, the default, the frame is thrown away and must be sent again. In keep mode it is held and
 * answered after the ready bytes. Each case boots by hand, writes the frame straight after the
 * last loader block, then checks the answers, the flash file left at exit and the log. The help
 * text and the rejection of bad --while-erasing values are checked too.
 */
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

// Long enough that a frame written right after the loader blocks surely arrives during the erase.
constexpr int EraseMs = 300;

// Mode is appended to the options; Answers are all bytes read until the line goes quiet.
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

// Wake-up, 32 preloader bytes and six 256-byte blocks, as BootTest sends, start the erase.
TEST_P(ErasingInput, FrameSentBeforeTheReadyBytesIsDroppedOrAnsweredLate) {
    const ErasingCase& C = GetParam();
    TempFolder Folder;
    const std::string Flash = Folder.Path("flash.hex");
    std::vector<std::string> Options{"--erase-ms", std::to_string(EraseMs), "--flash-out", Flash};
    Options.insert(Options.end(), C.Mode.begin(), C.Mode.end());
    PanelSimProcess Sim(Options);
    PanelClient Client(Sim.Device());
    Client.Write({0x00});
    ASSERT_EQ(Client.ReadByte(450), std::optional<std::uint8_t>(0x00));
    Client.Write(Bytes(32, 0x5A));
    for (int Block = 0; Block < 6; ++Block)
        Client.Write(Bytes(256, static_cast<std::uint8_t>(Block)));
    // A PC that does not wait for the ready bytes.
    const Block Data = TestBlock(21);
    // Taken before the frame goes out, so the answers can only end at least EraseMs later.
    const Clock::time_point Sent = Clock::now();
    Client.Write(Frame(0x02, WritePayload(0x1200, Data)));

    // Allows for the whole erase plus 600 ms for the answers.
    EXPECT_EQ(Client.ReadUntilQuiet(EraseMs + 600), C.Answers);
    EXPECT_GE(MillisecondsSince(Sent), EraseMs);
    if (!C.Written) {
        // The panel took nothing of it and is ready for it now.
        EXPECT_EQ(Client.Exchange(0x02, WritePayload(0x1200, Data)), Bytes{0x06});
    }
    Client.Close();
    ASSERT_EQ(Sim.WaitExit(3000), std::optional<int>(0)) << Sim.Log();
    // Both modes end with exactly the one block in flash: the kept frame is carried out after the
    // erase, and the dropped frame is sent again at the Exchange above.
    EXPECT_EQ(ReadFlashFile(Flash), (std::map<std::uint32_t, Block>{{0x1200, Data}}));
    const std::string Log = Sim.Log();
    EXPECT_NE(Log.find(C.LogText), std::string::npos) << Log;
    // Start byte, 260 payload bytes, end byte.
    EXPECT_NE(Log.find(", 262 bytes arrived while erasing"), std::string::npos) << Log;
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

// This client waits for the ready bytes before its frame, so the log counts 0 bytes while erasing,
// and the reset frame ends the simulator with status 0.
TEST(PanelBoot, PcThatWaitsForTheReadyBytesLosesNothingWhileErasing) {
    TempFolder Folder;
    PanelSimProcess Sim({"--erase-ms", "50", "--flash-out", Folder.Path("flash.hex")});
    PanelClient Client(Sim.Device());
    Client.Boot(50);
    EXPECT_EQ(Client.Exchange(0x02, ResetPayload()), Bytes{0x06});
    ASSERT_EQ(Sim.WaitExit(3000), std::optional<int>(0)) << Sim.Log();
    EXPECT_NE(Sim.Log().find(", 0 bytes arrived while erasing"), std::string::npos) << Sim.Log();
}

TEST(PanelOptions, HelpNamesTheErasingModesAndTheDefault) {
    const ChildResult Run = RunPanelSim({"--help"});
    EXPECT_EQ(Run.Status, 0);
    for (const char* Text : {"--while-erasing drop|keep", "The default is drop"})
        EXPECT_NE(Run.Out.find(Text), std::string::npos) << Text;
}

TEST(PanelOptions, ErasingModeIsDropOrKeep) {
    // Each value is refused with status 2: an empty string, a capitalised Drop, an unknown word
    // and a list.
    for (const char* Mode : {"", "Drop", "lose", "keep,drop"}) {
        SCOPED_TRACE(Mode);
        const ChildResult Run = RunPanelSim({"--while-erasing", Mode});
        EXPECT_EQ(Run.Status, 2);
        EXPECT_NE(Run.Err.find("bad value"), std::string::npos) << Run.Err;
    }
}

} // namespace

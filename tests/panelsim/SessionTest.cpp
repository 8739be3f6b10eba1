#include "tests/panelsim/BootedPanel.h"
#include "tests/panelsim/PanelClient.h"
#include "tests/support/PanelSimProcess.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

TEST(PanelSession, HangUpAfterTalkingEndsTheSessionAndWritesTheFlash) {
    BootedPanel panel;
    const Block data = TestBlock(9);
    ASSERT_EQ(panel.Client.Exchange(0x02, WritePayload(0x7700, data)), Bytes{0x06});
    panel.Client.Close();
    ASSERT_EQ(panel.Sim.WaitExit(3000), std::optional<int>(0)) << panel.Sim.Log();
    EXPECT_EQ(ReadFlashFile(panel.Sim.FlashFile()),
              (std::map<std::uint32_t, Block>{{0x7700, data}}));
}

TEST(PanelSession, OpeningAndClosingWithoutTalkingKeepsWaiting) {
    PanelSimProcess sim({"--erase-ms", "50"});
    PanelClient(sim.Device()).Close();
    EXPECT_EQ(sim.WaitExit(500), std::nullopt);
    // Nobody holds the device now; a client that comes later is served.
    PanelClient client(sim.Device());
    client.Boot(50);
    EXPECT_EQ(client.Exchange(0x02, ResetPayload()), Bytes{0x06});
    EXPECT_EQ(sim.WaitExit(3000), std::optional<int>(0)) << sim.Log();
}

TEST(PanelSession, StopSignalsEndGracefullyAndWriteTheFlash) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        BootedPanel panel;
        const Block data = TestBlock(10);
        ASSERT_EQ(panel.Client.Exchange(0x02, WritePayload(0xABCD00, data)), Bytes{0x06});
        panel.Sim.Signal(signal);
        ASSERT_EQ(panel.Sim.WaitExit(3000), std::optional<int>(0)) << panel.Sim.Log();
        EXPECT_EQ(ReadFlashFile(panel.Sim.FlashFile()),
                  (std::map<std::uint32_t, Block>{{0xABCD00, data}}));
    }
}

TEST(PanelSession, LoopServesOneDownloadAfterAnother) {
    PanelSimProcess sim({"--loop", "--erase-ms", "50"});
    const Block first = TestBlock(11);
    const Block second = TestBlock(12);
    {
        // Ends with the reset frame; the PC then closes the device.
        PanelClient client(sim.Device());
        client.Boot(50);
        EXPECT_EQ(client.Exchange(0x02, WritePayload(0x1000, first)), Bytes{0x06});
        EXPECT_EQ(client.Exchange(0x0E, ResetPayload()), Bytes{0x18});
    }
    {
        // The PC's sequence went on: this download starts with 0x0E. It ends with a hang-up.
        PanelClient client(sim.Device());
        client.Boot(50);
        EXPECT_EQ(client.Exchange(0x0E, WritePayload(0x2000, second)), Bytes{0x18});
        EXPECT_EQ(client.Exchange(0x02, VerifyPayload(0x2000, second)), Bytes{0x06});
    }
    EXPECT_EQ(sim.WaitExit(500), std::nullopt) << "a looping simulator ended by itself";
    {
        // A third download on a device that the second left behind.
        PanelClient client(sim.Device());
        client.Boot(50);
        EXPECT_EQ(client.Exchange(0x02, WritePayload(0x2000, second)), Bytes{0x06});
    }
    sim.Signal(SIGTERM);
    ASSERT_EQ(sim.WaitExit(3000), std::optional<int>(0)) << sim.Log();
    // Each download erased the flash: only the last one's block is in it.
    EXPECT_EQ(ReadFlashFile(sim.FlashFile()), (std::map<std::uint32_t, Block>{{0x2000, second}}));
}

TEST(PanelSession, LinkPointsAtTheDeviceUntilTheEnd) {
    TempFolder folder;
    const std::string link = folder.Path("panel");
    fs::create_symlink("/nonexistent", link); // an old link is replaced
    {
        PanelSimProcess sim({"--link", link});
        EXPECT_EQ(fs::read_symlink(link), fs::path(sim.Device()));
        PanelClient client(link);
        client.Write({0x00});
        EXPECT_EQ(client.ReadByte(450), std::optional<std::uint8_t>(0x00));
        sim.Signal(SIGTERM);
        ASSERT_EQ(sim.WaitExit(3000), std::optional<int>(0)) << sim.Log();
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(PanelSession, LinkNeverReplacesAnythingButALink) {
    TempFolder folder;
    const std::string path = folder.Path("important");
    std::ofstream(path) << "keep me";
    const ChildResult run = RunPanelSim({"--link", path});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("not a symbolic link"), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

TEST(PanelSession, FlashFileThatCannotBeWrittenFailsTheRun) {
    PanelSimProcess sim({"--erase-ms", "50", "--flash-out", "/nonexistent/folder/flash.hex"});
    PanelClient client(sim.Device());
    client.Boot(50);
    EXPECT_EQ(client.Exchange(0x02, ResetPayload()), Bytes{0x06});
    EXPECT_EQ(sim.WaitExit(3000), std::optional<int>(1)) << sim.Log();
}

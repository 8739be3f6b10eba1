/*
 * Checks how a simulator run ends and what it leaves behind, talking to it through PanelClient.
 * Hanging up after a session, a stop signal, or a reset frame ends the run and writes the flash
 * file. A device that is opened and closed before any traffic leaves the simulator waiting. With
 * --loop the same device serves several downloads in turn, each one erasing the flash. The --link
 * option and an unwritable flash file are judged by exit status and by what is left on disk.
 */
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
    BootedPanel Panel;
    const Block Data = TestBlock(9);
    ASSERT_EQ(Panel.Client.Exchange(0x02, WritePayload(0x7700, Data)), Bytes{0x06});
    // Closing the device is the hang-up that ends the session.
    Panel.Client.Close();
    ASSERT_EQ(Panel.Sim.WaitExit(3000), std::optional<int>(0)) << Panel.Sim.Log();
    EXPECT_EQ(ReadFlashFile(Panel.Sim.FlashFile()),
              (std::map<std::uint32_t, Block>{{0x7700, Data}}));
}

TEST(PanelSession, OpeningAndClosingWithoutTalkingKeepsWaiting) {
    PanelSimProcess Sim({"--erase-ms", "50"});
    // A temporary client is opened and closed at once, without sending a byte.
    PanelClient(Sim.Device()).Close();
    // nullopt after 500 ms means the simulator is still running.
    EXPECT_EQ(Sim.WaitExit(500), std::nullopt);
    // Nobody holds the device now; a client that comes later is served.
    PanelClient Client(Sim.Device());
    Client.Boot(50);
    // The reset frame is acknowledged, and the simulator then ends on its own with status 0.
    EXPECT_EQ(Client.Exchange(0x02, ResetPayload()), Bytes{0x06});
    EXPECT_EQ(Sim.WaitExit(3000), std::optional<int>(0)) << Sim.Log();
}

TEST(PanelSession, StopSignalsEndGracefullyAndWriteTheFlash) {
    // Both signals must end the run with status 0 rather than 128 plus the signal, and must still
    // write the flash.
    for (const int Signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(Signal);
        BootedPanel Panel;
        const Block Data = TestBlock(10);
        ASSERT_EQ(Panel.Client.Exchange(0x02, WritePayload(0xABCD00, Data)), Bytes{0x06});
        Panel.Sim.Signal(Signal);
        ASSERT_EQ(Panel.Sim.WaitExit(3000), std::optional<int>(0)) << Panel.Sim.Log();
        EXPECT_EQ(ReadFlashFile(Panel.Sim.FlashFile()),
                  (std::map<std::uint32_t, Block>{{0xABCD00, Data}}));
    }
}

TEST(PanelSession, LoopServesOneDownloadAfterAnother) {
    PanelSimProcess Sim({"--loop", "--erase-ms", "50"});
    const Block First = TestBlock(11);
    const Block Second = TestBlock(12);
    {
        // Ends with the reset frame; the PC then closes the device.
        PanelClient Client(Sim.Device());
        Client.Boot(50);
        EXPECT_EQ(Client.Exchange(0x02, WritePayload(0x1000, First)), Bytes{0x06});
        // In these sessions, frames starting with 0x0E are answered 0x18 and frames starting with
        // 0x02 are answered 0x06.
        EXPECT_EQ(Client.Exchange(0x0E, ResetPayload()), Bytes{0x18});
    }
    {
        // The PC's sequence went on: this download starts with 0x0E. It ends with a hang-up.
        PanelClient Client(Sim.Device());
        Client.Boot(50);
        EXPECT_EQ(Client.Exchange(0x0E, WritePayload(0x2000, Second)), Bytes{0x18});
        EXPECT_EQ(Client.Exchange(0x02, VerifyPayload(0x2000, Second)), Bytes{0x06});
    }
    // Between downloads a looping simulator keeps running. Only the signal below ends it.
    EXPECT_EQ(Sim.WaitExit(500), std::nullopt) << "a looping simulator ended by itself";
    {
        // A third download on a device that the second left behind.
        PanelClient Client(Sim.Device());
        // The previous session ended on a hang-up, yet a fresh boot on the same device is still
        // served.
        Client.Boot(50);
        EXPECT_EQ(Client.Exchange(0x02, WritePayload(0x2000, Second)), Bytes{0x06});
    }
    Sim.Signal(SIGTERM);
    ASSERT_EQ(Sim.WaitExit(3000), std::optional<int>(0)) << Sim.Log();
    // Each download erased the flash: only the last one's block is in it.
    EXPECT_EQ(ReadFlashFile(Sim.FlashFile()), (std::map<std::uint32_t, Block>{{0x2000, Second}}));
}

TEST(PanelSession, LinkPointsAtTheDeviceUntilTheEnd) {
    TempFolder Folder;
    const std::string Link = Folder.Path("panel");
    fs::create_symlink("/nonexistent", Link); // an old link is replaced
    {
        PanelSimProcess Sim({"--link", Link});
        // The link must point at exactly the device path that the simulator printed.
        EXPECT_EQ(fs::read_symlink(Link), fs::path(Sim.Device()));
        PanelClient Client(Link);
        Client.Write({0x00});
        // A wake-up byte echoed through the link proves that it reaches the simulator's device.
        EXPECT_EQ(Client.ReadByte(450), std::optional<std::uint8_t>(0x00));
        Sim.Signal(SIGTERM);
        ASSERT_EQ(Sim.WaitExit(3000), std::optional<int>(0)) << Sim.Log();
    }
    // symlink_status looks at the link itself, not its target, so a dangling link would still
    // count. The link must be gone after the exit.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Link)));
}

TEST(PanelSession, LinkNeverReplacesAnythingButALink) {
    TempFolder Folder;
    const std::string Path = Folder.Path("important");
    std::ofstream(Path) << "keep me";
    const ChildResult Run = RunPanelSim({"--link", Path});
    // A path that is not a link is a runtime failure with status 1, not a usage error with status
    // 2.
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_NE(Run.Err.find("not a symbolic link"), std::string::npos) << Run.Err;
    // The existing file must still be a regular file afterwards.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path)));
}

TEST(PanelSession, FlashFileThatCannotBeWrittenFailsTheRun) {
    PanelSimProcess Sim({"--erase-ms", "50", "--flash-out", "/nonexistent/folder/flash.hex"});
    PanelClient Client(Sim.Device());
    Client.Boot(50);
    EXPECT_EQ(Client.Exchange(0x02, ResetPayload()), Bytes{0x06});
    // The session itself succeeds. Only writing the flash file at the end fails, and that makes
    // the exit status 1.
    EXPECT_EQ(Sim.WaitExit(3000), std::optional<int>(1)) << Sim.Log();
}

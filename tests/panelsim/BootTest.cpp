#include "tests/panelsim/BootedPanel.h"
#include "tests/panelsim/PanelClient.h"
#include "tests/support/PanelSimProcess.h"

#include <chrono>
#include <gtest/gtest.h>

TEST(PanelBoot, AnswersWakeTakesLoadersAndIsReadyAfterTheEraseTime) {
    PanelSimProcess Sim({"--erase-ms", "400"});
    PanelClient Client(Sim.Device());

    // Bytes before the wake-up are not the wake-up.
    Client.Write({0x02, 0x41, 0x03});
    EXPECT_EQ(Client.ReadByte(200), std::nullopt);

    Client.Write({0x00});
    EXPECT_EQ(Client.ReadByte(450), std::optional<std::uint8_t>(0x00));
    Client.Write(Bytes(32, 0x00)); // zeros of the preloader are data, not wake-ups
    EXPECT_EQ(Client.ReadByte(100), std::nullopt);
    for (int Block = 0; Block < 5; ++Block)
        Client.Write(Bytes(256, 0x00));
    // Taken before the last block goes out: the erase cannot start earlier.
    const Clock::time_point Loaded = Clock::now();
    Client.Write(Bytes(256, 0x00));

    const std::optional<std::uint8_t> First = Client.ReadByte(2000);
    const long Erase = MillisecondsSince(Loaded);
    ASSERT_TRUE(First.has_value()) << "nothing within the PC's 2000 ms erase wait";
    EXPECT_EQ(*First, 0x45);
    EXPECT_GE(Erase, 400);
    EXPECT_LT(Erase, 1500);
    EXPECT_EQ(Client.ReadByte(400), std::optional<std::uint8_t>(0x06));
    EXPECT_EQ(Client.ReadByte(400), std::nullopt) << "nothing after the ready byte";
}

TEST(PanelBoot, NoWakeNeverAnswersAndEndsWhenThePcGivesUp) {
    PanelSimProcess Sim({"--no-wake"});
    PanelClient Client(Sim.Device());
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        Client.Write({0x00});
        EXPECT_EQ(Client.ReadByte(600), std::nullopt);
    }
    Client.Close();
    EXPECT_EQ(Sim.WaitExit(3000), std::optional<int>(0)) << Sim.Log();
}

TEST(PanelBoot, LoneZeroBetweenFramesRestartsThePanelForANewDownload) {
    BootedPanel Panel;
    const Block First = TestBlock(1);
    const Block Second = TestBlock(2);
    ASSERT_EQ(Panel.Client.Exchange(0x02, WritePayload(0x1200, First)), Bytes{0x06});
    ASSERT_EQ(Panel.Client.Exchange(0x0E, WritePayload(0x1300, Second)), Bytes{0x18});

    // The engineer restarted the panel; the next download wakes it and erases the flash.
    Panel.Client.Boot(TestEraseMs);
    // Its first frame repeats the start byte and payload of the last one before the restart,
    // yet it is a new frame and is carried out.
    EXPECT_EQ(Panel.Client.Exchange(0x0E, WritePayload(0x1300, Second)), Bytes{0x18});
    EXPECT_EQ(Panel.Client.Exchange(0x02, VerifyPayload(0x1200, First)), (Bytes{0x15, 0x02}));
    EXPECT_EQ(Panel.Client.Exchange(0x0E, VerifyPayload(0x1300, Second)), Bytes{0x18});
}

#include "tests/panelsim/BootedPanel.h"
#include "tests/panelsim/PanelClient.h"
#include "tests/support/PanelSimProcess.h"

#include <chrono>
#include <gtest/gtest.h>

TEST(PanelBoot, AnswersWakeTakesLoadersAndIsReadyAfterTheEraseTime) {
    PanelSimProcess sim({"--erase-ms", "400"});
    PanelClient client(sim.Device());

    // Bytes before the wake-up are not the wake-up.
    client.Write({0x02, 0x41, 0x03});
    EXPECT_EQ(client.ReadByte(200), std::nullopt);

    client.Write({0x00});
    EXPECT_EQ(client.ReadByte(450), std::optional<std::uint8_t>(0x00));
    client.Write(Bytes(32, 0x00)); // zeros of the preloader are data, not wake-ups
    EXPECT_EQ(client.ReadByte(100), std::nullopt);
    for (int block = 0; block < 5; ++block)
        client.Write(Bytes(256, 0x00));
    // Taken before the last block goes out: the erase cannot start earlier.
    const Clock::time_point loaded = Clock::now();
    client.Write(Bytes(256, 0x00));

    const std::optional<std::uint8_t> first = client.ReadByte(2000);
    const long erase = MillisecondsSince(loaded);
    ASSERT_TRUE(first.has_value()) << "nothing within the PC's 2000 ms erase wait";
    EXPECT_EQ(*first, 0x45);
    EXPECT_GE(erase, 400);
    EXPECT_LT(erase, 1500);
    EXPECT_EQ(client.ReadByte(400), std::optional<std::uint8_t>(0x06));
    EXPECT_EQ(client.ReadByte(400), std::nullopt) << "nothing after the ready byte";
}

TEST(PanelBoot, NoWakeNeverAnswersAndEndsWhenThePcGivesUp) {
    PanelSimProcess sim({"--no-wake"});
    PanelClient client(sim.Device());
    for (int attempt = 0; attempt < 2; ++attempt) {
        client.Write({0x00});
        EXPECT_EQ(client.ReadByte(600), std::nullopt);
    }
    client.Close();
    EXPECT_EQ(sim.WaitExit(3000), std::optional<int>(0)) << sim.Log();
}

TEST(PanelBoot, LoneZeroBetweenFramesRestartsThePanelForANewDownload) {
    BootedPanel panel;
    const Block first = TestBlock(1);
    const Block second = TestBlock(2);
    ASSERT_EQ(panel.Client.Exchange(0x02, WritePayload(0x1200, first)), Bytes{0x06});
    ASSERT_EQ(panel.Client.Exchange(0x0E, WritePayload(0x1300, second)), Bytes{0x18});

    // The engineer restarted the panel; the next download wakes it and erases the flash.
    panel.Client.Boot(TestEraseMs);
    // Its first frame repeats the start byte and payload of the last one before the restart,
    // yet it is a new frame and is carried out.
    EXPECT_EQ(panel.Client.Exchange(0x0E, WritePayload(0x1300, second)), Bytes{0x18});
    EXPECT_EQ(panel.Client.Exchange(0x02, VerifyPayload(0x1200, first)), (Bytes{0x15, 0x02}));
    EXPECT_EQ(panel.Client.Exchange(0x0E, VerifyPayload(0x1300, second)), Bytes{0x18});
}

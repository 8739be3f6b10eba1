#include "tests/panelsim/BootedPanel.h"
#include "tests/panelsim/PanelClient.h"

#include <chrono>
#include <gtest/gtest.h>

// At 9600 bit/s a byte takes 1.04 ms: the 262 bytes of a write-block frame alone take 273 ms
// before the panel can answer. Bounds are loose; the machine is shared.
TEST(PanelPacing, AnswersNoEarlierThanARealLineAllows) {
    BootedPanel Panel({"--baud", "9600"});
    const Clock::time_point Sent = Clock::now();
    EXPECT_EQ(Panel.Client.Exchange(0x02, WritePayload(0x1200, TestBlock(13))), Bytes{0x06});
    const long Write = MillisecondsSince(Sent);
    EXPECT_GE(Write, 270);
    EXPECT_LT(Write, 1100);

    const Clock::time_point Verify = Clock::now();
    EXPECT_EQ(Panel.Client.Exchange(0x0E, VerifyPayload(0x1200, TestBlock(13))), Bytes{0x18});
    EXPECT_GE(MillisecondsSince(Verify), 8);
}

TEST(PanelPacing, BootTrafficTakesLineTime) {
    PanelSimProcess Sim({"--baud", "9600", "--erase-ms", "100"});
    PanelClient Client(Sim.Device());
    const Clock::time_point Start = Clock::now();
    Client.Boot(100);
    // 1 + 1 + 32 + 1536 bytes at 1.04 ms, the erase, and the two ready bytes.
    EXPECT_GE(MillisecondsSince(Start), 1630 + 100);
}

TEST(PanelPacing, WithoutBaudNothingIsDelayed) {
    BootedPanel Panel;
    const Clock::time_point Sent = Clock::now();
    EXPECT_EQ(Panel.Client.Exchange(0x02, WritePayload(0x1200, TestBlock(13))), Bytes{0x06});
    EXPECT_LT(MillisecondsSince(Sent), 200);
}

#include "tests/panelsim/BootedPanel.h"
#include "tests/panelsim/PanelClient.h"

#include <chrono>
#include <gtest/gtest.h>

// At 9600 bit/s a byte takes 1.04 ms: the 262 bytes of a write-block frame alone take 273 ms
// before the panel can answer. Bounds are loose; the machine is shared.
TEST(PanelPacing, AnswersNoEarlierThanARealLineAllows) {
    BootedPanel panel({"--baud", "9600"});
    const Clock::time_point sent = Clock::now();
    EXPECT_EQ(panel.Client.Exchange(0x02, WritePayload(0x1200, TestBlock(13))), Bytes{0x06});
    const long write = MillisecondsSince(sent);
    EXPECT_GE(write, 270);
    EXPECT_LT(write, 1100);

    const Clock::time_point verify = Clock::now();
    EXPECT_EQ(panel.Client.Exchange(0x0E, VerifyPayload(0x1200, TestBlock(13))), Bytes{0x18});
    EXPECT_GE(MillisecondsSince(verify), 8);
}

TEST(PanelPacing, BootTrafficTakesLineTime) {
    PanelSimProcess sim({"--baud", "9600", "--erase-ms", "100"});
    PanelClient client(sim.Device());
    const Clock::time_point start = Clock::now();
    client.Boot(100);
    // 1 + 1 + 32 + 1536 bytes at 1.04 ms, the erase, and the two ready bytes.
    EXPECT_GE(MillisecondsSince(start), 1630 + 100);
}

TEST(PanelPacing, WithoutBaudNothingIsDelayed) {
    BootedPanel panel;
    const Clock::time_point sent = Clock::now();
    EXPECT_EQ(panel.Client.Exchange(0x02, WritePayload(0x1200, TestBlock(13))), Bytes{0x06});
    EXPECT_LT(MillisecondsSince(sent), 200);
}

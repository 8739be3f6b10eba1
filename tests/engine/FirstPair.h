#pragma once

#include "engine/FrameExchange.h"
#include "tests/support/ScriptedPanel.h"
#include "tests/support/TestLink.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

// The start/ack pair is program-wide and switches with every frame, as it carries over from one
// download to the next in the program, so the tests of one process share it. A test that
// expects the pair of a freshly started program brings it back there with one acknowledged
// frame to a panel of its own; the tests then pass alike one at a time, all in one process and
// in any order.
inline void StartFromTheFirstPair() {
    if (CurrentSequence().StartByte == FirstSequence.StartByte)
        return;
    ScriptedPanel Panel;
    const auto Link = OpenLinkOn(Panel.DevicePath());
    Panel.Replies = {{CurrentSequence().AckByte}};
    const std::uint8_t Reset = 0x52;
    SendFrame(*Link, &Reset, 1);
}

// A scripted panel and a link opened to it, the pair back at the first one.
class PanelLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartFromTheFirstPair();
        Link = OpenLinkOn(Panel.DevicePath());
    }

    ScriptedPanel Panel;
    std::unique_ptr<CSerial> Link;
};

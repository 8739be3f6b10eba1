#pragma once

#include "engine/FrameExchange.h"
#include "link/CSerial.h"
#include "tests/support/ScriptedPanel.h"

#include <QString>
#include <cstdint>

// The start/ack pair is program-wide and switches with every frame, as it carries over from one
// download to the next in the program, so the tests of one process share it. A test that
// expects the pair of a freshly started program brings it back there with one acknowledged
// frame to a panel of its own; the tests then pass alike one at a time, all in one process and
// in any order.
inline void StartFromTheFirstPair() {
    if (CurrentSequence().StartByte == FirstSequence.StartByte)
        return;
    ScriptedPanel Panel;
    CSerial Link(1, 115200, 115200, 50, 500, false);
    Link.SetComDevice(QString::fromStdString(Panel.DevicePath()));
    Link.Open();
    Panel.Replies = {{CurrentSequence().AckByte}};
    const std::uint8_t Reset = 0x52;
    SendFrame(Link, &Reset, 1);
}

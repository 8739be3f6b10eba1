#pragma once

#include "engine/PanelProtocol.h"

#include <cstdint>

class CSerial;

// Sends one command (Length at most 260 bytes) in a frame and returns the result code of its last
// attempt. Attempts are repeated, at most five in all, while the code is one the panel may recover
// from (1, 3, 5, 6, 10) and the device is still there. Afterwards the program-wide sequence state
// switches to the other start/ack pair, whatever the outcome.
int SendFrame(CSerial& Link, const std::uint8_t* Payload, int Length);

// The program-wide sequence state: the start byte of the next frame and the acknowledgement it
// expects. Starts at FirstSequence and is never reset.
SequenceState CurrentSequence();

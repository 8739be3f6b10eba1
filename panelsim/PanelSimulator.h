#pragma once

#include "panelsim/FlashMemory.h"
#include "panelsim/LineNoise.h"
#include "panelsim/LinePacer.h"
#include "panelsim/PanelMachine.h"
#include "panelsim/PseudoTerminal.h"
#include "panelsim/SimClock.h"
#include "panelsim/SimLog.h"
#include "panelsim/SimOptions.h"

#include <cstdint>
#include <deque>
#include <optional>

// The simulator's event loop: owns the pseudo-terminal, the panel and its flash, moves bytes
// between them at the times the line pacing gives, and runs sessions until the end.
class PanelSimulator {
public:
    PanelSimulator(const SimOptions& Options, const SimLog& Log);

    // Creates the device, prints its path and serves sessions. Returns the exit status.
    int Run();

private:
    enum class SessionEnd { Reset, HangUp, Signal, Failure };

    struct TimedByte {
        std::uint8_t Byte;
        SimTime At;
    };

    SessionEnd Serve();
    // Reads what the PC wrote; returns true when the PC has closed the device.
    bool ReadInput(short Events);
    void DeliverDue(SimTime Now);
    void WriteDue(SimTime Now);
    std::optional<SimTime> NextDeadline() const;
    void EndSession(SessionEnd End);

    const SimOptions& Options;
    const SimLog& Log;
    PseudoTerminal Terminal;
    FlashMemory Flash;
    PanelMachine Machine;
    LinePacer Pacer;
    LineNoise Noise;
    int Status = 0;

    std::deque<TimedByte> Incoming; // read from the PC, each with its time of arrival
    std::deque<TimedByte> Outgoing; // answers, each with the time it is handed to the PC
    bool Talked = false;            // the PC sent something in this session
    bool OutputBlocked = false;     // the pty took no more; wait until it is writable
};

#pragma once

#include "tests/support/TestPty.h"

#include <QSocketNotifier>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// The far end of a pseudo-terminal that answers each frame it receives with the next scripted
// reply. It runs in the test's thread: the link's read with time-out dispatches its socket
// notifier, exactly as it would dispatch a GUI's events.
class ScriptedPanel {
public:
    struct Frame {
        std::uint8_t Start;
        std::vector<std::uint8_t> Payload;
        std::uint8_t End;
    };

    ScriptedPanel();

    std::string DevicePath() const { return Terminal.SlavePath(); }

    // Takes in what is still on its way (bytes written after the last event dispatch), waiting
    // until the line has been quiet for QuietMs.
    void Drain(int QuietMs = 100);

    // Replies in order, one per frame received; once they run out the panel stays silent.
    std::deque<std::vector<std::uint8_t>> Replies;
    // Answer to anything that is not a frame (the wake-up byte), if set.
    std::vector<std::uint8_t> WakeAnswer;
    // Off: only record what arrives, answering the very first byte with WakeAnswer (boot traffic
    // is raw bytes that may look like frames).
    bool ParseFrames = true;

    std::vector<std::uint8_t> Received;
    std::vector<Frame> Frames;

private:
    void OnReadable();
    void Parse();

    TestPty Terminal;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::size_t Parsed = 0;
};

#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// Tells whether the first byte that comes after a frame can be that frame's own answer or must
// belong to an earlier exchange, whose answer came after the PC had stopped waiting for it. Such
// a byte is taken for the frame's answer all the same, and from then on every frame may read the
// answer of the one before.
//
// Two signs: the byte came sooner than the line could carry the frame and a one-byte answer (ten
// bits a byte at the link's rate, each byte after the one before); or, while answers may lag (for
// one reply time-out after an answer went missing or a late one was seen), it is not what the
// frame expects. A line that answers sooner than its rate allows while nothing is owed is no real
// line but a pseudo-terminal without pacing: from then on only the second sign counts.
class LateAnswerJudge {
public:
    using Clock = std::chrono::steady_clock;

    struct Verdict {
        bool TooSoon = false;          // came before the frame could have been answered
        bool Unexpected = false;       // not the frame's acknowledgement or a NAK, while lagging
        bool FoundUnpacedLine = false; // this answer showed that the line is not paced
        Clock::duration After{};       // since the frame's end byte was handed over
        Clock::duration Earliest{};    // the soonest the frame could have been answered
        Clock::time_point LagSince{};  // since when answers may lag
        std::uint8_t Expected = 0;     // the frame's acknowledgement

        bool Late() const { return TooSoon || Unexpected; }
    };

    // Count bytes were handed to the link at At, whose line runs at Rate bit/s (0: unknown).
    void Sent(int Count, unsigned Rate, Clock::time_point At);
    // The bytes sent last completed a frame with start byte Start; its end byte left at At.
    void FrameSent(std::uint8_t Start, Clock::time_point At);
    // An answer did not come in its time (a frame's time-out, an erase wait without its ready
    // byte): it may still come, and be taken for a later frame's.
    void AnswerMissing(Clock::time_point At);
    // The first byte that came for the last frame, at At.
    Verdict Judge(std::uint8_t Byte, Clock::time_point At);

private:
    void Lagging(Clock::time_point At);

    Clock::duration ByteTime{};
    Clock::time_point LineFreeAt{}; // when the bytes sent so far have left
    std::uint8_t FrameStart = 0;
    Clock::time_point FrameSentAt{};
    Clock::time_point Answerable{};
    std::optional<Clock::time_point> LagUntil;
    Clock::time_point LagSince{};
    bool Unpaced = false;
};

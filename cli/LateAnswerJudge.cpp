#include "cli/LateAnswerJudge.h"

#include "engine/PanelProtocol.h"
#include "link/LineTime.h"

#include <algorithm>

void LateAnswerJudge::Sent(int Count, unsigned Rate, Clock::time_point At) {
    ByteTime = std::chrono::duration_cast<Clock::duration>(LineByteTime(Rate));
    LineFreeAt = std::max(LineFreeAt, At) + Count * ByteTime;
}

void LateAnswerJudge::FrameSent(std::uint8_t Start, Clock::time_point At) {
    FrameStart = Start;
    FrameSentAt = At;
    // The frame has reached the panel when the line is free; the answer takes one more byte.
    Answerable = LineFreeAt + ByteTime;
}

void LateAnswerJudge::AnswerMissing(Clock::time_point At) {
    Lagging(At);
}

void LateAnswerJudge::Lagging(Clock::time_point At) {
    if (!LagUntil || At >= *LagUntil)
        LagSince = At;
    LagUntil = At + std::chrono::milliseconds(FrameReplyTimeoutMs);
}

LateAnswerJudge::Verdict LateAnswerJudge::Judge(std::uint8_t Byte, Clock::time_point At) {
    Verdict Result;
    Result.Expected = SequenceStartedBy(FrameStart).AckByte;
    Result.After = At - FrameSentAt;
    Result.Earliest = Answerable - FrameSentAt;
    const bool Fits = Byte == Result.Expected || Byte == FrameNak;
    const bool StillLagging = LagUntil && At < *LagUntil;
    const bool TooSoon = At < Answerable;
    if (TooSoon && Fits && !StillLagging && !Unpaced) {
        // Nothing is owed, so this is the frame's own answer: the line is faster than its rate.
        Unpaced = true;
        Result.FoundUnpacedLine = true;
        return Result;
    }
    Result.TooSoon = TooSoon && !Unpaced;
    Result.Unexpected = StillLagging && !Fits;
    Result.LagSince = LagSince;
    // The frame's own answer is now the one still to come. An early answer alone does not
    // prolong the lag: on a real line it is late anyway, whatever the lag says.
    if (Result.Unexpected)
        Lagging(At);
    return Result;
}

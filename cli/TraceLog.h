#pragma once

#include "cli/LateAnswerJudge.h"
#include "engine/DownloadStage.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class CSerial;

// Writes a protocol trace for field diagnosis: every byte each way with a millisecond time
// stamp, the download's progress reports, and each frame and reply decoded. Time-outs are
// marked, and so are answers that belong to an earlier exchange (see LateAnswerJudge): once
// answers lag one exchange behind, every frame reads the answer of the one before, which a
// plain list of acknowledgements does not show.
class TraceLog {
public:
    explicit TraceLog(const std::string& Path);
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    bool IsOpen() const { return File != nullptr; }
    // Why the file could not be opened for writing (an errno), 0 when it was.
    int OpenError() const { return OpenErrno; }

    // Taps the link's traffic; the trace must outlive the link's use. The link's rate, as its
    // Open chose it, times the frames on the line.
    void Attach(CSerial& Link);

    // A progress report of the download, or with no step the link kind or the outcome.
    void Note(std::optional<DownloadStep> Step, const std::string& Text);

private:
    using Clock = LateAnswerJudge::Clock;

    // Bytes that went out (Sent) or came in at At, as the link's tap reports them.
    void Bytes(bool Sent, const std::uint8_t* Data, int Count, Clock::time_point At);

    void Stamp(Clock::time_point At);
    void Decoded(const std::string& Text);
    void DecodeSent(Clock::time_point At);
    void DecodeReceived(std::uint8_t Byte, Clock::time_point At);
    // Why the answer is late, as the verdict found; empty when it is not.
    std::string LateReason(const LateAnswerJudge::Verdict& Verdict) const;
    std::string Seconds(Clock::time_point At) const;

    std::FILE* File = nullptr;
    const CSerial* AttachedLink = nullptr;
    int OpenErrno = 0;
    Clock::time_point Start;
    // Frames are decoded once the application stage begins; before it the traffic is raw boot
    // data.
    bool Framed = false;
    bool Erasing = false;   // in the erase wait
    bool ReadySeen = false; // the erase wait got its 0x06
    std::vector<std::uint8_t> PendingFrame;
    bool AwaitingNakCode = false;
    // The last frame sent, and whether anything came for it yet.
    std::string LastFrame;
    bool AwaitingAnswer = false;
    LateAnswerJudge Judge;
};

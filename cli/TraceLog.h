#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class CSerial;

// Writes a protocol trace for field diagnosis: every byte each way with a millisecond time
// stamp, the download's progress reports, and each frame and reply decoded.
//
// It also marks replies that belong to an earlier exchange: once an answer failed to come in
// its time (a frame's time-out, or an erase wait that ended without the ready byte), the panel's
// answers may lag one exchange behind, each frame taking the previous one's late answer. A reply
// is marked late when it came sooner than the frame could have reached the panel and been
// answered at the line rate, or, while answers may lag, when it is not what this frame expects.
class TraceLog {
public:
    explicit TraceLog(const std::string& Path);
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    bool IsOpen() const { return file != nullptr; }

    // Taps the link's traffic; the trace must outlive the link's use. The link's rate (as its
    // Open chose it) times the frames on the line.
    void Attach(CSerial& Link);

    // A progress report or outcome of the download.
    void Note(const std::string& Text);

    void Bytes(bool Sent, const std::uint8_t* Data, int Count);

private:
    using Clock = std::chrono::steady_clock;

    // The last frame sent, as far as its answer goes.
    struct SentFrame {
        std::uint8_t Start;
        std::string What;             // "write block 010000"
        Clock::time_point SentAt;     // its end byte was handed to the link
        Clock::time_point Answerable; // the earliest time its answer can have arrived
        bool Answered;
    };

    void Stamp(Clock::time_point At);
    void Decoded(const std::string& Text);
    void Sent(const std::uint8_t* Data, int Count, Clock::time_point At);
    void DecodeSent(Clock::time_point At);
    void DecodeReceived(std::uint8_t Byte, Clock::time_point At);
    // Why Byte, the first answer to the last frame, belongs to an earlier exchange; empty when
    // it may well be this frame's own.
    std::string LateReason(std::uint8_t Byte, Clock::time_point At);
    // A sign at At that answers lag: an earlier exchange's answer may come for one more reply
    // time-out.
    void Lagging(Clock::time_point At);
    Clock::duration ByteTime() const;
    std::string Seconds(Clock::time_point At) const;

    std::FILE* file = nullptr;
    const CSerial* link = nullptr;
    Clock::time_point start;
    // Frames are decoded once the application stage begins; before it the traffic is raw boot
    // data.
    bool framed = false;
    bool erasing = false;   // in the erase wait
    bool readySeen = false; // the erase wait got its 0x06
    std::vector<std::uint8_t> pendingFrame;
    bool awaitingNakCode = false;
    // When the bytes sent so far have left at the line rate.
    Clock::time_point lineFreeAt{};
    std::optional<SentFrame> lastFrame;
    // Until when an earlier exchange's answer may still come: one reply time-out after the
    // last sign that answers lag.
    std::optional<Clock::time_point> lagUntil;
    Clock::time_point lagSince{};
    // Answers came sooner than the rate allows with nothing owed: no real line (a
    // pseudo-terminal without pacing), so answer times say nothing.
    bool unpacedLine = false;
};

#pragma once

#include "engine/DownloadStage.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class CSerial;

// Writes a protocol trace for field diagnosis: every byte each way with a millisecond time
// stamp, the download's progress reports, and each frame and reply decoded.
class TraceLog {
public:
    explicit TraceLog(const std::string& Path);
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    bool IsOpen() const { return file != nullptr; }
    // Why the file could not be opened for writing (an errno), 0 when it was.
    int OpenError() const { return openError; }

    // Taps the link's traffic; the trace must outlive the link's use.
    void Attach(CSerial& Link);

    // A progress report of the download, or with no step the link kind or the outcome.
    void Note(std::optional<DownloadStep> Step, const std::string& Text);

    void Bytes(bool Sent, const std::uint8_t* Data, int Count);

private:
    void Stamp();
    void DecodeSent();
    void DecodeReceived(const std::uint8_t* Data, int Count);

    std::FILE* file = nullptr;
    int openError = 0;
    std::chrono::steady_clock::time_point start;
    // Frames are decoded once the application stage begins; before it the traffic is raw boot
    // data.
    bool framed = false;
    std::vector<std::uint8_t> pendingFrame;
    bool awaitingNakCode = false;
};

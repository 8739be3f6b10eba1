#include "cli/TraceLog.h"

#include "engine/PanelProtocol.h"
#include "link/CSerial.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What a NAK code means to the user: the message the download ends with.
std::string NakMeaning(int code) {
    return code == FrameAccepted ? "accepted" : ApplicationStageMessage(code);
}

std::string Hex2(std::uint8_t Byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", Byte);
    return text;
}

std::string Milliseconds(std::chrono::steady_clock::duration Duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms",
                  std::chrono::duration<double, std::milli>(Duration).count());
    return text;
}

} // namespace

TraceLog::TraceLog(const std::string& Path) : start(Clock::now()) {
    // Opened without waiting: a FIFO that nobody reads would otherwise hold the download for
    // ever before it starts. Written to with waits as usual.
    const int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (file = fdopen(fd, "w")) == nullptr) {
        openError = errno;
        if (fd >= 0)
            close(fd);
        return;
    }
    const std::time_t now = std::time(nullptr);
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S %z", std::localtime(&now));
    std::fprintf(file, "# pyxalis-flash trace, started %s\n", when);
    std::fprintf(file, "# seconds  dir  bytes (hex)  -- decoded\n");
}

TraceLog::~TraceLog() {
    if (file)
        std::fclose(file);
}

void TraceLog::Attach(CSerial& Link) {
    link = &Link;
    Link.SetTap([this](bool Sent, const std::uint8_t* Data, int Count, Clock::time_point At) {
        Bytes(Sent, Data, Count, At);
    });
}

void TraceLog::Stamp(Clock::time_point At) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(At - start);
    std::fprintf(file, "%10.3f  ", static_cast<double>(elapsed.count()) / 1000.0 / 1000.0);
}

void TraceLog::Decoded(const std::string& Text) {
    std::fprintf(file, "                -- %s\n", Text.c_str());
}

std::string TraceLog::Seconds(Clock::time_point At) const {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::chrono::duration<double>(At - start).count());
    return text;
}

void TraceLog::Note(std::optional<DownloadStep> Step, const std::string& Text) {
    if (!file)
        return;
    const Clock::time_point now = Clock::now();
    Stamp(now);
    std::fprintf(file, "#    %s\n", Text.c_str());
    if (Step == DownloadStep::Erasing) {
        erasing = true;
        readySeen = false;
    } else if (Step == DownloadStep::Writing && !framed) {
        framed = true;
        if (erasing && !readySeen) {
            Decoded("the erase wait ended without the ready byte 06: answers may lag behind");
            judge.AnswerMissing(now);
        }
        erasing = false;
    }
    std::fflush(file);
}

void TraceLog::Bytes(bool Sent, const std::uint8_t* Data, int Count, Clock::time_point At) {
    if (!file || Count <= 0)
        return;
    if (Sent && framed && pendingFrame.empty() && awaitingAnswer) {
        // The engine sends again only after an answer or a time-out.
        Decoded("no answer to " + lastFrame + " within " + std::to_string(FrameReplyTimeoutMs) +
                " ms: time-out; its answer, if it still comes, is taken for the next frame's");
        awaitingAnswer = false;
        judge.AnswerMissing(At);
    }
    Stamp(At);
    std::fprintf(file, "%s  ", Sent ? "TX" : "RX");
    for (int i = 0; i < Count; ++i)
        std::fprintf(file, "%02X%s", Data[i], i + 1 < Count ? " " : "");
    std::fputc('\n', file);
    if (Sent) {
        judge.Sent(Count, link ? link->LineRate() : 0, At);
        if (framed) {
            pendingFrame.insert(pendingFrame.end(), Data, Data + Count);
            DecodeSent(At);
        }
    } else {
        for (int i = 0; i < Count; ++i) {
            if (framed) {
                DecodeReceived(Data[i], At);
            } else if (erasing && Data[i] == 0x06 && !readySeen) {
                readySeen = true;
                Decoded("06: the panel is ready, the erase wait ends");
            }
        }
    }
    std::fflush(file);
}

void TraceLog::DecodeSent(Clock::time_point At) {
    if (pendingFrame.size() < 2)
        return;
    const int length = CommandPayloadLength(pendingFrame[1]);
    if (length < 0) {
        Decoded("not a frame of a known command");
        pendingFrame.clear();
        return;
    }
    if (pendingFrame.size() < static_cast<std::size_t>(length) + 2)
        return;
    const std::uint8_t* p = pendingFrame.data() + 1;
    const unsigned address = (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8);
    char what[64];
    std::string details;
    switch (p[0]) {
    case CommandWriteBlock:
        std::snprintf(what, sizeof what, "write block %06X", address);
        details = ", checksum " + Hex2(p[259]);
        break;
    case CommandVerifyBlock:
        std::snprintf(what, sizeof what, "verify block %06X", address);
        details = ", CRC low byte " + Hex2(p[5]);
        break;
    default:
        std::snprintf(what, sizeof what, "reset");
        break;
    }
    Decoded("frame start " + Hex2(pendingFrame[0]) + ": " + what + details + ", expects " +
            Hex2(SequenceStartedBy(pendingFrame[0]).AckByte));
    judge.FrameSent(pendingFrame[0], At);
    lastFrame = what;
    awaitingAnswer = true;
    pendingFrame.clear();
}

void TraceLog::DecodeReceived(std::uint8_t Byte, Clock::time_point At) {
    if (awaitingNakCode) {
        Decoded("NAK code " + std::to_string(Byte) + ": " + NakMeaning(Byte));
        awaitingNakCode = false;
        return;
    }
    std::string late;
    std::uint8_t expected = 0;
    const bool answer = awaitingAnswer;
    if (answer) {
        awaitingAnswer = false;
        const LateAnswerJudge::Verdict verdict = judge.Judge(Byte, At);
        if (verdict.FoundUnpacedLine)
            Decoded("answered sooner than the line rate allows: no real line (a pseudo-terminal "
                    "without pacing?); answer times are not judged in this trace");
        late = LateReason(verdict);
        expected = verdict.Expected;
    }
    std::string text;
    if (Byte == FrameNak) {
        awaitingNakCode = true;
        if (late.empty())
            return; // decoded with its code
        text = "NAK";
    } else if (IsAcknowledgement(Byte)) {
        text = "ACK " + Hex2(Byte);
        if (answer && late.empty() && Byte != expected)
            text += ", but the frame expects " + Hex2(expected) + ": bad acknowledge";
    } else {
        text = "unexpected byte " + Hex2(Byte);
    }
    if (!late.empty())
        text += ", late: " + late;
    Decoded(text);
}

std::string TraceLog::LateReason(const LateAnswerJudge::Verdict& Verdict) const {
    std::string reason;
    if (Verdict.TooSoon) {
        // A line carries the frame and then the answer; nothing can come back sooner.
        reason = "it came " + Milliseconds(Verdict.After) + " after the frame, which at " +
                 std::to_string(link ? link->LineRate() : 0) + " bit/s cannot be answered before " +
                 Milliseconds(Verdict.Earliest);
    }
    if (Verdict.Unexpected) {
        if (!reason.empty())
            reason += "; ";
        reason += "the frame expects " + Hex2(Verdict.Expected) +
                  ", and answers have lagged since " + Seconds(Verdict.LagSince) + " s";
    }
    if (reason.empty())
        return {};
    return "an earlier exchange's answer, not this frame's (" + reason + ")";
}

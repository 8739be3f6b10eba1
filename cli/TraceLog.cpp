/*
 * Writes the trace file. Attach puts a tap on the link so that every byte sent or received passes
 * through Bytes, which time-stamps it, dumps it in hex and then decodes it. Sent bytes collect in
 * PendingFrame until DecodeFrame yields a whole frame; received bytes are read as the answer to
 * the last frame, as a NAK and its code, or as unexpected. Note takes the progress reports and
 * drives the mode: an Erasing report starts the erase wait, and the first Writing report turns on
 * frame decoding. LateAnswerJudge sees every send, frame and answer, and decides whether an answer
 * belongs to an earlier exchange. Nothing is written when the file failed to open.
 */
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
std::string NakMeaning(int Code) {
    // FrameAccepted is shown as "accepted"; every other code takes the application stage's message
    // for it.
    return Code == FrameAccepted ? "accepted" : ApplicationStageMessage(Code);
}

std::string Hex2(std::uint8_t Byte) {
    char Text[3];
    std::snprintf(Text, sizeof Text, "%02X", Byte);
    return Text;
}

// For example, a duration of 2.5 ms prints as "2.50 ms".
std::string Milliseconds(std::chrono::steady_clock::duration Duration) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.2f ms",
                  std::chrono::duration<double, std::milli>(Duration).count());
    return Text;
}

} // namespace

TraceLog::TraceLog(const std::string& Path) : Start(Clock::now()) {
    // Opened without waiting: a FIFO that nobody reads would otherwise hold the download for
    // ever before it starts. Written to with waits as usual.
    const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    // O_NONBLOCK is cleared right after the open so that later writes block. If the open, the flag
    // change or fdopen fails, the errno is kept and the descriptor closed, which leaves File null
    // and IsOpen false.
    if (Fd < 0 || fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (File = fdopen(Fd, "w")) == nullptr) {
        OpenErrno = errno;
        if (Fd >= 0)
            close(Fd);
        return;
    }
    const std::time_t Now = std::time(nullptr);
    char When[64];
    std::strftime(When, sizeof When, "%Y-%m-%d %H:%M:%S %z", std::localtime(&Now));
    std::fprintf(File, "# pyxalis-flash trace, started %s\n", When);
    std::fprintf(File, "# seconds  dir  bytes (hex)  -- decoded\n");
}

TraceLog::~TraceLog() {
    if (File)
        std::fclose(File);
}

void TraceLog::Attach(CSerial& Link) {
    AttachedLink = &Link;
    // The tap captures this, which is why the trace must outlive the link's use.
    Link.SetTap([this](bool Sent, const std::uint8_t* Data, int Count, Clock::time_point At) {
        Bytes(Sent, Data, Count, At);
    });
}

void TraceLog::Stamp(Clock::time_point At) {
    const auto Elapsed = std::chrono::duration_cast<std::chrono::microseconds>(At - Start);
    // Microseconds divided by a million give seconds to three places; for example, 1234567 µs
    // prints as "     1.235".
    std::fprintf(File, "%10.3f  ", static_cast<double>(Elapsed.count()) / 1000.0 / 1000.0);
}

void TraceLog::Decoded(const std::string& Text) {
    std::fprintf(File, "                -- %s\n", Text.c_str());
}

std::string TraceLog::Seconds(Clock::time_point At) const {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.3f", std::chrono::duration<double>(At - Start).count());
    return Text;
}

void TraceLog::Note(std::optional<DownloadStep> Step, const std::string& Text) {
    if (!File)
        return;
    const Clock::time_point Now = Clock::now();
    Stamp(Now);
    std::fprintf(File, "#    %s\n", Text.c_str());
    // A report with no step (the link kind or the outcome) matches neither branch and only leaves
    // its text in the trace.
    if (Step == DownloadStep::Erasing) {
        Erasing = true;
        ReadySeen = false;
    } else if (Step == DownloadStep::Writing && !Framed) {
        Framed = true;
        if (Erasing && !ReadySeen) {
            Decoded("the erase wait ended without the ready byte 06: answers may lag behind");
            Judge.AnswerMissing(Now);
        }
        Erasing = false;
    }
    std::fflush(File);
}

void TraceLog::Bytes(bool Sent, const std::uint8_t* Data, int Count, Clock::time_point At) {
    if (!File || Count <= 0)
        return;
    // A new send that starts with no partial frame pending, while the last frame is still awaiting
    // an answer, means that frame timed out.
    if (Sent && Framed && PendingFrame.empty() && AwaitingAnswer) {
        // The engine sends again only after an answer or a time-out.
        Decoded("no answer to " + LastFrame + " within " + std::to_string(FrameReplyTimeoutMs) +
                " ms: time-out; its answer, if it still comes, is taken for the next frame's");
        AwaitingAnswer = false;
        Judge.AnswerMissing(At);
    }
    Stamp(At);
    std::fprintf(File, "%s  ", Sent ? "TX" : "RX");
    for (int I = 0; I < Count; ++I)
        std::fprintf(File, "%02X%s", Data[I], I + 1 < Count ? " " : "");
    std::fputc('\n', File);
    if (Sent) {
        // The rate is 0 when no link is attached.
        Judge.Sent(Count, AttachedLink ? AttachedLink->LineRate() : 0, At);
        if (Framed) {
            PendingFrame.insert(PendingFrame.end(), Data, Data + Count);
            DecodeSent(At);
        }
    } else {
        // Bytes are handled one at a time. Before framing, only the first 06 during the erase wait
        // is noted; any other byte is only dumped.
        for (int I = 0; I < Count; ++I) {
            if (Framed) {
                DecodeReceived(Data[I], At);
            } else if (Erasing && Data[I] == 0x06 && !ReadySeen) {
                ReadySeen = true;
                Decoded("06: the panel is ready, the erase wait ends");
            }
        }
    }
    std::fflush(File);
}

void TraceLog::DecodeSent(Clock::time_point At) {
    // The command byte at index 1 fixes the payload length, so two bytes are needed first. A
    // negative length means an unknown command, and the buffer is dropped so that the next send
    // starts afresh.
    if (PendingFrame.size() < 2)
        return;
    if (CommandPayloadLength(PendingFrame[1]) < 0) {
        Decoded("not a frame of a known command");
        PendingFrame.clear();
        return;
    }
    const std::optional<DecodedFrame> Frame = DecodeFrame(PendingFrame);
    // When no frame comes back the bytes so far stay in PendingFrame, and the next send appends to
    // them.
    if (!Frame)
        return; // the rest of it is still to come
    char What[64];
    std::string Details;
    switch (Frame->Command) {
    case CommandWriteBlock:
        std::snprintf(What, sizeof What, "write block %06X", Frame->Address);
        Details = ", checksum " + Hex2(Frame->Checksum);
        break;
    case CommandVerifyBlock:
        std::snprintf(What, sizeof What, "verify block %06X", Frame->Address);
        Details = ", CRC low byte " + Hex2(Frame->CrcLowByte);
        break;
    // Any other known command is shown as reset.
    default:
        std::snprintf(What, sizeof What, "reset");
        break;
    }
    Decoded("frame start " + Hex2(Frame->StartByte) + ": " + What + Details + ", expects " +
            Hex2(SequenceStartedBy(Frame->StartByte).AckByte));
    Judge.FrameSent(Frame->StartByte, At);
    LastFrame = What;
    AwaitingAnswer = true;
    PendingFrame.clear();
}

void TraceLog::DecodeReceived(std::uint8_t Byte, Clock::time_point At) {
    // The byte after a NAK is its code, not an answer, so it skips the judge.
    if (AwaitingNakCode) {
        Decoded("NAK code " + std::to_string(Byte) + ": " + NakMeaning(Byte));
        AwaitingNakCode = false;
        return;
    }
    std::string Late;
    std::uint8_t Expected = 0;
    // Only the first byte after a frame is judged; clearing AwaitingAnswer means later bytes are
    // decoded without a verdict or an expected acknowledge.
    const bool Answer = AwaitingAnswer;
    if (Answer) {
        AwaitingAnswer = false;
        const LateAnswerJudge::Verdict Verdict = Judge.Judge(Byte, At);
        if (Verdict.FoundUnpacedLine)
            Decoded("answered sooner than the line rate allows: no real line (a pseudo-terminal "
                    "without pacing?); answer times are not judged in this trace");
        Late = LateReason(Verdict);
        Expected = Verdict.Expected;
    }
    std::string Text;
    if (Byte == FrameNak) {
        AwaitingNakCode = true;
        // A NAK that is not late prints nothing yet, since its line comes with the code byte. A
        // late NAK prints now, and its code still gets a line of its own.
        if (Late.empty())
            return; // decoded with its code
        Text = "NAK";
    } else if (IsAcknowledgement(Byte)) {
        Text = "ACK " + Hex2(Byte);
        // A wrong acknowledge is reported only when the answer is not late, because a late answer
        // is already explained by its reason.
        if (Answer && Late.empty() && Byte != Expected)
            Text += ", but the frame expects " + Hex2(Expected) + ": bad acknowledge";
    } else {
        Text = "unexpected byte " + Hex2(Byte);
    }
    if (!Late.empty())
        Text += ", late: " + Late;
    Decoded(Text);
}

std::string TraceLog::LateReason(const LateAnswerJudge::Verdict& Verdict) const {
    std::string Reason;
    if (Verdict.TooSoon) {
        // A line carries the frame and then the answer; nothing can come back sooner.
        Reason = "it came " + Milliseconds(Verdict.After) + " after the frame, which at " +
                 std::to_string(AttachedLink ? AttachedLink->LineRate() : 0) +
                 " bit/s cannot be answered before " + Milliseconds(Verdict.Earliest);
    }
    if (Verdict.Unexpected) {
        if (!Reason.empty())
            Reason += "; ";
        Reason += "the frame expects " + Hex2(Verdict.Expected) +
                  ", and answers have lagged since " + Seconds(Verdict.LagSince) + " s";
    }
    if (Reason.empty())
        return {};
    // When both checks fire, their reasons are joined with "; " inside one parenthesis.
    return "an earlier exchange's answer, not this frame's (" + Reason + ")";
}

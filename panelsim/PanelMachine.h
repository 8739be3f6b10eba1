#pragma once

#include "panelsim/ErasingInput.h"
#include "panelsim/FaultPlan.h"
#include "panelsim/FlashMemory.h"
#include "panelsim/SimClock.h"
#include "panelsim/SimLog.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PanelTiming {
    SimDuration Erase;
    SimDuration Block; // programming time of one block
};

// A byte of the panel's answer and the earliest time it may start on the line.
struct PanelReply {
    std::uint8_t Byte;
    SimTime NotBefore;
};

// What the panel saw in one session, for the log.
struct PanelStats {
    long Downloads = 0; // wake-ups answered
    long Frames = 0;    // distinct frames, retransmissions not included
    long Retransmissions = 0;
    long Refused = 0;      // frames the panel itself refused with a NAK
    long ErasingBytes = 0; // bytes that arrived while the flash was being erased
};

// The panel's side of the download protocol, fed with the bytes from the PC and their arrival
// times; it knows nothing of the pseudo-terminal or of line pacing.
//
// Boot state: a 0x00 is answered with WakeAnswer; then the 32 preloader bytes and the 1536
// application-loader bytes are taken; then, after the erase time, EraseDone and Ready are sent.
// Bytes that arrive during the erase are dropped or kept for its end, as WhileErasing says.
// Frame state: start byte (0x02 or 0x0E), a payload whose length the command byte fixes, end
// byte 0x03; each frame is answered with the acknowledgement of its start byte or with 0x15 and
// an error code.
class PanelMachine {
public:
    static constexpr std::uint8_t WakeAnswer = 0x00;
    static constexpr std::uint8_t EraseDone = 0x45; // 'E'
    static constexpr std::uint8_t Ready = 0x06;
    static constexpr int PreloaderBytes = 32;
    static constexpr int LoaderBytes = 1536;
    // A line this long quiet ends a broken frame (its NAK goes out then) and confirms a lone
    // 0x00 between frames as the wake-up of a restarted panel. Well inside the PC's reply waits
    // (450 ms for the wake-up, 1100 ms for a frame).
    static constexpr SimDuration QuietTime = std::chrono::milliseconds(150);

    PanelMachine(PanelTiming Timing, ErasingInput WhileErasing, const FaultPlan& Faults,
                 FlashMemory& Flash, const SimLog& Log);

    // Boot state with nothing counted and nothing silenced: a new session.
    void StartSession();

    // A byte from the PC that arrived at At. Arrival times never decrease.
    void Receive(std::uint8_t Byte, SimTime At);
    // Runs what falls due up to Now; Receive does this itself for the time of its byte.
    void Advance(SimTime Now);
    // When Advance next has something to do.
    std::optional<SimTime> NextDeadline() const;

    // The answers produced since the last call, in order.
    std::vector<PanelReply> TakeReplies();

    // Between the end of the erase and the end of the session: where frames are expected.
    bool InFrameState() const;
    // The reset frame was acknowledged: the session is over once that answer is out.
    bool ResetDone() const { return State == Phase::Finished; }
    const PanelStats& Stats() const { return Counts; }

private:
    enum class Phase {
        WaitWake,
        Preloader,
        Loader,
        Erasing,
        Idle,     // between frames
        LoneZero, // a 0x00 between frames, a wake-up if the line stays quiet
        InFrame,
        Resync, // a broken frame: its bytes are dropped until the line is quiet
        Finished,
    };

    void Reboot();
    // Receive without first running what falls due.
    void Take(std::uint8_t Byte, SimTime At);
    void Wake(SimTime At);
    void StartErase(SimTime At);
    void TakeErasingByte(std::uint8_t Byte);
    void EndErase();
    void TakeIdleByte(std::uint8_t Byte);
    void TakeFrameByte(std::uint8_t Byte);
    void BreakFrame(int Code, const std::string& Why);
    void CompleteFrame(SimTime At);
    // Carries out the frame's command; returns 0 or a NAK code, and sets ReplyAt.
    int Execute(SimTime At, SimTime& ReplyAt);
    std::string DescribeFrame() const;
    void Send(std::uint8_t Byte, SimTime NotBefore);

    PanelTiming Timing;
    ErasingInput WhileErasing;
    const FaultPlan& Faults;
    FlashMemory& Flash;
    const SimLog& Log;

    Phase State = Phase::WaitWake;
    bool Muted = false; // --stop-after reached: nothing is answered any more
    int Count = 0;      // boot bytes taken in the current phase
    SimTime LastByteAt{};
    SimTime EraseEnd{};
    std::vector<std::uint8_t> Held; // arrived during the erase, taken at its end (Keep)
    bool ErasingNoted = false;      // the log said that bytes arrive during this erase
    int BrokenCode = 0;             // the NAK code owed for the frame being dropped

    std::uint8_t FrameStart = 0;
    std::size_t Expected = 0; // payload length, once the command byte is known
    std::vector<std::uint8_t> Payload;

    long FrameNumber = 0; // counted from each wake-up
    long Attempt = 0;
    bool HavePrevious = false;
    std::uint8_t PreviousStart = 0;
    std::vector<std::uint8_t> PreviousPayload;
    bool PreviousDone = false; // the previous frame was carried out and acknowledged

    PanelStats Counts;
    std::vector<PanelReply> Replies;
};

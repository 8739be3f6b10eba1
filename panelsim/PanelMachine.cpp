/*
 * Runs the panel's boot and frame protocol as a state machine driven only by bytes and their
 * times. Receive first calls Advance for the byte's time, so the erase end and the quiet-line
 * deadlines (lone zero, cut-off frame, resync) fire before the byte is taken. Take then dispatches
 * on State. Nothing is written directly: Send queues each answer byte with its earliest start
 * time, and the caller collects the queue with TakeReplies. CompleteFrame first decides whether a
 * frame is new or a retransmission, then applies the FaultPlan, and only after that runs Execute
 * against the shared FlashMemory.
 */
#include "panelsim/PanelMachine.h"

#include "checkvalues/CheckValues.h"

#include <utility>

namespace {

// The panel's own copy of the protocol's bytes and codes, kept apart from the PC side's on
// purpose: the simulator is an independent check of the download engine, and a shared constant
// would let one mistake pass on both sides.
constexpr std::uint8_t StartPlain = 0x02;
constexpr std::uint8_t StartAlternate = 0x0E;
constexpr std::uint8_t EndByte = 0x03;
constexpr std::uint8_t AckPlain = 0x06;
constexpr std::uint8_t AckAlternate = 0x18;
constexpr std::uint8_t Nak = 0x15;

constexpr std::uint8_t CommandWrite = 0x41;
constexpr std::uint8_t CommandVerify = 0x42;
constexpr std::uint8_t CommandReset = 0x52;

enum : int {
    NakChecksum = 1,
    NakApplicationChecksum = 2,
    NakBufferSize = 3,
    NakFlash = 4,
    NakCommand = 5,
};

// Payload length including the command byte; 0 for a command the panel does not know.
std::size_t PayloadLength(std::uint8_t Command) {
    switch (Command) {
    case CommandWrite:
        // A write payload is the command, two address bytes, 256 data bytes from index 3, and a
        // checksum byte at index 259: 1 + 2 + 256 + 1.
        return 260;
    case CommandVerify:
        return 6;
    case CommandReset:
        return 1;
    default:
        return 0;
    }
}

// Only the upper two address bytes travel in a frame and the low byte is 0, so every address is a
// multiple of 256. For example, bytes 0x12, 0x34 give 0x123400.
std::uint32_t BlockAddress(const std::vector<std::uint8_t>& Payload) {
    return (static_cast<std::uint32_t>(Payload[1]) << 16) |
           (static_cast<std::uint32_t>(Payload[2]) << 8);
}

std::string Milliseconds(SimDuration Duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Duration).count()) +
           " ms";
}

} // namespace

PanelMachine::PanelMachine(PanelTiming Timing, ErasingInput WhileErasing, const FaultPlan& Faults,
                           FlashMemory& Flash, const SimLog& Log)
    : Timing(Timing), WhileErasing(WhileErasing), Faults(Faults), Flash(Flash), Log(Log) {}

// Unlike Reboot, this also clears the stop-after mute, the counters and any unsent replies, so
// nothing carries over into the next session.
void PanelMachine::StartSession() {
    Reboot();
    Muted = false;
    Counts = {};
    Replies.clear();
}

// Counters and Muted survive a reboot, so a restart inside a session is counted as one more
// download.
void PanelMachine::Reboot() {
    State = Phase::WaitWake;
    Count = 0;
    FrameNumber = 0;
    Attempt = 0;
    HavePrevious = false;
    PreviousDone = false;
    PreviousPayload.clear();
    Held.clear();
}

void PanelMachine::Receive(std::uint8_t Byte, SimTime At) {
    Advance(At);
    Take(Byte, At);
}

// LastByteAt is set even for bytes dropped in Resync, so a broken frame's NAK waits until the PC
// has really stopped sending.
void PanelMachine::Take(std::uint8_t Byte, SimTime At) {
    if (Muted)
        return;
    LastByteAt = At;
    switch (State) {
    case Phase::WaitWake:
        // While waiting for the wake-up, any byte other than 0x00 is ignored.
        if (Byte == 0x00)
            Wake(At);
        break;
    case Phase::Preloader:
        // Boot bytes are only counted, never stored; the 32nd preloader byte moves the machine to
        // Loader.
        if (++Count == PreloaderBytes) {
            State = Phase::Loader;
            Count = 0;
        }
        break;
    case Phase::Loader:
        // The 1536th loader byte starts the erase at its own arrival time.
        if (++Count == LoaderBytes)
            StartErase(At);
        break;
    case Phase::Erasing:
        TakeErasingByte(Byte);
        break;
    case Phase::LoneZero:
        // Another byte so soon: that zero was part of something else, not a wake-up.
        State = Phase::Idle;
        TakeIdleByte(Byte);
        break;
    case Phase::Idle:
        TakeIdleByte(Byte);
        break;
    case Phase::InFrame:
        TakeFrameByte(Byte);
        break;
    case Phase::Resync:
    case Phase::Finished:
        break;
    }
}

// Deadlines fire at QuietEnd, not at Now, so replies carry the moment the line went quiet. For
// example, with the last byte at 1000 ms and Now at 1300 ms, the NAK is due at 1150 ms.
void PanelMachine::Advance(SimTime Now) {
    if (Muted)
        return;
    const SimTime QuietEnd = LastByteAt + QuietTime;
    switch (State) {
    case Phase::Erasing:
        if (Now >= EraseEnd)
            EndErase();
        break;
    case Phase::LoneZero:
        if (Now >= QuietEnd) {
            Log.Note("0x00 between frames: the panel restarts");
            Reboot();
            // The restarted panel's wake answer is timed at the end of the quiet period, not at
            // the zero's arrival.
            Wake(QuietEnd);
        }
        break;
    case Phase::InFrame:
        if (Now >= QuietEnd) {
            Log.Note("frame cut short after " + std::to_string(Payload.size()) +
                     " payload bytes: NAK " + std::to_string(NakBufferSize));
            Send(Nak, QuietEnd);
            Send(NakBufferSize, QuietEnd);
            State = Phase::Idle;
        }
        break;
    case Phase::Resync:
        if (Now >= QuietEnd) {
            Send(Nak, QuietEnd);
            Send(static_cast<std::uint8_t>(BrokenCode), QuietEnd);
            State = Phase::Idle;
        }
        break;
    default:
        break;
    }
}

// These are the same phases Advance acts on; every other phase changes only when a byte arrives.
std::optional<SimTime> PanelMachine::NextDeadline() const {
    if (Muted)
        return std::nullopt;
    switch (State) {
    case Phase::Erasing:
        return EraseEnd;
    case Phase::LoneZero:
    case Phase::InFrame:
    case Phase::Resync:
        return LastByteAt + QuietTime;
    default:
        return std::nullopt;
    }
}

std::vector<PanelReply> PanelMachine::TakeReplies() {
    return std::exchange(Replies, {});
}

// Boot phases and Finished are excluded, so the simulator can keep line noise away from the boot
// traffic.
bool PanelMachine::InFrameState() const {
    return State == Phase::Idle || State == Phase::LoneZero || State == Phase::InFrame ||
           State == Phase::Resync;
}

void PanelMachine::Wake(SimTime At) {
    // With NoWake the state stays WaitWake and nothing is counted, so every later 0x00 is ignored
    // the same way.
    if (Faults.NoWake) {
        Log.Note("wake-up byte not answered (--no-wake)");
        return;
    }
    ++Counts.Downloads;
    Log.Note("wake-up: answered " + Hex2(WakeAnswer) + ", taking the preloader");
    Send(WakeAnswer, At);
    State = Phase::Preloader;
    Count = 0;
}

void PanelMachine::StartErase(SimTime At) {
    Log.Note("preloader and application loader received; erasing for " +
             Milliseconds(Timing.Erase));
    Flash.Erase();
    EraseEnd = At + Timing.Erase;
    ErasingNoted = false;
    // Both ready bytes are queued now with EraseEnd as their earliest time. Advance changes the
    // state only once that time has passed.
    Send(EraseDone, EraseEnd);
    Send(Ready, EraseEnd);
    State = Phase::Erasing;
}

void PanelMachine::TakeErasingByte(std::uint8_t Byte) {
    // Counted and noted once per erase even without --verbose: a PC that sends before the
    // ready bytes has its timing wrong, and that is what the log is read for.
    ++Counts.ErasingBytes;
    if (!ErasingNoted)
        Log.Note(
            std::string("bytes arrive while erasing: ") +
            (WhileErasing == ErasingInput::Keep ? "kept until the erase has ended" : "dropped"));
    ErasingNoted = true;
    if (WhileErasing == ErasingInput::Keep) {
        Log.Detail("byte " + Hex2(Byte) + " kept while erasing");
        Held.push_back(Byte);
    } else {
        Log.Detail("byte " + Hex2(Byte) + " dropped while erasing");
    }
}

void PanelMachine::EndErase() {
    // State becomes Idle before the held bytes are replayed, so Take treats them as frame traffic
    // arriving at EraseEnd.
    State = Phase::Idle;
    // The receiver hands over what it held the moment the loader serves it again; the answers
    // queue behind the ready bytes.
    for (const std::uint8_t Byte : std::exchange(Held, {}))
        Take(Byte, EraseEnd);
}

void PanelMachine::TakeIdleByte(std::uint8_t Byte) {
    if (Byte == StartPlain || Byte == StartAlternate) {
        State = Phase::InFrame;
        FrameStart = Byte;
        Expected = 0;
        Payload.clear();
    } else if (Byte == 0x00) {
        // A zero cannot start a frame. It is held as a possible wake-up until either another byte
        // or the quiet time decides.
        State = Phase::LoneZero;
    } else {
        Log.Detail("stray byte " + Hex2(Byte) + " between frames ignored");
    }
}

void PanelMachine::TakeFrameByte(std::uint8_t Byte) {
    // The first payload byte is the command and fixes Expected. Once Expected bytes are in, only
    // the end byte may follow; a write, for example, takes 260 payload bytes and then 0x03.
    if (Payload.empty()) {
        Expected = PayloadLength(Byte);
        if (Expected == 0) {
            BreakFrame(NakCommand, "unknown command " + Hex2(Byte));
            return;
        }
        Payload.push_back(Byte);
    } else if (Payload.size() < Expected) {
        Payload.push_back(Byte);
    } else if (Byte != EndByte) {
        BreakFrame(NakBufferSize, "byte " + Hex2(Byte) + " where the end byte was due");
    } else {
        // LastByteAt is the end byte's arrival, set by Take just before this call.
        CompleteFrame(LastByteAt);
    }
}

void PanelMachine::BreakFrame(int Code, const std::string& Why) {
    // The rest of the broken frame is still coming; answering now would have it taken for the
    // next frame, so the NAK waits for the line to go quiet.
    Log.Note(Why + ": NAK " + std::to_string(Code) + " once the line is quiet");
    BrokenCode = Code;
    State = Phase::Resync;
}

void PanelMachine::CompleteFrame(SimTime At) {
    State = Phase::Idle;
    // The PC repeats a frame with the same start byte. A different payload under the same start
    // byte is a repair of a frame that was not accepted (line damage), or else a new frame.
    const bool Repeat = HavePrevious && FrameStart == PreviousStart &&
                        (Payload == PreviousPayload || !PreviousDone);
    // Example: frame 5 is acknowledged, then arrives again with the same start byte and payload;
    // that is attempt 2 of frame 5. The same start byte with a different payload after a NAK is
    // also attempt 2, and it is carried out anew. A different start byte makes frame 6.
    if (Repeat) {
        ++Attempt;
        ++Counts.Retransmissions;
    } else {
        ++FrameNumber;
        Attempt = 1;
        ++Counts.Frames;
        // A new frame counts as not yet carried out, so the next frame under the same start byte
        // can be taken as its repair.
        PreviousDone = false;
    }
    HavePrevious = true;
    PreviousStart = FrameStart;
    // The newest attempt is kept whatever its outcome, and the next frame is compared against it.
    PreviousPayload = Payload;

    const std::string What = DescribeFrame();
    // This is checked before faults and execution. Once muted, Take and Advance ignore everything
    // until StartSession.
    if (Faults.StopsAt(FrameNumber)) {
        Log.Note(What + ": answering nothing more (--stop-after)");
        Muted = true;
        return;
    }
    const std::uint8_t Ack = FrameStart == StartPlain ? AckPlain : AckAlternate;
    // Faults are looked up after the repeat decision. A rule limited to K attempts therefore lets
    // attempt K+1 through normally.
    const FaultAnswer Fault = Faults.ForFrame(FrameNumber, Attempt);
    switch (Fault.Action) {
    case FaultAnswer::Kind::Silent:
        Log.Note(What + ": no answer (--silent)");
        return;
    case FaultAnswer::Kind::Nak:
        Log.Note(What + ": NAK " + std::to_string(Fault.Code) + " (--nak)");
        Send(Nak, At);
        Send(static_cast<std::uint8_t>(Fault.Code), At);
        return;
    case FaultAnswer::Kind::WrongAck: {
        const std::uint8_t Other = Ack == AckPlain ? AckAlternate : AckPlain;
        Log.Note(What + ": answered " + Hex2(Other) + " (--wrong-ack)");
        Send(Other, At);
        return;
    }
    case FaultAnswer::Kind::Normal:
        break;
    }
    // A frame that was already carried out is acknowledged again without touching the flash and
    // without counting a refusal.
    if (Repeat && PreviousDone) {
        Log.Detail(What + ": repeated, already carried out: " + Hex2(Ack));
        Send(Ack, At);
        return;
    }
    SimTime ReplyAt = At;
    // ReplyAt starts at the frame's end, and only a write whose checksum matches moves it on by
    // the block programming time. A checksum NAK goes out at once.
    const int Code = Execute(At, ReplyAt);
    if (Code != 0) {
        ++Counts.Refused;
        Log.Note(What + ": NAK " + std::to_string(Code));
        Send(Nak, ReplyAt);
        Send(static_cast<std::uint8_t>(Code), ReplyAt);
        return;
    }
    PreviousDone = true;
    Log.Detail(What + ": " + Hex2(Ack));
    Send(Ack, ReplyAt);
    if (Payload[0] == CommandReset) {
        Log.Note("reset frame acknowledged: the session ends");
        // The acknowledgement is queued before the state changes, so ResetDone becomes true only
        // with its answer already waiting.
        State = Phase::Finished;
    }
}

int PanelMachine::Execute(SimTime At, SimTime& ReplyAt) {
    switch (Payload[0]) {
    case CommandWrite: {
        // Bytes 1 to 258 (address and data) are summed, and only the low 8 bits are compared with
        // the byte at index 259.
        const int Sum = BlockChecksum(Payload.data() + 1, 258);
        if ((Sum & 0xFF) != Payload[259])
            return NakChecksum;
        ReplyAt = At + Timing.Block;
        // Programming fails when a bit would have to be set, for example a block written twice
        // with different data after one erase.
        return Flash.Program(BlockAddress(Payload), Payload.data() + 3) ? 0 : NakFlash;
    }
    case CommandVerify: {
        // Bytes 3 and 4 must read 0x00 0x01; any other value is refused.
        if (Payload[3] != 0x00 || Payload[4] != 0x01)
            return NakCommand; // only single blocks are verified
        const FlashMemory::Block Block = Flash.Read(BlockAddress(Payload));
        // A block not programmed since the erase reads as all 0xFF and is checked like any other.
        return (BlockCrc(Block.data()) & 0xFF) == Payload[5] ? 0 : NakApplicationChecksum;
    }
    default:
        return 0; // reset: nothing to check
    }
}

std::string PanelMachine::DescribeFrame() const {
    std::string Text = "frame " + std::to_string(FrameNumber) + " (start " + Hex2(FrameStart) +
                       ", attempt " + std::to_string(Attempt) + ") ";
    switch (Payload[0]) {
    case CommandWrite:
        return Text + "write " + Hex6(BlockAddress(Payload));
    case CommandVerify:
        return Text + "verify " + Hex6(BlockAddress(Payload));
    default:
        return Text + "reset";
    }
}

// This only queues the byte; pacing and writing are the caller's job.
void PanelMachine::Send(std::uint8_t Byte, SimTime NotBefore) {
    Replies.push_back({Byte, NotBefore});
}

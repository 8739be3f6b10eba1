#pragma once

#include "fuzz/PanelScript.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The fuzz checks' own copy of the protocol (these bytes, the reading of the traffic and the
// reply codes below), kept apart from the engine's on purpose: the checks judge the engine, so
// they must not take its definitions, as the panel simulator keeps its own as the panel's side;
// a shared constant would let one mistake pass on both sides.
enum : std::uint8_t {
    Wake = 0x00,
    PlainStart = 0x02,
    EndByte = 0x03,
    PlainAck = 0x06,
    AlternateStart = 0x0E,
    Nak = 0x15,
    AlternateAck = 0x18,
};

// Payload bytes of the commands.
enum : std::uint8_t {
    WriteCommand = 0x41,
    VerifyCommand = 0x42,
    ResetCommand = 0x52,
};

// One attempt of a frame as the PC sent it, the bytes the PC read before it next wrote, and how
// long it waited for them: from the end byte until it next wrote or the download ended.
struct FrameAttempt {
    std::uint8_t Start = 0;
    std::vector<std::uint8_t> Payload;
    std::vector<std::uint8_t> Reply;
    VirtualMs Waited = 0;
};

struct DownloadTraffic {
    std::size_t Sent = 0; // bytes the PC sent
    bool WakeAnswered = false;
    VirtualMs WakeWaited = 0;  // from the wake-up byte until the PC next wrote or ended
    int LoaderReplies = 0;     // bytes the PC read after the loader, before its first frame
    VirtualMs EraseWaited = 0; // from the loader's last byte until the first frame or the end
    std::vector<FrameAttempt> Attempts;
};

// The wake-up byte, the preloader and the application loader: unframed, before any frame.
constexpr std::size_t BootBytes = 1 + 32 + 1536;

// Splits the traffic into the boot bytes and frame attempts; aborts on traffic that breaks the
// protocol's form (a first byte other than 0x00, a frame with a wrong start, command or end
// byte, a read in the middle of a frame). The download ended at EndedAt.
DownloadTraffic ParseTraffic(const std::vector<LinkByte>& Traffic, VirtualMs EndedAt);

// The result code the protocol gives an attempt's reply: 0 accepted, 6 nothing or a NAK without
// its code, 10 a byte other than the acknowledgement, else the NAK's code.
int ReplyCode(const FrameAttempt& Attempt);
// The codes after which a frame is sent again, up to five attempts in all.
bool IsRetried(int Code);

/*
 * Implements the test-side PC. It opens the simulator's device in raw mode and writes whole
 * buffers and reads single bytes with poll timeouts. Boot and Exchange build on Write and ReadByte
 * to run the wake-up, the loader upload and single command frames. The payload helpers build the
 * bytes that Frame wraps in a start byte and 0x03. Each read waits with a timeout, so a silent
 * panel shows up as a missing or empty answer rather than a hung test.
 */
#include "tests/panelsim/PanelClient.h"

#include "checkvalues/CheckValues.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

PanelClient::PanelClient(const std::string& Device) {
    Fd = open(Device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0)
        throw std::runtime_error("cannot open " + Device);
    termios Settings{};
    tcgetattr(Fd, &Settings);
    // cfmakeraw turns off echo, line editing and byte translation, so protocol bytes such as 0x03
    // pass through unchanged.
    cfmakeraw(&Settings);
    tcsetattr(Fd, TCSANOW, &Settings);
}

PanelClient::~PanelClient() {
    Close();
}

void PanelClient::Close() {
    if (Fd >= 0)
        close(Fd);
    // Fd is reset to -1 so that the destructor, running after an explicit Close, does not close
    // the descriptor a second time.
    Fd = -1;
}

void PanelClient::Write(const Bytes& Data) {
    std::size_t Done = 0;
    while (Done < Data.size()) {
        const ssize_t Written = write(Fd, Data.data() + Done, Data.size() - Done);
        // A zero or negative count throws, so a stuck write cannot loop forever.
        if (Written <= 0)
            throw std::runtime_error("write to the panel failed");
        // Partial writes are resumed from Done until the whole buffer is sent.
        Done += static_cast<std::size_t>(Written);
    }
}

std::optional<std::uint8_t> PanelClient::ReadByte(int TimeoutMs) {
    pollfd Ready{Fd, POLLIN, 0};
    std::uint8_t Byte = 0;
    // A timeout, a poll error and a failed read all give nullopt, and callers cannot tell them
    // apart.
    if (poll(&Ready, 1, TimeoutMs) <= 0 || read(Fd, &Byte, 1) != 1)
        return std::nullopt;
    return Byte;
}

Bytes PanelClient::ReadUntilQuiet(int QuietMs) {
    Bytes Received;
    // Each byte that arrives starts a new QuietMs wait, so the loop only ends after QuietMs of
    // silence.
    while (const std::optional<std::uint8_t> Byte = ReadByte(QuietMs))
        Received.push_back(*Byte);
    return Received;
}

Bytes PanelClient::Boot(int EraseMs) {
    // A single zero byte wakes the panel, which must echo 0x00 within 450 ms.
    Write({0x00});
    EXPECT_EQ(ReadByte(450), std::optional<std::uint8_t>(0x00)) << "no answer to the wake-up";
    // A 32-byte part comes first, then six 256-byte blocks (1536 bytes), each filled with its
    // block index.
    Write(Bytes(32, 0x5A));
    for (int Block = 0; Block < 6; ++Block)
        Write(Bytes(256, static_cast<std::uint8_t>(Block)));
    Bytes Ready;
    // The first ready byte may only come after the erase, so the wait is EraseMs plus a 2000 ms
    // margin: EraseMs 50 gives 2050 ms.
    if (const std::optional<std::uint8_t> First = ReadByte(EraseMs + 2000))
        Ready.push_back(*First);
    // Later bytes must each come within 400 ms. The loop stops at 0x06, leaving anything after it
    // unread.
    while (const std::optional<std::uint8_t> Next = ReadByte(400)) {
        Ready.push_back(*Next);
        if (*Next == 0x06)
            break;
    }
    EXPECT_EQ(Ready, (Bytes{0x45, 0x06})) << "ready bytes after the erase";
    return Ready;
}

Bytes PanelClient::Exchange(std::uint8_t Start, const Bytes& Payload, int TimeoutMs) {
    Write(Frame(Start, Payload));
    const std::optional<std::uint8_t> First = ReadByte(TimeoutMs);
    if (!First)
        return {};
    // Any answer other than 0x15 is complete in one byte.
    if (*First != 0x15)
        return {*First};
    // 0x15 is followed by a code byte. If none arrives within 300 ms, the answer is 0x15 alone.
    const std::optional<std::uint8_t> Code = ReadByte(300);
    return Code ? Bytes{0x15, *Code} : Bytes{0x15};
}

Bytes WritePayload(std::uint32_t Address, const Block& Data) {
    Bytes Payload(260);
    Payload[0] = 0x41;
    // Only address bits 23 to 8 are sent: 0xABCD00 goes out as 0xAB, 0xCD. The checksum at index
    // 259 covers the 258 bytes from index 1, which are the address and the data.
    Payload[1] = static_cast<std::uint8_t>(Address >> 16);
    Payload[2] = static_cast<std::uint8_t>(Address >> 8);
    std::copy(Data.begin(), Data.end(), Payload.begin() + 3);
    Payload[259] = static_cast<std::uint8_t>(BlockChecksum(Payload.data() + 1, 258));
    return Payload;
}

Bytes VerifyPayload(std::uint32_t Address, const Block& Data) {
    // Layout: 0x42, the same two address bytes as a write, 0x00, 0x01, and the low byte of the
    // block's CRC.
    return {0x42,
            static_cast<std::uint8_t>(Address >> 16),
            static_cast<std::uint8_t>(Address >> 8),
            0x00,
            0x01,
            static_cast<std::uint8_t>(BlockCrc(Data.data()))};
}

Bytes ResetPayload() {
    return {0x52};
}

Bytes Frame(std::uint8_t Start, const Bytes& Payload) {
    // Two more than the payload: a 260-byte write payload becomes a 262-byte frame.
    Bytes Wire(Payload.size() + 2);
    Wire.front() = Start;
    std::copy(Payload.begin(), Payload.end(), Wire.begin() + 1);
    Wire.back() = 0x03;
    return Wire;
}

Block TestBlock(int Seed) {
    Block Data;
    for (std::size_t I = 0; I < Data.size(); ++I)
        Data[I] = static_cast<std::uint8_t>(I * 37 + static_cast<std::size_t>(Seed) * 11);
    // Frame bytes inside the data must pass unescaped.
    Data[0] = 0x02;
    Data[1] = 0x03;
    Data[2] = 0x0E;
    Data[3] = 0x00;
    Data[4] = 0x15;
    return Data;
}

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
    termios settings{};
    tcgetattr(Fd, &settings);
    cfmakeraw(&settings);
    tcsetattr(Fd, TCSANOW, &settings);
}

PanelClient::~PanelClient() {
    Close();
}

void PanelClient::Close() {
    if (Fd >= 0)
        close(Fd);
    Fd = -1;
}

void PanelClient::Write(const Bytes& Data) {
    std::size_t done = 0;
    while (done < Data.size()) {
        const ssize_t written = write(Fd, Data.data() + done, Data.size() - done);
        if (written <= 0)
            throw std::runtime_error("write to the panel failed");
        done += static_cast<std::size_t>(written);
    }
}

std::optional<std::uint8_t> PanelClient::ReadByte(int TimeoutMs) {
    pollfd ready{Fd, POLLIN, 0};
    std::uint8_t byte = 0;
    if (poll(&ready, 1, TimeoutMs) <= 0 || read(Fd, &byte, 1) != 1)
        return std::nullopt;
    return byte;
}

Bytes PanelClient::ReadUntilQuiet(int QuietMs) {
    Bytes received;
    while (const std::optional<std::uint8_t> byte = ReadByte(QuietMs))
        received.push_back(*byte);
    return received;
}

Bytes PanelClient::Boot(int EraseMs) {
    Write({0x00});
    EXPECT_EQ(ReadByte(450), std::optional<std::uint8_t>(0x00)) << "no answer to the wake-up";
    Write(Bytes(32, 0x5A));
    for (int block = 0; block < 6; ++block)
        Write(Bytes(256, static_cast<std::uint8_t>(block)));
    Bytes ready;
    if (const std::optional<std::uint8_t> first = ReadByte(EraseMs + 2000))
        ready.push_back(*first);
    while (const std::optional<std::uint8_t> next = ReadByte(400)) {
        ready.push_back(*next);
        if (*next == 0x06)
            break;
    }
    EXPECT_EQ(ready, (Bytes{0x45, 0x06})) << "ready bytes after the erase";
    return ready;
}

Bytes PanelClient::Exchange(std::uint8_t Start, const Bytes& Payload, int TimeoutMs) {
    Write(Frame(Start, Payload));
    const std::optional<std::uint8_t> first = ReadByte(TimeoutMs);
    if (!first)
        return {};
    if (*first != 0x15)
        return {*first};
    const std::optional<std::uint8_t> code = ReadByte(300);
    return code ? Bytes{0x15, *code} : Bytes{0x15};
}

Bytes WritePayload(std::uint32_t Address, const Block& Data) {
    Bytes payload(260);
    payload[0] = 0x41;
    payload[1] = static_cast<std::uint8_t>(Address >> 16);
    payload[2] = static_cast<std::uint8_t>(Address >> 8);
    std::copy(Data.begin(), Data.end(), payload.begin() + 3);
    payload[259] = static_cast<std::uint8_t>(BlockChecksum(payload.data() + 1, 258));
    return payload;
}

Bytes VerifyPayload(std::uint32_t Address, const Block& Data) {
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
    Bytes wire(Payload.size() + 2);
    wire.front() = Start;
    std::copy(Payload.begin(), Payload.end(), wire.begin() + 1);
    wire.back() = 0x03;
    return wire;
}

Block TestBlock(int Seed) {
    Block data;
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 37 + static_cast<std::size_t>(Seed) * 11);
    // Frame bytes inside the data must pass unescaped.
    data[0] = 0x02;
    data[1] = 0x03;
    data[2] = 0x0E;
    data[3] = 0x00;
    data[4] = 0x15;
    return data;
}

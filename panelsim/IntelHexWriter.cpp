/*
 * Turns flash blocks into Intel HEX text and saves it. FormatIntelHex walks the block map in
 * address order. It emits an extended linear address record whenever the upper 16 bits change,
 * eight 32-byte data records per 256-byte block, and the end record last. WriteIntelHexFile saves
 * that text to a temporary file named after the process id, then renames it over the target.
 */
#include "panelsim/IntelHexWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::uint32_t RecordBytes = 32;

// Each byte becomes two uppercase hex digits, and every byte from the count through the data is
// added to Sum.
void AppendRecord(std::string& Text, std::uint32_t Offset, std::uint8_t Type,
                  const std::uint8_t* Data, std::uint32_t Count) {
    static const char Digits[] = "0123456789ABCDEF";
    unsigned Sum = 0;
    const auto Put = [&](std::uint8_t Byte) {
        Text += Digits[Byte >> 4];
        Text += Digits[Byte & 0x0F];
        Sum += Byte;
    };
    Text += ':';
    Put(static_cast<std::uint8_t>(Count));
    Put(static_cast<std::uint8_t>(Offset >> 8));
    Put(static_cast<std::uint8_t>(Offset));
    Put(Type);
    for (std::uint32_t I = 0; I < Count; ++I)
        Put(Data[I]);
    // The checksum is the two's complement of the sum's low byte, so the whole record adds to 0
    // mod 256. For example, a sum of 0x1A3 gives 0x100 - 0xA3 = 0x5D, and a low byte of 0 gives
    // 0x100, which the cast turns into 0.
    const auto Check = static_cast<std::uint8_t>(0x100 - (Sum & 0xFF));
    Text += Digits[Check >> 4];
    Text += Digits[Check & 0x0F];
    Text += '\n';
}

} // namespace

std::string FormatIntelHex(const std::map<std::uint32_t, FlashMemory::Block>& Blocks) {
    std::string Text;
    // Upper starts at 0, so blocks below 64 KiB get no type 04 record. A block at 0x012300
    // switches Upper to 0x0001.
    std::uint32_t Upper = 0;
    for (const auto& [address, block] : Blocks) {
        if ((address >> 16) != Upper) {
            Upper = address >> 16;
            const std::uint8_t Segment[2] = {static_cast<std::uint8_t>(Upper >> 8),
                                             static_cast<std::uint8_t>(Upper)};
            AppendRecord(Text, 0, 0x04, Segment, 2);
        }
        for (std::uint32_t I = 0; I < FlashMemory::BlockSize; I += RecordBytes)
            AppendRecord(Text, (address + I) & 0xFFFF, 0x00, block.data() + I, RecordBytes);
    }
    AppendRecord(Text, 0, 0x01, nullptr, 0);
    return Text;
}

bool WriteIntelHexFile(const std::string& FileName,
                       const std::map<std::uint32_t, FlashMemory::Block>& Blocks,
                       std::string& Error) {
    const std::string Text = FormatIntelHex(Blocks);
    const std::string Temporary = FileName + ".tmp" + std::to_string(getpid());
    std::FILE* File = std::fopen(Temporary.c_str(), "wb");
    if (!File) {
        Error = "cannot create " + Temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool Written = std::fwrite(Text.data(), 1, Text.size(), File) == Text.size();
    // errno is saved before fclose, which may change it, so a failed fwrite still reports its own
    // error.
    const int WriteErrno = errno;
    if (std::fclose(File) != 0 || !Written) {
        Error = "cannot write " + Temporary + ": " + std::strerror(Written ? errno : WriteErrno);
        std::remove(Temporary.c_str());
        return false;
    }
    if (std::rename(Temporary.c_str(), FileName.c_str()) != 0) {
        Error = "cannot rename " + Temporary + " to " + FileName + ": " + std::strerror(errno);
        std::remove(Temporary.c_str());
        return false;
    }
    return true;
}

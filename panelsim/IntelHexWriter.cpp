#include "panelsim/IntelHexWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::uint32_t RecordBytes = 32;

void AppendRecord(std::string& Text, std::uint32_t Offset, std::uint8_t Type,
                  const std::uint8_t* Data, std::uint32_t Count) {
    static const char digits[] = "0123456789ABCDEF";
    unsigned sum = 0;
    const auto put = [&](std::uint8_t byte) {
        Text += digits[byte >> 4];
        Text += digits[byte & 0x0F];
        sum += byte;
    };
    Text += ':';
    put(static_cast<std::uint8_t>(Count));
    put(static_cast<std::uint8_t>(Offset >> 8));
    put(static_cast<std::uint8_t>(Offset));
    put(Type);
    for (std::uint32_t i = 0; i < Count; ++i)
        put(Data[i]);
    const auto check = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
    Text += digits[check >> 4];
    Text += digits[check & 0x0F];
    Text += '\n';
}

} // namespace

std::string FormatIntelHex(const std::map<std::uint32_t, FlashMemory::Block>& Blocks) {
    std::string text;
    std::uint32_t upper = 0;
    for (const auto& [address, block] : Blocks) {
        if ((address >> 16) != upper) {
            upper = address >> 16;
            const std::uint8_t segment[2] = {static_cast<std::uint8_t>(upper >> 8),
                                             static_cast<std::uint8_t>(upper)};
            AppendRecord(text, 0, 0x04, segment, 2);
        }
        for (std::uint32_t i = 0; i < FlashMemory::BlockSize; i += RecordBytes)
            AppendRecord(text, (address + i) & 0xFFFF, 0x00, block.data() + i, RecordBytes);
    }
    AppendRecord(text, 0, 0x01, nullptr, 0);
    return text;
}

bool WriteIntelHexFile(const std::string& FileName,
                       const std::map<std::uint32_t, FlashMemory::Block>& Blocks,
                       std::string& Error) {
    const std::string text = FormatIntelHex(Blocks);
    const std::string temporary = FileName + ".tmp" + std::to_string(getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        Error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int writeErrno = errno;
    if (std::fclose(file) != 0 || !written) {
        Error = "cannot write " + temporary + ": " + std::strerror(written ? errno : writeErrno);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), FileName.c_str()) != 0) {
        Error = "cannot rename " + temporary + " to " + FileName + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

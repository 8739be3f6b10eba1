// Writes a random firmware image as Intel HEX for the reader benchmark.
//
//   make-hex-image SORTED SHUFFLED [MIB [SEED]]
//
// Both files hold the same 32-byte data records of one random image (default 16 MiB from
// address 0). SORTED has them in ascending order with an extended linear address record at each
// 64 KiB; SHUFFLED has them in random order, each preceded by the extended linear address record
// of its own 64 KiB unless the record before it lay in the same 64 KiB.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t RecordBytes = 32;

void AppendRecord(std::string& Out, int Type, std::uint32_t Address, const std::uint8_t* Data,
                  std::uint32_t Count) {
    static const char Digits[] = "0123456789ABCDEF";
    std::uint8_t Head[4] = {static_cast<std::uint8_t>(Count),
                            static_cast<std::uint8_t>(Address >> 8),
                            static_cast<std::uint8_t>(Address), static_cast<std::uint8_t>(Type)};
    unsigned Sum = 0;
    const auto Hex = [&](std::uint8_t B) {
        Sum += B;
        Out += Digits[B >> 4];
        Out += Digits[B & 15];
    };
    Out += ':';
    for (const std::uint8_t B : Head)
        Hex(B);
    for (std::uint32_t I = 0; I < Count; ++I)
        Hex(Data[I]);
    const auto Checksum = static_cast<std::uint8_t>(256 - Sum % 256);
    Out += Digits[Checksum >> 4];
    Out += Digits[Checksum & 15];
    Out += '\n';
}

bool Write(const char* Path, const std::vector<std::uint8_t>& Image,
           const std::vector<std::uint32_t>& Order) {
    std::string Text;
    Text.reserve(Order.size() * 96);
    std::int64_t Upper = -1;
    for (const std::uint32_t Address : Order) {
        if (Address >> 16 != Upper) {
            Upper = Address >> 16;
            const std::uint8_t Value[2] = {static_cast<std::uint8_t>(Upper >> 8),
                                           static_cast<std::uint8_t>(Upper)};
            AppendRecord(Text, 4, 0, Value, 2);
        }
        AppendRecord(Text, 0, Address & 0xFFFF, Image.data() + Address, RecordBytes);
    }
    Text += ":00000001FF\n";
    std::FILE* File = std::fopen(Path, "wb");
    if (File == nullptr)
        return false;
    const bool Written = std::fwrite(Text.data(), 1, Text.size(), File) == Text.size();
    return std::fclose(File) == 0 && Written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-hex-image SORTED SHUFFLED [MIB [SEED]]\n");
        return 2;
    }
    const std::uint32_t Mib = argc > 3 ? static_cast<std::uint32_t>(std::stoul(argv[3])) : 16;
    const std::uint64_t Seed = argc > 4 ? std::stoull(argv[4]) : 1;
    std::mt19937_64 Random(Seed);

    std::vector<std::uint8_t> Image(std::size_t{Mib} << 20);
    for (auto& B : Image)
        B = static_cast<std::uint8_t>(Random());
    std::vector<std::uint32_t> Order;
    for (std::uint32_t Address = 0; Address < Image.size(); Address += RecordBytes)
        Order.push_back(Address);

    if (!Write(argv[1], Image, Order))
        return 1;
    std::shuffle(Order.begin(), Order.end(), Random);
    return Write(argv[2], Image, Order) ? 0 : 1;
}

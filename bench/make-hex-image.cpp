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
    static const char digits[] = "0123456789ABCDEF";
    std::uint8_t head[4] = {static_cast<std::uint8_t>(Count),
                            static_cast<std::uint8_t>(Address >> 8),
                            static_cast<std::uint8_t>(Address), static_cast<std::uint8_t>(Type)};
    unsigned sum = 0;
    const auto hex = [&](std::uint8_t b) {
        sum += b;
        Out += digits[b >> 4];
        Out += digits[b & 15];
    };
    Out += ':';
    for (const std::uint8_t b : head)
        hex(b);
    for (std::uint32_t i = 0; i < Count; ++i)
        hex(Data[i]);
    const auto checksum = static_cast<std::uint8_t>(256 - sum % 256);
    Out += digits[checksum >> 4];
    Out += digits[checksum & 15];
    Out += '\n';
}

bool Write(const char* Path, const std::vector<std::uint8_t>& Image,
           const std::vector<std::uint32_t>& Order) {
    std::string text;
    text.reserve(Order.size() * 96);
    std::int64_t upper = -1;
    for (const std::uint32_t address : Order) {
        if (address >> 16 != upper) {
            upper = address >> 16;
            const std::uint8_t value[2] = {static_cast<std::uint8_t>(upper >> 8),
                                           static_cast<std::uint8_t>(upper)};
            AppendRecord(text, 4, 0, value, 2);
        }
        AppendRecord(text, 0, address & 0xFFFF, Image.data() + address, RecordBytes);
    }
    text += ":00000001FF\n";
    std::FILE* file = std::fopen(Path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-hex-image SORTED SHUFFLED [MIB [SEED]]\n");
        return 2;
    }
    const std::uint32_t mib = argc > 3 ? static_cast<std::uint32_t>(std::stoul(argv[3])) : 16;
    const std::uint64_t seed = argc > 4 ? std::stoull(argv[4]) : 1;
    std::mt19937_64 random(seed);

    std::vector<std::uint8_t> image(std::size_t{mib} << 20);
    for (auto& b : image)
        b = static_cast<std::uint8_t>(random());
    std::vector<std::uint32_t> order;
    for (std::uint32_t address = 0; address < image.size(); address += RecordBytes)
        order.push_back(address);

    if (!Write(argv[1], image, order))
        return 1;
    std::shuffle(order.begin(), order.end(), random);
    return Write(argv[2], image, order) ? 0 : 1;
}

#include "fuzz/FuzzImage.h"

#include "tests/support/HexText.h"

#include <algorithm>

namespace {

// What the file supplies, in ascending order, each run within one block; everything else in a
// block is 0xFF.
struct Supplied {
    std::uint32_t Address;
    std::vector<std::uint8_t> Bytes;
};

const std::vector<Supplied>& SuppliedRuns() {
    static const std::vector<Supplied> runs = {
        {0x001000, Counting(256)},                                    // 02, 03, 06, 0E, 15, 18...
        {0x001100, {0x15, 0x00, 0x06, 0x18, 0x02, 0x41, 0x03, 0x0E}}, // then 248 bytes 0xFF
        {0x012380, Counting(32, 0xF0)},
    };
    return runs;
}

} // namespace

const std::vector<ImageBlock>& FuzzImageBlocks() {
    static const std::vector<ImageBlock> blocks = [] {
        std::vector<ImageBlock> result;
        for (const Supplied& run : SuppliedRuns()) {
            const std::uint32_t base = run.Address & ~0xFFu;
            if (result.empty() || result.back().Address != base) {
                result.push_back({base, {}});
                result.back().Data.fill(0xFF);
            }
            for (std::size_t i = 0; i < run.Bytes.size(); ++i)
                result.back().Data[(run.Address & 0xFF) + i] = run.Bytes[i];
        }
        return result;
    }();
    return blocks;
}

std::string FuzzImageHex() {
    std::vector<std::string> lines;
    unsigned upper = 0;
    for (const Supplied& run : SuppliedRuns()) {
        if (run.Address >> 16 != upper) {
            upper = run.Address >> 16;
            lines.push_back(UpperAddressRecord(upper));
        }
        for (std::size_t at = 0; at < run.Bytes.size(); at += 16) {
            const auto first = run.Bytes.begin() + static_cast<std::ptrdiff_t>(at);
            const auto last = run.Bytes.begin() +
                              static_cast<std::ptrdiff_t>(std::min(at + 16, run.Bytes.size()));
            lines.push_back(DataRecord((run.Address + static_cast<unsigned>(at)) & 0xFFFF,
                                       std::vector<std::uint8_t>(first, last)));
        }
    }
    lines.push_back(EndRecord);
    return HexFile(lines);
}

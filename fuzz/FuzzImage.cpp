/*
 * Builds the fuzzed download's fixed image twice from one list of supplied runs: as 256-byte
 * blocks for comparing what was sent, and as Intel HEX text for the engine to read.
 * FuzzImageBlocks merges runs into 0x100-aligned blocks padded with 0xFF, and FuzzImageHex writes
 * the same runs as records, so both views always agree.
 */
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
    static const std::vector<Supplied> Runs = {
        {0x001000, Counting(256)},                                    // 02, 03, 06, 0E, 15, 18...
        {0x001100, {0x15, 0x00, 0x06, 0x18, 0x02, 0x41, 0x03, 0x0E}}, // then 248 bytes 0xFF
        {0x012380, Counting(32, 0xF0)},
    };
    return Runs;
}

} // namespace

const std::vector<ImageBlock>& FuzzImageBlocks() {
    static const std::vector<ImageBlock> Blocks = [] {
        std::vector<ImageBlock> Result;
        for (const Supplied& Run : SuppliedRuns()) {
            // Runs must stay ascending and inside one block: only the last block is compared for a
            // shared base, and Data is indexed without a check. For example, 0x012380 gives base
            // 0x012300 and fills offsets 0x80 to 0x9F.
            const std::uint32_t Base = Run.Address & ~0xFFu;
            if (Result.empty() || Result.back().Address != Base) {
                Result.push_back({Base, {}});
                Result.back().Data.fill(0xFF);
            }
            for (std::size_t I = 0; I < Run.Bytes.size(); ++I)
                Result.back().Data[(Run.Address & 0xFF) + I] = Run.Bytes[I];
        }
        return Result;
    }();
    return Blocks;
}

std::string FuzzImageHex() {
    std::vector<std::string> Lines;
    unsigned Upper = 0;
    for (const Supplied& Run : SuppliedRuns()) {
        // Upper starts at 0, so the first two runs need no upper-address record; 0x012380 >> 16 is
        // 1 and emits exactly one.
        if (Run.Address >> 16 != Upper) {
            Upper = Run.Address >> 16;
            Lines.push_back(UpperAddressRecord(Upper));
        }
        // Records carry at most 16 bytes: the 256-byte run gives sixteen, and the 8-byte run gives
        // a single short one through the min.
        for (std::size_t At = 0; At < Run.Bytes.size(); At += 16) {
            const auto First = Run.Bytes.begin() + static_cast<std::ptrdiff_t>(At);
            const auto Last = Run.Bytes.begin() +
                              static_cast<std::ptrdiff_t>(std::min(At + 16, Run.Bytes.size()));
            Lines.push_back(DataRecord((Run.Address + static_cast<unsigned>(At)) & 0xFFFF,
                                       std::vector<std::uint8_t>(First, Last)));
        }
    }
    Lines.push_back(EndRecord);
    return HexFile(Lines);
}

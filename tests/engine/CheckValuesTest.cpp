/*
 * Pins the checksum helpers to known results for fixed inputs.
 */
#include "checkvalues/CheckValues.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

TEST(CheckValues, CrcOfStandardCheckString) {
    const char* Text = "123456789";
    EXPECT_EQ(Crc16X25(reinterpret_cast<const std::uint8_t*>(Text), std::strlen(Text)), 0x906E);
}

TEST(CheckValues, BlockCrcKnownBlocks) {
    std::array<std::uint8_t, 256> Block;
    Block.fill(0xFF);
    EXPECT_EQ(BlockCrc(Block.data()), 0x0B25u);
    Block.fill(0x00);
    // The low bytes 0x25 and 0x7D are the last verify-payload bytes for these two blocks in the
    // frame-coding tests.
    EXPECT_EQ(BlockCrc(Block.data()), 0xE87Du);
}

TEST(CheckValues, ChecksumOfErasedBlockAt0x1200) {
    // Address bytes 0x00 0x12 and 256 bytes of 0xFF, as a write-block frame covers them.
    std::array<std::uint8_t, 258> Covered;
    Covered.fill(0xFF);
    Covered[0] = 0x00;
    Covered[1] = 0x12;
    // Its low byte 0x11 is the checksum byte of this block's write frame in the other engine
    // tests; over zero bytes the result is 0xFFFF.
    EXPECT_EQ(BlockChecksum(Covered.data(), 258) & 0xFF, 0x11);
    EXPECT_EQ(BlockChecksum(Covered.data(), 0), 0xFFFF);
}

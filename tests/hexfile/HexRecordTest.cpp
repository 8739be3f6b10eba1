// The quick decoding of plain record lines must agree with the full field-by-field checks.
#include "hexfile/HexRecord.h"

#include "tests/support/HexText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

std::string ValidLine(std::mt19937& Random) {
    static const int types[] = {0, 0, 0, 1, 2, 3, 4, 5, 0x10};
    const int count = std::uniform_int_distribution<int>(0, 121)(Random);
    const unsigned high = Random() & 0xFF;
    const unsigned low = Random() & 0xFF;
    const int type = types[Random() % std::size(types)];
    std::vector<std::uint8_t> data;
    for (int i = 0; i < count; ++i)
        data.push_back(static_cast<std::uint8_t>(Random()));
    std::string line = Record(type, high << 8 | low, data);
    // Files come with either case of hexadecimal digit.
    if (Random() % 2 != 0)
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return line;
}

// Damage that the quick path must notice or pass on: odd characters, changed digits, a
// character more or less.
std::string Mutated(std::string Line, std::mt19937& Random) {
    static const std::string odd(" \t+-xX0189aAfFgG:\r\x1A\x7F\x80\xFF", 22);
    const int changes = static_cast<int>(Random() % 3);
    for (int i = 0; i < changes && !Line.empty(); ++i) {
        const std::size_t at = Random() % Line.size();
        switch (Random() % 4) {
        case 0:
            Line[at] = odd[Random() % odd.size()];
            break;
        case 1:
            Line[at] = "0123456789ABCDEFabcdef"[Random() % 22];
            break;
        case 2:
            Line.erase(at, 1);
            break;
        default:
            Line.insert(at, 1, odd[Random() % odd.size()]);
            break;
        }
    }
    return Line;
}

bool PlainHex(const std::string& Line) {
    return !Line.empty() && Line[0] == ':' &&
           Line.find_first_not_of("0123456789ABCDEFabcdef", 1) == std::string::npos;
}

TEST(DecodePlainRecord, AgreesWithFullChecks) {
    std::mt19937 random(20240601);
    int quick = 0;
    for (int round = 0; round < 200000; ++round) {
        const std::string line = Mutated(ValidLine(random), random);
        if (line.size() > 254)
            continue;
        const int length = static_cast<int>(line.size());
        HexRecord fast, full;
        const bool decoded = DecodePlainRecord(line.c_str(), length, fast);
        const std::string reason = CheckRecordFields(line.c_str(), length, full);
        if (decoded) {
            ++quick;
            ASSERT_EQ(reason, "") << line;
            ASSERT_EQ(fast.Count, full.Count) << line;
            ASSERT_EQ(fast.Address, full.Address) << line;
            ASSERT_EQ(fast.Type, full.Type) << line;
            ASSERT_EQ(std::memcmp(fast.Bytes, full.Bytes, static_cast<std::size_t>(full.Count) + 4),
                      0)
                << line;
        } else {
            ASSERT_FALSE(reason.empty() && PlainHex(line)) << "quick path refused " << line;
        }
    }
    EXPECT_GT(quick, 10000) << "too few valid lines to compare";
}

TEST(DecodePlainRecord, LeavesOddFieldsToFullChecks) {
    // Each is a valid record for sscanf-style conversion, none is plain hex.
    for (const char* line : {": 0000001FF", ":+1000000AB54", ":01-FFF00AB64"}) {
        HexRecord record;
        EXPECT_FALSE(DecodePlainRecord(line, static_cast<int>(std::strlen(line)), record)) << line;
        EXPECT_EQ(CheckRecordFields(line, static_cast<int>(std::strlen(line)), record), "") << line;
    }
}

} // namespace

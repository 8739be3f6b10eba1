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

// Builds a well-formed record through Record with 0 to 121 data bytes and a random 16-bit address.
// Type 0 is listed three times so that data records are the most common. Type 0x10 is well formed
// but not an accepted type, so the full check refuses it.
std::string ValidLine(std::mt19937& Random) {
    static const int Types[] = {0, 0, 0, 1, 2, 3, 4, 5, 0x10};
    const int Count = std::uniform_int_distribution<int>(0, 121)(Random);
    const unsigned High = Random() & 0xFF;
    const unsigned Low = Random() & 0xFF;
    const int Type = Types[Random() % std::size(Types)];
    std::vector<std::uint8_t> Data;
    for (int I = 0; I < Count; ++I)
        Data.push_back(static_cast<std::uint8_t>(Random()));
    // High and Low are each masked to 8 bits, so this forms a 16-bit address, for example 0x12 and
    // 0x34 give 0x1234.
    std::string Line = Record(Type, High << 8 | Low, Data);
    // Files come with either case of hexadecimal digit.
    if (Random() % 2 != 0)
        std::transform(Line.begin(), Line.end(), Line.begin(),
                       [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Line;
}

// Damage that the quick path must notice or pass on: odd characters, changed digits, a
// character more or less.
std::string Mutated(std::string Line, std::mt19937& Random) {
    static const std::string Odd(" \t+-xX0189aAfFgG:\r\x1A\x7F\x80\xFF", 22);
    // Zero to two changes per line, so many lines stay valid and reach the quick path.
    const int Changes = static_cast<int>(Random() % 3);
    // The empty check avoids taking a modulus by zero once erasures have used up the line.
    for (int I = 0; I < Changes && !Line.empty(); ++I) {
        const std::size_t At = Random() % Line.size();
        switch (Random() % 4) {
        case 0:
            Line[At] = Odd[Random() % Odd.size()];
            break;
        case 1:
            // The index range of 22 matches the 22 digit characters in the literal.
            Line[At] = "0123456789ABCDEFabcdef"[Random() % 22];
            break;
        case 2:
            Line.erase(At, 1);
            break;
        default:
            Line.insert(At, 1, Odd[Random() % Odd.size()]);
            break;
        }
    }
    return Line;
}

// True for a colon followed only by hex digits. These are lines the quick path may not refuse when
// the full check passes.
bool PlainHex(const std::string& Line) {
    return !Line.empty() && Line[0] == ':' &&
           Line.find_first_not_of("0123456789ABCDEFabcdef", 1) == std::string::npos;
}

TEST(DecodePlainRecord, AgreesWithFullChecks) {
    std::mt19937 Random(20240601);
    int Quick = 0;
    for (int Round = 0; Round < 200000; ++Round) {
        const std::string Line = Mutated(ValidLine(Random), Random);
        // The two functions are compared only on lines of at most 254 characters.
        if (Line.size() > 254)
            continue;
        const int Length = static_cast<int>(Line.size());
        HexRecord Fast, Full;
        const bool Decoded = DecodePlainRecord(Line.c_str(), Length, Fast);
        const std::string Reason = CheckRecordFields(Line.c_str(), Length, Full);
        // The rule both ways: a quick decode must match a full check that passes, field for field.
        // A quick refusal is allowed only for lines the full check fails or that are not plain
        // hex.
        if (Decoded) {
            ++Quick;
            ASSERT_EQ(Reason, "") << Line;
            ASSERT_EQ(Fast.Count, Full.Count) << Line;
            ASSERT_EQ(Fast.Address, Full.Address) << Line;
            ASSERT_EQ(Fast.Type, Full.Type) << Line;
            // Only the first Count + 4 bytes are compared; that is the part a record of this count
            // fills.
            ASSERT_EQ(std::memcmp(Fast.Bytes, Full.Bytes, static_cast<std::size_t>(Full.Count) + 4),
                      0)
                << Line;
        } else {
            ASSERT_FALSE(Reason.empty() && PlainHex(Line)) << "quick path refused " << Line;
        }
    }
    // Guards against the mutation rate leaving too few decoded lines for the comparison to mean
    // anything.
    EXPECT_GT(Quick, 10000) << "too few valid lines to compare";
}

// Each line puts a blank or a sign inside a field, which sscanf-style conversion accepts but
// plain-hex decoding does not.
TEST(DecodePlainRecord, LeavesOddFieldsToFullChecks) {
    // Each is a valid record for sscanf-style conversion, none is plain hex.
    for (const char* Line : {": 0000001FF", ":+1000000AB54", ":01-FFF00AB64"}) {
        HexRecord Record;
        EXPECT_FALSE(DecodePlainRecord(Line, static_cast<int>(std::strlen(Line)), Record)) << Line;
        EXPECT_EQ(CheckRecordFields(Line, static_cast<int>(std::strlen(Line)), Record), "") << Line;
    }
}

} // namespace

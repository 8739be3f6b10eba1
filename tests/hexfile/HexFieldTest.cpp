// ScanHexField must give sscanf's answer for every field, odd ones included.
#include "hexfile/HexField.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// Value is kept only when Done, so two failed conversions compare equal whatever either one left
// in its output.
struct Scan {
    bool Done;
    unsigned Value;
    bool operator==(const Scan&) const = default;
};

// gtest uses this to print both sides when a comparison fails.
std::ostream& operator<<(std::ostream& Out, const Scan& S) {
    return S.Done ? Out << "0x" << std::hex << S.Value : Out << "nothing";
}

Scan Ours(const std::string& Text, int Width) {
    unsigned Value = 0;
    // Value starts at 0, and the result ignores it on failure, so the comparison does not depend
    // on whether ScanHexField writes Value when it fails.
    const bool Done = ScanHexField(Text.c_str(), Width, Value);
    return {Done, Done ? Value : 0};
}

Scan Sscanf(const std::string& Text, int Width) {
    unsigned Value = 0;
    // Only widths 2 and 4 are passed; any other width would fall through to "%4x". sscanf's %x
    // skips leading white space, accepts a sign and a 0x prefix, and counts those characters
    // towards the width.
    const bool Done = std::sscanf(Text.c_str(), Width == 2 ? "%2x" : "%4x", &Value) == 1;
    return {Done, Done ? Value : 0};
}

struct OddField {
    const char* Name;
    std::string Text;
};

// Each case is tried at widths 2 and 4. Cases that spill show the width counting from the first
// character after the skipped white space, not from the start of the field.
const OddField OddFields[] = {
    {"PlainUpper", "AB12"},
    {"PlainLower", "ab12"},
    {"MixedCase", "aB3c"},
    {"Empty", ""},
    {"Blank", " "},
    {"Blanks", "    "},
    {"Tab", "\t7"},
    {"OtherWhiteSpace", "\n\v\f\r5"},
    {"LeadingBlankSpillsIntoNextField", " 1234"},
    {"LeadingBlanksSpillIntoNextField", "   12345"},
    {"OneDigitThenEnd", "1"},
    {"OneDigitThenColon", "1:"},
    {"OneDigitThenBlank", "1 2"},
    {"ThreeDigitsThenEnd", "123"},
    {"DigitThenNonDigit", "1G"},
    {"NonDigit", "G1"},
    {"Colon", ":00"},
    {"Plus", "+5"},
    {"PlusFourDigits", "+FFF"},
    {"Minus", "-5"},
    {"MinusFourDigits", "-FFF"},
    {"SignOnly", "-"},
    {"SignThenBlank", "- 1"},
    {"DoubleSign", "--1"},
    {"BlankThenSign", " -1"},
    {"Prefix0x", "0x12"},
    {"Prefix0X", "0X1F"},
    {"PrefixOnly", "0x"},
    {"PrefixThenNonDigit", "0xg1"},
    {"SignThenPrefix", "-0x1"},
    {"LetterX", "x1"},
    {"HighBitByte", "\xA0"
                    "1"},
    {"NulAfterDigit", std::string("1\0"
                                  "2",
                                  3)},
};

// Names each parameterised case by its Name, not by a byte dump.
void PrintTo(const OddField& Field, std::ostream* Out) {
    *Out << Field.Name;
}

class OddFieldScan : public testing::TestWithParam<OddField> {};

TEST_P(OddFieldScan, MatchesSscanfAtBothWidths) {
    for (const int Width : {2, 4})
        EXPECT_EQ(Ours(GetParam().Text, Width), Sscanf(GetParam().Text, Width))
            << "width " << Width;
}

INSTANTIATE_TEST_SUITE_P(ScanHexField, OddFieldScan, testing::ValuesIn(OddFields),
                         [](const auto& Case) { return std::string(Case.param.Name); });

// Every five-character string over the characters that matter to the conversion.
TEST(ScanHexField, MatchesSscanfOnEveryShortStringOfTrickyCharacters) {
    // 12 characters over 5 positions give 12^5 = 248832 strings, each checked at both widths.
    const std::string Alphabet = " \t+-0xX9aFg:";
    const std::size_t N = Alphabet.size();
    std::string Text(5, ' ');
    std::size_t Total = 1;
    for (std::size_t I = 0; I < Text.size(); ++I)
        Total *= N;
    // Code is spelled out in base N, least significant digit into Text[0]. For example, Code 13
    // with N = 12 gives 13 % 12 = 1 and 13 / 12 = 1, then 1, then zeros, so Text is "\t\t   ".
    for (std::size_t Code = 0; Code < Total; ++Code) {
        std::size_t Rest = Code;
        for (char& C : Text) {
            C = Alphabet[Rest % N];
            Rest /= N;
        }
        // ASSERT stops at the first mismatch rather than reporting thousands of related ones.
        for (const int Width : {2, 4})
            ASSERT_EQ(Ours(Text, Width), Sscanf(Text, Width))
                << "\"" << Text << "\" width " << Width;
    }
}

} // namespace

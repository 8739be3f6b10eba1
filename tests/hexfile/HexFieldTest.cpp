// ScanHexField must give sscanf's answer for every field, odd ones included.
#include "hexfile/HexField.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Scan {
    bool Done;
    unsigned Value;
    bool operator==(const Scan&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const Scan& S) {
    return S.Done ? Out << "0x" << std::hex << S.Value : Out << "nothing";
}

Scan Ours(const std::string& Text, int Width) {
    unsigned value = 0;
    const bool done = ScanHexField(Text.c_str(), Width, value);
    return {done, done ? value : 0};
}

Scan Sscanf(const std::string& Text, int Width) {
    unsigned value = 0;
    const bool done = std::sscanf(Text.c_str(), Width == 2 ? "%2x" : "%4x", &value) == 1;
    return {done, done ? value : 0};
}

struct OddField {
    const char* Name;
    std::string Text;
};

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

void PrintTo(const OddField& Field, std::ostream* Out) {
    *Out << Field.Name;
}

class OddFieldScan : public testing::TestWithParam<OddField> {};

TEST_P(OddFieldScan, MatchesSscanfAtBothWidths) {
    for (const int width : {2, 4})
        EXPECT_EQ(Ours(GetParam().Text, width), Sscanf(GetParam().Text, width))
            << "width " << width;
}

INSTANTIATE_TEST_SUITE_P(ScanHexField, OddFieldScan, testing::ValuesIn(OddFields),
                         [](const auto& Case) { return std::string(Case.param.Name); });

// Every five-character string over the characters that matter to the conversion.
TEST(ScanHexField, MatchesSscanfOnEveryShortStringOfTrickyCharacters) {
    const std::string alphabet = " \t+-0xX9aFg:";
    const std::size_t n = alphabet.size();
    std::string text(5, ' ');
    std::size_t total = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        total *= n;
    for (std::size_t code = 0; code < total; ++code) {
        std::size_t rest = code;
        for (char& c : text) {
            c = alphabet[rest % n];
            rest /= n;
        }
        for (const int width : {2, 4})
            ASSERT_EQ(Ours(text, width), Sscanf(text, width))
                << "\"" << text << "\" width " << width;
    }
}

} // namespace

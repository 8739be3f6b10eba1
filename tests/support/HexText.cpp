#include "tests/support/HexText.h"

std::string Hex(std::uint32_t Value, int Digits) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(Digits), '0');
    for (int i = Digits - 1; i >= 0; --i, Value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[Value & 0xF];
    return text;
}

std::string Record(int Type, unsigned Address, const std::vector<std::uint8_t>& Data) {
    std::vector<std::uint8_t> bytes{
        static_cast<std::uint8_t>(Data.size()), static_cast<std::uint8_t>(Address >> 8),
        static_cast<std::uint8_t>(Address), static_cast<std::uint8_t>(Type)};
    bytes.insert(bytes.end(), Data.begin(), Data.end());
    unsigned sum = 0;
    std::string line = ":";
    for (const std::uint8_t byte : bytes) {
        line += Hex(byte, 2);
        sum += byte;
    }
    return line + Hex((256 - sum % 256) % 256, 2);
}

std::string DataRecord(unsigned Address, const std::vector<std::uint8_t>& Data) {
    return Record(0, Address, Data);
}

std::string UpperAddressRecord(unsigned Upper) {
    return Record(4, 0, {static_cast<std::uint8_t>(Upper >> 8), static_cast<std::uint8_t>(Upper)});
}

std::string HexFile(const std::vector<std::string>& Lines, const std::string& End) {
    std::string text;
    for (const std::string& line : Lines)
        text += line + End;
    return text;
}

std::vector<std::uint8_t> Counting(int Count, std::uint8_t First) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < Count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(First + i));
    return bytes;
}

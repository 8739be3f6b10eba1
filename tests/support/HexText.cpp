/*
 * Builds Intel HEX text for tests byte by byte: Record lays out count, 16-bit address, type and
 * data as hex digits and appends their checksum, and the helpers around it build data, address and
 * whole-file text from such lines.
 */
#include "tests/support/HexText.h"

std::string Hex(std::uint32_t Value, int Digits) {
    static const char HexDigits[] = "0123456789ABCDEF";
    std::string Text(static_cast<std::size_t>(Digits), '0');
    // Fills from the right, four bits per digit, so higher bits are dropped: Hex(0x1234, 2) gives
    // "34".
    for (int I = Digits - 1; I >= 0; --I, Value >>= 4)
        Text[static_cast<std::size_t>(I)] = HexDigits[Value & 0xF];
    return Text;
}

std::string Record(int Type, unsigned Address, const std::vector<std::uint8_t>& Data) {
    // The count byte is Data.size() modulo 256, and only the low 16 bits of Address go in, high
    // byte first.
    std::vector<std::uint8_t> Bytes{
        static_cast<std::uint8_t>(Data.size()), static_cast<std::uint8_t>(Address >> 8),
        static_cast<std::uint8_t>(Address), static_cast<std::uint8_t>(Type)};
    Bytes.insert(Bytes.end(), Data.begin(), Data.end());
    unsigned Sum = 0;
    std::string Line = ":";
    for (const std::uint8_t Byte : Bytes) {
        Line += Hex(Byte, 2);
        Sum += Byte;
    }
    // Makes all bytes sum to 0 modulo 256; the outer % 256 turns 256 into 0. For the end record,
    // Sum is 1, giving FF.
    return Line + Hex((256 - Sum % 256) % 256, 2);
}

std::string DataRecord(unsigned Address, const std::vector<std::uint8_t>& Data) {
    return Record(0, Address, Data);
}

std::string UpperAddressRecord(unsigned Upper) {
    // Type 04 carries Upper as two data bytes, high byte first, with the record address 0.
    return Record(4, 0, {static_cast<std::uint8_t>(Upper >> 8), static_cast<std::uint8_t>(Upper)});
}

std::string HexFile(const std::vector<std::string>& Lines, const std::string& End) {
    std::string Text;
    for (const std::string& Line : Lines)
        Text += Line + End;
    return Text;
}

std::vector<std::uint8_t> Counting(int Count, std::uint8_t First) {
    std::vector<std::uint8_t> Bytes;
    for (int I = 0; I < Count; ++I)
        Bytes.push_back(static_cast<std::uint8_t>(First + I));
    return Bytes;
}

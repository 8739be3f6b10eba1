#include "IntelHexParser.h"

#include "HexField.h"
#include "HexLineReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Checks one line; returns the reason it is refused, or an empty string. On success Bytes holds
// the count, address, type and data bytes.
std::string CheckLine(const char* line, int length, std::uint8_t* bytes, unsigned& count,
                      unsigned& address, unsigned& type) {
    if (length == 0)
        return "blank line";
    if (length < 11)
        return Format("line has %u characters, a record has at least 11",
                      static_cast<unsigned>(length));
    if (line[0] != ':')
        return "line does not start with ':'";
    if (!ScanHexField(line + 1, 2, count))
        return "byte count is not hexadecimal";
    const int n = static_cast<int>(count);
    if (length != 2 * n + 11)
        return Format("line has %u characters, expected %u for %u data bytes",
                      static_cast<unsigned>(length), static_cast<unsigned>(2 * n + 11), count);
    if (!ScanHexField(line + 3, 4, address))
        return "address is not hexadecimal";
    // A signed field ("-FFF") converts to more than 16 bits; the record address is 16 bits, so
    // the upper address alone decides the 64 KiB window the record lands in.
    address &= 0xFFFF;
    if (!ScanHexField(line + 7, 2, type))
        return "record type is not hexadecimal";
    if (type != 0 && type != 1 && type != 2 && type != 4)
        return Format("record type %02X is not accepted", type);
    unsigned checksum = 0;
    if (!ScanHexField(line + length - 2, 2, checksum))
        return "checksum is not hexadecimal";
    unsigned sum = 0;
    for (int i = 0; i < n + 4; ++i) {
        unsigned value = 0;
        if (!ScanHexField(line + 1 + 2 * i, 2, value))
            return Format("characters %u to %u are not a hexadecimal byte",
                          static_cast<unsigned>(2 + 2 * i), static_cast<unsigned>(3 + 2 * i));
        bytes[i] = static_cast<std::uint8_t>(value);
        sum += bytes[i];
    }
    const unsigned expected = (256 - sum % 256) % 256;
    if (checksum != expected)
        return Format("checksum is 0x%02X, expected 0x%02X", checksum, expected);
    return {};
}

} // namespace

void ParseIntelHexFile(const std::string& FileName, const HexDataSink& Sink) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(FileName.c_str(), "rb"));
    if (!file)
        throw HexRejection{0, std::string("cannot open: ") + std::strerror(errno)};

    HexLineReader reader(file.get());
    std::uint8_t bytes[256];
    std::uint32_t upper = 0;
    for (int lineNumber = 1;; ++lineNumber) {
        switch (reader.Next()) {
        case HexLineReader::Result::EndOfFile:
            if (reader.ReadError != 0)
                throw HexRejection{lineNumber,
                                   std::string("cannot read: ") + std::strerror(reader.ReadError)};
            throw HexRejection{lineNumber, "no end-of-file record"};
        case HexLineReader::Result::TooLong:
            throw HexRejection{lineNumber, "line longer than 254 characters"};
        case HexLineReader::Result::Line:
            break;
        }
        unsigned count = 0, address = 0, type = 0;
        std::string reason = CheckLine(reader.Text, reader.Length, bytes, count, address, type);
        if (!reason.empty())
            throw HexRejection{lineNumber, std::move(reason)};

        const int n = static_cast<int>(count);
        const std::uint8_t* data = bytes + 4;
        switch (type) {
        case 0:
            if (n > 0) {
                try {
                    Sink(upper | address, n, data);
                } catch (const std::bad_alloc&) {
                    throw HexRejection{lineNumber, "out of memory for the image"};
                }
            }
            break;
        case 1:
            return;
        case 2:
            if (n < 1)
                throw HexRejection{lineNumber, "extended segment address record without data"};
            // Only the top four bits of the segment count, sign-extended.
            upper = static_cast<std::uint32_t>(static_cast<std::int8_t>(data[0]) >> 4) << 16;
            break;
        case 4:
            if (n < 2)
                throw HexRejection{lineNumber,
                                   "extended linear address record with fewer than 2 data bytes"};
            // Only the low byte of the upper address counts, sign-extended.
            upper = static_cast<std::uint32_t>(static_cast<std::int8_t>(data[1])) << 16;
            break;
        }
    }
}

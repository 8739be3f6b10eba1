#include "IntelHexParser.h"

#include "HexLineReader.h"
#include "HexRecord.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

void ParseIntelHexFile(const std::string& FileName, const HexDataSink& Sink) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(FileName.c_str(), "rb"));
    if (!file)
        throw HexRejection{0, std::string("cannot open: ") + std::strerror(errno)};

    HexLineReader reader(file.get());
    HexRecord record;
    std::uint32_t upper = 0;
    for (int lineNumber = 1;; ++lineNumber) {
        HexLineReader::Result result = reader.Next();
        bool decoded = result == HexLineReader::Result::Line &&
                       DecodePlainRecord(reader.Line, reader.Length, record);
        if (!decoded && reader.Raw) {
            // Only a colon and hex digits make a raw line exact; read it again as text.
            result = reader.Reread();
            decoded = result == HexLineReader::Result::Line &&
                      DecodePlainRecord(reader.Line, reader.Length, record);
        }
        switch (result) {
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
        if (!decoded) {
            std::string reason = CheckRecordFields(reader.Line, reader.Length, record);
            if (!reason.empty())
                throw HexRejection{lineNumber, std::move(reason)};
        }

        const std::uint8_t* data = record.Data();
        switch (record.Type) {
        case 0:
            if (record.Count > 0) {
                try {
                    Sink(upper | record.Address, record.Count, data);
                } catch (const std::bad_alloc&) {
                    throw HexRejection{lineNumber, "out of memory for the image"};
                }
            }
            break;
        case 1:
            return;
        case 2:
            if (record.Count < 1)
                throw HexRejection{lineNumber, "extended segment address record without data"};
            // Only the top four bits of the segment count, sign-extended.
            upper = static_cast<std::uint32_t>(static_cast<std::int8_t>(data[0]) >> 4) << 16;
            break;
        case 4:
            if (record.Count < 2)
                throw HexRejection{lineNumber,
                                   "extended linear address record with fewer than 2 data bytes"};
            // Only the low byte of the upper address counts, sign-extended.
            upper = static_cast<std::uint32_t>(static_cast<std::int8_t>(data[1])) << 16;
            break;
        }
    }
}

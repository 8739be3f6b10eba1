#include "hexfile/IntelHexParser.h"

#include "hexfile/HexLineReader.h"
#include "hexfile/HexRecord.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

const char* KindOf(std::filesystem::file_type Type) {
    switch (Type) {
    case std::filesystem::file_type::directory:
        return "a directory";
    case std::filesystem::file_type::fifo:
        return "a FIFO";
    case std::filesystem::file_type::character:
        return "a character device";
    case std::filesystem::file_type::block:
        return "a block device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return "a file of unknown kind";
    }
}

// Only a regular file is read. Opening a FIFO waits for a writer and reading a device may never
// end, so either could hold the download for ever; a directory has no lines at all. A name that
// cannot be looked up goes on to the open, which gives the system's reason.
std::unique_ptr<std::FILE, FileCloser> OpenRegularFile(const std::string& FileName) {
    std::error_code error;
    const auto type = std::filesystem::status(FileName, error).type();
    if (!error && type != std::filesystem::file_type::regular)
        throw HexRejection{0, std::string(KindOf(type)) + ", not a regular file"};
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(FileName.c_str(), "rb"));
    if (!file)
        throw HexRejection{0, std::string("cannot open: ") + std::strerror(errno)};
    return file;
}

// A data record held back by one line: the hint for it goes out first, so its memory is on the
// way while the next line is read.
class HeldRecord {
public:
    explicit HeldRecord(const HexDataSink& Sink) : Sink(Sink) {}

    void Hold(std::uint32_t Address, const HexRecord& Record, int Line) {
        Held = &Record;
        HeldAddress = Address;
        HeldLine = Line;
    }

    void Release() {
        if (Held == nullptr)
            return;
        const HexRecord* record = Held;
        Held = nullptr;
        try {
            Sink(HeldAddress, record->Count, record->Data());
        } catch (const std::bad_alloc&) {
            throw HexRejection{HeldLine, "out of memory for the image"};
        }
    }

private:
    const HexDataSink& Sink;
    const HexRecord* Held = nullptr;
    std::uint32_t HeldAddress = 0;
    int HeldLine = 0;
};

} // namespace

void ParseIntelHexFile(const std::string& FileName, const HexDataSink& Sink,
                       const HexDataHint& Hint) {
    const auto file = OpenRegularFile(FileName);
    HexLineReader reader(file.get());
    // Two records in turn: one being read, one held for Sink.
    HexRecord records[2];
    int current = 0;
    HeldRecord held(Sink);
    std::uint32_t upper = 0;
    try {
        for (int lineNumber = 1;; ++lineNumber) {
            HexRecord& record = records[current];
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
                    throw HexRejection{lineNumber, std::string("cannot read: ") +
                                                       std::strerror(reader.ReadError)};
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
                    const std::uint32_t address = upper | record.Address;
                    if (Hint)
                        Hint(address);
                    held.Release();
                    held.Hold(address, record, lineNumber);
                    current = 1 - current;
                }
                break;
            case 1:
                held.Release();
                return;
            case 2:
                if (record.Count < 1)
                    throw HexRejection{lineNumber, "extended segment address record without data"};
                // Only the top four bits of the segment count, sign-extended.
                upper = static_cast<std::uint32_t>(static_cast<std::int8_t>(data[0]) >> 4) << 16;
                break;
            case 4:
                if (record.Count < 2)
                    throw HexRejection{lineNumber, "extended linear address record with fewer "
                                                   "than 2 data bytes"};
                // Only the low byte of the upper address counts, sign-extended.
                upper = static_cast<std::uint32_t>(static_cast<std::int8_t>(data[1])) << 16;
                break;
            }
        }
    } catch (const HexRejection&) {
        // The records before the refused line still go into the image.
        held.Release();
        throw;
    }
}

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
    void operator()(std::FILE* F) const { std::fclose(F); }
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
    std::error_code Error;
    const auto Type = std::filesystem::status(FileName, Error).type();
    if (!Error && Type != std::filesystem::file_type::regular)
        throw HexRejection{0, std::string(KindOf(Type)) + ", not a regular file"};
    std::unique_ptr<std::FILE, FileCloser> File(std::fopen(FileName.c_str(), "rb"));
    if (!File)
        throw HexRejection{0, std::string("cannot open: ") + std::strerror(errno)};
    return File;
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
        const HexRecord* Record = Held;
        Held = nullptr;
        try {
            Sink(HeldAddress, Record->Count, Record->Data());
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
    const auto File = OpenRegularFile(FileName);
    HexLineReader Reader(File.get());
    // Two records in turn: one being read, one held for Sink.
    HexRecord Records[2];
    int Current = 0;
    HeldRecord Held(Sink);
    std::uint32_t Upper = 0;
    try {
        for (int LineNumber = 1;; ++LineNumber) {
            HexRecord& Record = Records[Current];
            HexLineReader::Result Result = Reader.Next();
            bool Decoded = Result == HexLineReader::Result::Line &&
                           DecodePlainRecord(Reader.Line, Reader.Length, Record);
            if (!Decoded && Reader.Raw) {
                // Only a colon and hex digits make a raw line exact; read it again as text.
                Result = Reader.Reread();
                Decoded = Result == HexLineReader::Result::Line &&
                          DecodePlainRecord(Reader.Line, Reader.Length, Record);
            }
            switch (Result) {
            case HexLineReader::Result::EndOfFile:
                if (Reader.ReadError != 0)
                    throw HexRejection{LineNumber, std::string("cannot read: ") +
                                                       std::strerror(Reader.ReadError)};
                throw HexRejection{LineNumber, "no end-of-file record"};
            case HexLineReader::Result::TooLong:
                throw HexRejection{LineNumber, "line longer than 254 characters"};
            case HexLineReader::Result::Line:
                break;
            }
            if (!Decoded) {
                std::string Reason = CheckRecordFields(Reader.Line, Reader.Length, Record);
                if (!Reason.empty())
                    throw HexRejection{LineNumber, std::move(Reason)};
            }

            const std::uint8_t* Data = Record.Data();
            switch (Record.Type) {
            case 0:
                if (Record.Count > 0) {
                    const std::uint32_t Address = Upper | Record.Address;
                    if (Hint)
                        Hint(Address);
                    Held.Release();
                    Held.Hold(Address, Record, LineNumber);
                    Current = 1 - Current;
                }
                break;
            case 1:
                Held.Release();
                return;
            case 2:
                if (Record.Count < 1)
                    throw HexRejection{LineNumber, "extended segment address record without data"};
                // Only the top four bits of the segment count, sign-extended.
                Upper = static_cast<std::uint32_t>(static_cast<std::int8_t>(Data[0]) >> 4) << 16;
                break;
            case 4:
                if (Record.Count < 2)
                    throw HexRejection{LineNumber, "extended linear address record with fewer "
                                                   "than 2 data bytes"};
                // Only the low byte of the upper address counts, sign-extended.
                Upper = static_cast<std::uint32_t>(static_cast<std::int8_t>(Data[1])) << 16;
                break;
            }
        }
    } catch (const HexRejection&) {
        // The records before the refused line still go into the image.
        Held.Release();
        throw;
    }
}

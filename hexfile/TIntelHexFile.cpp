#include "hexfile/TIntelHexFile.h"

#include "hexfile/IntelHexParser.h"

#include <algorithm>
#include <cstring>

int TIntelHexFile::LoadFromFile(const std::string& FileName) {
    ReportProgress("Reading " + FileName, 0);
    try {
        ParseIntelHexFile(
            FileName,
            [this](std::uint32_t Address, int Count, const std::uint8_t* Bytes) {
                StoreData(Address, Count, Bytes);
            },
            [this](std::uint32_t Address) {
                Records.Prefetch(static_cast<std::int32_t>(Address));
            });
    } catch (const HexRejection& rejection) {
        throw TIntelHexFileError{ErrorFile, "Can't open file " + FileName, rejection.Line,
                                 rejection.Reason};
    }
    return 0;
}

void TIntelHexFile::ReportProgress(const std::string& Text, int Position) {
    if (!OnProgress)
        return;
    bool Continue = true;
    OnProgress(Text, Position, Continue);
    if (!Continue)
        throw TIntelHexFileError{ErrorCancelled, "Download aborted by user!"};
}

void TIntelHexFile::StoreData(std::uint32_t Address, int Count, const std::uint8_t* Bytes) {
    while (Count > 0) {
        IntelRecord* record = Records.GetRecord(static_cast<std::int32_t>(Address));
        const int offset = static_cast<int>(Address & 0xFF);
        const int chunk = std::min(Count, IntelRecord::Size - offset);
        // In pieces of 16: for a length known to be small the compiler would otherwise pick a
        // string instruction, slow to start for the usual 16 or 32 bytes of a record.
        std::uint8_t* out = record->Data.data() + offset;
        int i = 0;
        for (; i + 16 <= chunk; i += 16)
            std::memcpy(out + i, Bytes + i, 16);
        for (; i < chunk; ++i)
            out[i] = Bytes[i];
        Address += static_cast<std::uint32_t>(chunk);
        Bytes += chunk;
        Count -= chunk;
    }
}

/*
 * Loads an Intel HEX file into the block image. The parser passes each record's address to
 * Records.Prefetch one record ahead, then hands the record to StoreData, which copies it into
 * 256-byte blocks from Records. A parser rejection becomes a file error. Cancelling is possible
 * only at the one progress report made before reading.
 */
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
    } catch (const HexRejection& Rejection) {
        // The message shown names only the file; the refused line and its reason travel in Line
        // and Reason.
        throw TIntelHexFileError{ErrorFile, "Can't open file " + FileName, Rejection.Line,
                                 Rejection.Reason};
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
        IntelRecord* Record = Records.GetRecord(static_cast<std::int32_t>(Address));
        const int Offset = static_cast<int>(Address & 0xFF);
        // Chunk stops at the block end: Address 0x1F8 with Count 16 gives Offset 0xF8 and Chunk 8,
        // and the other 8 bytes go into block 0x200 on the next pass.
        const int Chunk = std::min(Count, IntelRecord::Size - Offset);
        // In pieces of 16: for a length known to be small the compiler would otherwise pick a
        // string instruction, slow to start for the usual 16 or 32 bytes of a record.
        std::uint8_t* Out = Record->Data.data() + Offset;
        int I = 0;
        for (; I + 16 <= Chunk; I += 16)
            std::memcpy(Out + I, Bytes + I, 16);
        for (; I < Chunk; ++I)
            Out[I] = Bytes[I];
        Address += static_cast<std::uint32_t>(Chunk);
        Bytes += Chunk;
        Count -= Chunk;
    }
}

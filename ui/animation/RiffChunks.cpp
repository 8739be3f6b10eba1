/*
 * Reads a RIFF file as flat runs of chunks. ReadChunks splits one byte range into chunk views
 * without copying; a caller goes down a level by calling it again on a list's Data. FindChunk and
 * FindList then pick the first chunk with a given code. Every view points into the caller's bytes,
 * which must outlive it.
 */
#include "ui/animation/RiffChunks.h"

#include "ui/animation/AviFormatError.h"

namespace {

constexpr FourCC Riff = MakeFourCC("RIFF");
constexpr FourCC List = MakeFourCC("LIST");
constexpr qsizetype HeaderBytes = 8;

} // namespace

bool RiffChunk::IsList(FourCC Type) const {
    return (Id == List || Id == Riff) && ListType == Type;
}

std::uint32_t ReadU32(QByteArrayView Data, qsizetype Offset) {
    const auto Byte = [&](qsizetype I) { return std::uint32_t(std::uint8_t(Data[Offset + I])); };
    // Little-endian: the bytes 01 02 03 04 read as 0x04030201.
    return Byte(0) | Byte(1) << 8 | Byte(2) << 16 | Byte(3) << 24;
}

std::int32_t ReadI32(QByteArrayView Data, qsizetype Offset) {
    return static_cast<std::int32_t>(ReadU32(Data, Offset));
}

std::uint16_t ReadU16(QByteArrayView Data, qsizetype Offset) {
    return static_cast<std::uint16_t>(std::uint8_t(Data[Offset]) | std::uint8_t(Data[Offset + 1])
                                                                       << 8);
}

std::vector<RiffChunk> ReadChunks(QByteArrayView Data) {
    std::vector<RiffChunk> Chunks;
    qsizetype At = 0;
    while (At < Data.size()) {
        if (Data.size() - At < HeaderBytes)
            throw AviFormatError("the file ends inside a chunk header");
        RiffChunk Chunk;
        Chunk.Id = ReadU32(Data, At);
        const std::uint32_t Size = ReadU32(Data, At + 4);
        At += HeaderBytes;
        // Compared as unsigned 64-bit values, so a huge size cannot wrap around.
        if (std::uint64_t(Size) > std::uint64_t(Data.size() - At))
            throw AviFormatError("a chunk runs past the end of the file");
        Chunk.Data = Data.sliced(At, Size);
        // The first 4 bytes of a RIFF or LIST chunk are its form type; they are cut from Data, so
        // Data holds only the chunks inside.
        if (Chunk.Id == Riff || Chunk.Id == List) {
            if (Size < 4)
                throw AviFormatError("a list chunk has no type");
            Chunk.ListType = ReadU32(Chunk.Data, 0);
            Chunk.Data = Chunk.Data.sliced(4);
        }
        Chunks.push_back(Chunk);
        At += Size;
        // An odd size is followed by a pad byte: a 5-byte chunk takes 6 bytes before the next
        // header.
        if (Size % 2 != 0 && At < Data.size())
            ++At;
    }
    return Chunks;
}

const RiffChunk* FindChunk(const std::vector<RiffChunk>& Chunks, FourCC Id) {
    for (const RiffChunk& Chunk : Chunks) {
        // Plain chunks keep ListType 0, so a list that carries a type is passed over.
        if (Chunk.Id == Id && Chunk.ListType == 0)
            return &Chunk;
    }
    return nullptr;
}

const RiffChunk* FindList(const std::vector<RiffChunk>& Chunks, FourCC Type) {
    for (const RiffChunk& Chunk : Chunks) {
        if (Chunk.IsList(Type))
            return &Chunk;
    }
    return nullptr;
}

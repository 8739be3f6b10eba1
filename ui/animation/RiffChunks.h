#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <vector>

// A four-character code as it lies in the file, read as a little-endian 32-bit value.
using FourCC = std::uint32_t;

constexpr FourCC MakeFourCC(const char (&Text)[5]) {
    return FourCC(std::uint8_t(Text[0])) | FourCC(std::uint8_t(Text[1])) << 8 |
           FourCC(std::uint8_t(Text[2])) << 16 | FourCC(std::uint8_t(Text[3])) << 24;
}

// One chunk of a RIFF file. For a 'RIFF' or 'LIST' chunk, ListType is its form type and Data
// what follows the type: the chunks it holds.
struct RiffChunk {
    FourCC Id = 0;
    FourCC ListType = 0;
    QByteArrayView Data;

    bool IsList(FourCC Type) const;
};

// Splits Data into the chunks that follow each other in it, each with its even-size padding.
// Throws AviFormatError when a chunk claims more bytes than Data has; a missing pad byte at the
// very end is let pass, as many writers leave it out.
std::vector<RiffChunk> ReadChunks(QByteArrayView Data);

// The first chunk with Id among Chunks (for a list, with the list type Id), or null.
const RiffChunk* FindChunk(const std::vector<RiffChunk>& Chunks, FourCC Id);
const RiffChunk* FindList(const std::vector<RiffChunk>& Chunks, FourCC Type);

// Little-endian fields at Offset; the caller has checked that Data holds them.
std::uint32_t ReadU32(QByteArrayView Data, qsizetype Offset);
std::int32_t ReadI32(QByteArrayView Data, qsizetype Offset);
std::uint16_t ReadU16(QByteArrayView Data, qsizetype Offset);

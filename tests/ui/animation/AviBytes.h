#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <cstdint>
#include <vector>

// Builds AVI files byte by byte for the reader's tests, so that each test can write exactly the
// clip it needs, well formed or damaged in one chosen place.

QByteArray U16(std::uint32_t Value);
QByteArray U32(std::uint32_t Value);
// A chunk with its size and, for an odd size, the pad byte.
QByteArray Chunk(const char (&Id)[5], const QByteArray& Data);
QByteArray List(const char (&Type)[5], const QByteArray& Children);

// The parts of a clip. The defaults make a valid clip of 8-bit uncompressed frames.
struct ClipShape {
    std::int32_t Width = 5;
    std::int32_t Height = 3; // negative: rows stored top down
    std::uint16_t BitCount = 8;
    std::uint32_t Compression = 0; // 0 uncompressed, 1 RLE8
    QList<QRgb> Palette;           // written for 8-bit frames
    std::uint32_t ColoursUsed = 0; // as written in the header; 0 writes Palette.size()
    std::uint32_t MicrosecondsPerFrame = 100'000;
    std::uint32_t Scale = 1; // the stream's rate: Rate / Scale frames a second
    std::uint32_t Rate = 10;
    const char* StreamType = "vids";
    std::vector<QByteArray> Frames; // each frame's chunk data as stored
    const char* FrameId = "00db";
    bool Index = true; // write 'idx1'
};

QByteArray MainHeader(const ClipShape& Shape);   // 'avih'
QByteArray StreamHeader(const ClipShape& Shape); // 'strh'
QByteArray StreamFormat(const ClipShape& Shape); // 'strf': BITMAPINFOHEADER and palette
QByteArray StreamList(const ClipShape& Shape);   // 'strl' with both
QByteArray MovieList(const ClipShape& Shape);    // 'movi'
QByteArray IndexChunk(const ClipShape& Shape);   // 'idx1'
// The RIFF 'AVI ' file around Body (the chunks after the form type).
QByteArray RiffAvi(const QByteArray& Body);
// The whole clip: header list with one stream, movie list, index.
QByteArray MakeAvi(const ClipShape& Shape);

// The stored rows of a picture given as colours, row by row from the top, in the format of
// Shape (bottom up unless Height is negative, each row padded to 4 bytes). For 8-bit frames
// each colour is stored as its position in Shape.Palette.
QByteArray StoredFrame(const ClipShape& Shape, const std::vector<QRgb>& Pixels);

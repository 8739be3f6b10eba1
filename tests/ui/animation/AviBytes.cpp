/*
 * Assembles AVI files from little-endian numbers and RIFF chunks. MakeAvi nests the pieces as a
 * RIFF 'AVI ' form holding the 'hdrl' list, the 'movi' frames and, if Shape.Index is set, the
 * 'idx1' index. Tests may call the pieces one by one to build clips in other orders or with
 * damage. StoredFrame turns a picture into frame bytes.
 */
#include "tests/ui/animation/AviBytes.h"

#include <cstdlib>

namespace {

// The picture's height as stored in the headers that take no sign; INT32_MIN included.
std::uint32_t Rows(const ClipShape& Shape) {
    const std::int64_t Height = Shape.Height;
    // Negating in 64 bits lets INT32_MIN become 2147483648, which fits the unsigned result.
    return static_cast<std::uint32_t>(Height < 0 ? -Height : Height);
}

} // namespace

QByteArray U16(std::uint32_t Value) {
    QByteArray Bytes;
    for (int I = 0; I < 2; ++I)
        Bytes.append(static_cast<char>((Value >> (8 * I)) & 0xFF));
    return Bytes;
}

QByteArray U32(std::uint32_t Value) {
    QByteArray Bytes;
    for (int I = 0; I < 4; ++I)
        Bytes.append(static_cast<char>((Value >> (8 * I)) & 0xFF));
    return Bytes;
}

QByteArray Chunk(const char (&Id)[5], const QByteArray& Data) {
    // The size field counts only Data and never the pad: 7 data bytes give 4 + 4 + 7 + 1 = 16
    // bytes.
    QByteArray Bytes = QByteArray(Id, 4) + U32(static_cast<std::uint32_t>(Data.size())) + Data;
    if (Data.size() % 2 != 0)
        Bytes.append('\0');
    return Bytes;
}

QByteArray List(const char (&Type)[5], const QByteArray& Children) {
    return Chunk("LIST", QByteArray(Type, 4) + Children);
}

QByteArray MainHeader(const ClipShape& Shape) {
    const auto Frames = static_cast<std::uint32_t>(Shape.Frames.size());
    // Flags carry 0x10, the has-index flag, only when an index is written, and the stream count is
    // always 1.
    QByteArray Data = U32(Shape.MicrosecondsPerFrame) + U32(0) + U32(0) +
                      U32(Shape.Index ? 0x10 : 0) + U32(Frames) + U32(0) + U32(1) + U32(0) +
                      U32(static_cast<std::uint32_t>(Shape.Width)) + U32(Rows(Shape));
    for (int I = 0; I < 4; ++I)
        Data += U32(0);
    return Chunk("avih", Data);
}

QByteArray StreamHeader(const ClipShape& Shape) {
    const auto Frames = static_cast<std::uint32_t>(Shape.Frames.size());
    // The fields come to 56 bytes, and the frame rectangle ends the header as four 16-bit values.
    const QByteArray Strh = QByteArray(Shape.StreamType, 4) + QByteArray("DIB ", 4) + U32(0) +
                            U16(0) + U16(0) + U32(0) + U32(Shape.Scale) + U32(Shape.Rate) + U32(0) +
                            U32(Frames) + U32(0) + U32(0xFFFFFFFFu) + U32(0) + U16(0) + U16(0) +
                            U16(static_cast<std::uint32_t>(Shape.Width)) + U16(Rows(Shape));
    return Chunk("strh", Strh);
}

QByteArray StreamFormat(const ClipShape& Shape) {
    // A nonzero ColoursUsed is written even when it differs from the palette actually stored, so
    // tests can claim colours that are missing.
    const std::uint32_t Colours = Shape.ColoursUsed != 0
                                      ? Shape.ColoursUsed
                                      : static_cast<std::uint32_t>(Shape.Palette.size());
    // Height is written signed here, so a negative value keeps rows top down; the other headers
    // take Rows.
    QByteArray Strf = U32(40) + U32(static_cast<std::uint32_t>(Shape.Width)) +
                      U32(static_cast<std::uint32_t>(Shape.Height)) + U16(1) + U16(Shape.BitCount) +
                      U32(Shape.Compression) + U32(0) + U32(0) + U32(0) + U32(Colours) + U32(0);
    for (const QRgb Colour : Shape.Palette)
        Strf += U32(
            static_cast<std::uint32_t>(qBlue(Colour) | qGreen(Colour) << 8 | qRed(Colour) << 16));
    return Chunk("strf", Strf);
}

QByteArray StreamList(const ClipShape& Shape) {
    return List("strl", StreamHeader(Shape) + StreamFormat(Shape));
}

QByteArray MovieList(const ClipShape& Shape) {
    QByteArray Frames;
    for (const QByteArray& Frame : Shape.Frames) {
        // Written inline because FrameId is a pointer, which Chunk's array parameter does not
        // take; the pad rule is the same.
        Frames +=
            QByteArray(Shape.FrameId, 4) + U32(static_cast<std::uint32_t>(Frame.size())) + Frame;
        if (Frame.size() % 2 != 0)
            Frames.append('\0');
    }
    return List("movi", Frames);
}

QByteArray IndexChunk(const ClipShape& Shape) {
    QByteArray Entries;
    // Offsets count from the 'movi' type, so the first frame sits at 4. With frames of 15 and 0
    // bytes, the second entry's offset is 4 + 8 + 15 + 1 = 28.
    std::uint32_t Offset = 4;
    for (const QByteArray& Frame : Shape.Frames) {
        const auto Size = static_cast<std::uint32_t>(Frame.size());
        Entries += QByteArray(Shape.FrameId, 4) + U32(0x10) + U32(Offset) + U32(Size);
        Offset += 8 + Size + Size % 2;
    }
    return Chunk("idx1", Entries);
}

QByteArray RiffAvi(const QByteArray& Body) {
    const QByteArray Data = QByteArray("AVI ", 4) + Body;
    return QByteArray("RIFF", 4) + U32(static_cast<std::uint32_t>(Data.size())) + Data;
}

QByteArray MakeAvi(const ClipShape& Shape) {
    const QByteArray Hdrl = List("hdrl", MainHeader(Shape) + StreamList(Shape));
    return RiffAvi(Hdrl + MovieList(Shape) + (Shape.Index ? IndexChunk(Shape) : QByteArray()));
}

QByteArray StoredFrame(const ClipShape& Shape, const std::vector<QRgb>& Pixels) {
    const int Width = Shape.Width;
    const int Height = static_cast<int>(Rows(Shape));
    const int BytesPerPixel = Shape.BitCount / 8;
    // Rows are padded to 4 bytes: width 5 gives 8 bytes at 8 bits and 16 at 24 bits.
    const int Stride = (Width * BytesPerPixel + 3) / 4 * 4;
    QByteArray Bytes(Stride * Height, '\0');
    for (int Row = 0; Row < Height; ++Row) {
        // Bottom-up storage puts the picture's last row first.
        const int Y = Shape.Height > 0 ? Height - 1 - Row : Row;
        for (int X = 0; X < Width; ++X) {
            const QRgb Colour = Pixels[static_cast<std::size_t>(Y * Width + X)];
            char* Pixel = Bytes.data() + Row * Stride + X * BytesPerPixel;
            if (BytesPerPixel == 1) {
                Pixel[0] = static_cast<char>(Shape.Palette.indexOf(Colour));
                continue;
            }
            Pixel[0] = static_cast<char>(qBlue(Colour));
            Pixel[1] = static_cast<char>(qGreen(Colour));
            Pixel[2] = static_cast<char>(qRed(Colour));
            if (BytesPerPixel == 4)
                Pixel[3] = static_cast<char>(0x5A); // the reserved byte must not matter
        }
    }
    return Bytes;
}

/*
 * Decodes the frames of the video stream. ReadDibFormat checks the 'strf' chunk once and turns it
 * into a DibFormat. DecodeFrame then turns each frame's bytes into a 32-bit picture, sending RLE8
 * data to DecodeRle8 and all other data to DecodeRgb. Whenever BitCount is 8 the palette holds all
 * 256 entries, so any index byte looks up a colour without a bound check. An RLE8 frame starts
 * from the picture before it, so frames must be decoded in order.
 */
#include "ui/animation/DibFrame.h"

#include "ui/animation/AviFormatError.h"
#include "ui/animation/RiffChunks.h"

#include <cstdlib>

namespace {

// The smallest header accepted; a larger header size is taken as given, and the palette is read
// after it.
constexpr qsizetype InfoHeaderBytes = 40;
constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;

// Only stride times height bytes are required, and extra bytes at the end are ignored. The bit
// count is not checked here: ReadDibFormat lets only 8, 24 and 32 through, so the default case is
// 32-bit.
QImage DecodeRgb(const DibFormat& Format, QByteArrayView Data) {
    const qsizetype Stride = Format.Stride();
    if (Data.size() < Stride * Format.Height)
        throw AviFormatError("a frame holds fewer bytes than its picture needs");
    QImage Picture(Format.Width, Format.Height, QImage::Format_RGB32);
    for (int Row = 0; Row < Format.Height; ++Row) {
        // Bottom-up data starts with the lowest row: with Height 4, data row 0 lands on picture
        // row 3.
        const int Y = Format.BottomUp ? Format.Height - 1 - Row : Row;
        const auto* Source = reinterpret_cast<const std::uint8_t*>(Data.data() + Row * Stride);
        auto* Target = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
        for (int X = 0; X < Format.Width; ++X) {
            switch (Format.BitCount) {
            case 8:
                Target[X] = Format.Palette[Source[X]];
                break;
            case 24:
                // Pixels lie blue, green, red in the file; the fourth byte of a 32-bit pixel is
                // skipped.
                Target[X] = qRgb(Source[3 * X + 2], Source[3 * X + 1], Source[3 * X]);
                break;
            default:
                Target[X] = qRgb(Source[4 * X + 2], Source[4 * X + 1], Source[4 * X]);
                break;
            }
        }
    }
    return Picture;
}

// Microsoft RLE8: pairs of bytes. A count of 1 to 255 repeats the next byte; a count of 0
// introduces an escape: 0 end of row, 1 end of picture, 2 a move right and up by the next two
// bytes, 3 to 255 that many literal bytes, padded to an even length. Rows run bottom up.
QImage DecodeRle8(const DibFormat& Format, QByteArrayView Data, const QImage& Previous) {
    // A separate copy, so writing into it leaves the caller's Previous unchanged.
    QImage Picture = Previous.copy();
    const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Data.data());
    const qsizetype Size = Data.size();
    int X = 0;
    int Row = 0; // counted from the bottom
    const auto Put = [&](std::uint8_t Index, int Count) {
        // Checked before every write: with Width 10 and X at 8, a run of 3 is refused while a run
        // of 2 fills columns 8 and 9.
        if (Row >= Format.Height || Count > Format.Width - X)
            throw AviFormatError("run-length data runs outside the picture");
        auto* Target = reinterpret_cast<QRgb*>(Picture.scanLine(Format.Height - 1 - Row));
        for (int I = 0; I < Count; ++I)
            Target[X + I] = Format.Palette[Index];
    };
    qsizetype At = 0;
    while (At + 2 <= Size) {
        const std::uint8_t Count = Bytes[At];
        const std::uint8_t Value = Bytes[At + 1];
        At += 2;
        if (Count > 0) {
            Put(Value, Count);
            X += Count;
            continue;
        }
        switch (Value) {
        case 0:
            X = 0;
            ++Row;
            break;
        case 1:
            return Picture;
        case 2:
            if (At + 2 > Size)
                throw AviFormatError("run-length data ends inside a move");
            // Moves only right and up, by unsigned bytes. Landing exactly on the right edge or one
            // row past the top passes here, and any write from there is then refused by Put.
            X += Bytes[At];
            Row += Bytes[At + 1];
            At += 2;
            if (X > Format.Width || Row > Format.Height)
                throw AviFormatError("run-length data moves outside the picture");
            break;
        default:
            if (At + Value > Size)
                throw AviFormatError("run-length data ends inside literal bytes");
            for (int I = 0; I < Value; ++I) {
                Put(Bytes[At + I], 1);
                ++X;
            }
            // Literal runs are padded to an even length: 3 literal bytes take 4, so At moves on by
            // 4.
            At += Value + (Value % 2);
            break;
        }
    }
    // Data without an end-of-picture mark ends the picture where it stops.
    return Picture;
}

} // namespace

qsizetype DibFormat::Stride() const {
    // Width times bits over 8, rounded up to a multiple of 4: 10 pixels of 24 bits give 30 bytes,
    // padded to 32.
    return (qsizetype(Width) * BitCount / 8 + 3) / 4 * 4;
}

DibFormat ReadDibFormat(QByteArrayView Strf) {
    if (Strf.size() < InfoHeaderBytes)
        throw AviFormatError("the stream format is too short for a bitmap header");
    const std::uint32_t HeaderBytes = ReadU32(Strf, 0);
    // The palette starts right after the header, so the header must fit inside the chunk.
    if (HeaderBytes < InfoHeaderBytes || HeaderBytes > std::uint32_t(Strf.size()))
        throw AviFormatError("the bitmap header has an impossible size");

    DibFormat Format;
    const std::int32_t Width = ReadI32(Strf, 4);
    const std::int32_t Height = ReadI32(Strf, 8);
    Format.BitCount = ReadU16(Strf, 14);
    const std::uint32_t Compression = ReadU32(Strf, 16);
    // Both bounds of the height checked before it is negated: -INT32_MIN does not exist.
    if (Width < 1 || Width > MaxFrameSide || Height == 0 || Height < -MaxFrameSide ||
        Height > MaxFrameSide)
        throw AviFormatError("the frame size is outside what the player shows");
    Format.Width = Width;
    Format.Height = std::abs(Height);
    Format.BottomUp = Height > 0;

    // RLE8 is accepted only with 8 bits per pixel; any other combination must be uncompressed 8,
    // 24 or 32-bit.
    if (Compression == BiRle8 && Format.BitCount == 8) {
        if (!Format.BottomUp)
            throw AviFormatError("run-length frames must be stored bottom up");
        Format.Compression = DibFormat::Coding::Rle8;
    } else if (Compression != BiRgb ||
               (Format.BitCount != 8 && Format.BitCount != 24 && Format.BitCount != 32)) {
        throw AviFormatError("the frames are neither uncompressed 8, 24 or 32-bit nor RLE8");
    }

    if (Format.BitCount == 8) {
        const std::uint32_t Used = ReadU32(Strf, 32);
        const std::uint32_t Colours = Used == 0 ? 256 : Used;
        // Each RGBQUAD takes 4 bytes after the header, so a 40-byte header with 16 colours needs a
        // chunk of at least 104 bytes. A used count of 0 asks for all 256.
        if (Colours > 256 || (Strf.size() - HeaderBytes) / 4 < Colours)
            throw AviFormatError("the palette is missing or too long");
        // Entries past Colours stay black, so indexes beyond a short palette still find a colour.
        Format.Palette.fill(qRgb(0, 0, 0), 256);
        for (std::uint32_t I = 0; I < Colours; ++I) {
            const qsizetype At = HeaderBytes + 4 * qsizetype(I);
            // RGBQUAD: blue, green, red, reserved.
            Format.Palette[I] = qRgb(std::uint8_t(Strf[At + 2]), std::uint8_t(Strf[At + 1]),
                                     std::uint8_t(Strf[At]));
        }
    }
    return Format;
}

QImage DecodeFrame(const DibFormat& Format, QByteArrayView Data, const QImage& Previous) {
    if (Format.Compression == DibFormat::Coding::Rle8)
        return DecodeRle8(Format, Data, Previous);
    return DecodeRgb(Format, Data);
}

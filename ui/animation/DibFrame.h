#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QRgb>

// The picture format of a video stream, from its BITMAPINFOHEADER: uncompressed 8-bit with a
// palette, 24-bit or 32-bit, or 8-bit run-length encoded (RLE8).
struct DibFormat {
    enum class Coding { Rgb, Rle8 };

    int Width = 0;
    int Height = 0;
    bool BottomUp = true;
    int BitCount = 0;
    Coding Compression = Coding::Rgb;
    QList<QRgb> Palette; // 256 entries for 8-bit pictures, unused entries black

    // Bytes of one uncompressed row, padded to 4 bytes.
    qsizetype Stride() const;
};

// The largest width and height the player takes; a header beyond them is refused before any
// picture memory is set aside.
inline constexpr int MaxFrameSide = 1024;

// Reads the stream format chunk ('strf'): the header and, for 8-bit pictures, the palette.
// Throws AviFormatError for a format the player does not decode.
DibFormat ReadDibFormat(QByteArrayView Strf);

// Decodes one frame's data into a picture of the format's size. Pixels that the data leaves
// out (RLE8 deltas, rows ended early) keep their value in Previous, the frame before; for the
// first frame Previous is a picture in the palette's first colour.
QImage DecodeFrame(const DibFormat& Format, QByteArrayView Data, const QImage& Previous);

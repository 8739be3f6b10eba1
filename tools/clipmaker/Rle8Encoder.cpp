/*
 * Turns a QImage into an RLE8 byte stream. EncodeRle8 maps palette colours to indexes in a hash
 * and walks the rows from the bottom. For each row, IndexesOfRow converts the pixels to indexes
 * and EncodeRow greedily emits runs of two or more as encoded pairs, stretches of three or more
 * differing indexes in absolute mode, and shorter stretches as runs of one. An escape ends each
 * row, and the last escape ends the picture.
 */
#include "tools/clipmaker/Rle8Encoder.h"

#include <QHash>
#include <stdexcept>
#include <vector>

namespace {

constexpr int LongestRun = 255;
// Absolute mode takes 3 to 255 bytes; shorter stretches go out as runs of one.
constexpr int ShortestLiteral = 3;

std::vector<std::uint8_t> IndexesOfRow(const QImage& Picture, int Y,
                                       const QHash<QRgb, std::uint8_t>& IndexOf) {
    std::vector<std::uint8_t> Row;
    Row.reserve(static_cast<std::size_t>(Picture.width()));
    for (int X = 0; X < Picture.width(); ++X) {
        // Alpha is forced opaque on both sides of the lookup, so a pixel and an entry that differ
        // only in alpha still match.
        const auto Found = IndexOf.constFind(Picture.pixel(X, Y) | 0xFF000000u);
        if (Found == IndexOf.constEnd())
            throw std::invalid_argument("the picture has a colour outside the palette");
        Row.push_back(*Found);
    }
    return Row;
}

std::size_t RunLength(const std::vector<std::uint8_t>& Row, std::size_t At) {
    std::size_t End = At + 1;
    // Runs stop at 255, the largest count byte. For example, 300 equal indexes go out as 255 and
    // then 45.
    while (End < Row.size() && Row[End] == Row[At] && End - At < LongestRun)
        ++End;
    return End - At;
}

void Put(QByteArray& Out, std::size_t Value) {
    Out.append(static_cast<char>(static_cast<std::uint8_t>(Value)));
}

void EncodeRow(const std::vector<std::uint8_t>& Row, QByteArray& Out) {
    std::size_t At = 0;
    while (At < Row.size()) {
        const std::size_t Run = RunLength(Row, At);
        if (Run >= 2) {
            Put(Out, Run);
            Put(Out, Row[At]);
            At += Run;
            continue;
        }
        // Gather differing bytes up to the next run of two or more.
        std::size_t End = At;
        // Stops before the first position that starts a run of two, so that run is encoded next.
        // For example, with 1 2 3 3 it gathers 1 2, which is fewer than three and goes out as
        // (1,1)(1,2).
        while (End < Row.size() && End - At < LongestRun && RunLength(Row, End) < 2)
            ++End;
        const std::size_t Count = End - At;
        if (Count < ShortestLiteral) {
            for (std::size_t I = At; I < End; ++I) {
                Put(Out, 1);
                Put(Out, Row[I]);
            }
        } else {
            // Escape 0 with a count of 3 or more means absolute mode; counts 0, 1 and 2 are the
            // end-of-row, end-of-picture and delta escapes.
            Put(Out, 0);
            Put(Out, Count);
            for (std::size_t I = At; I < End; ++I)
                Put(Out, Row[I]);
            // Absolute data is padded to an even length so the next code starts on a word
            // boundary.
            if (Count % 2 != 0)
                Put(Out, 0);
        }
        At = End;
    }
}

} // namespace

QByteArray EncodeRle8(const QImage& Picture, const QList<QRgb>& Palette) {
    QHash<QRgb, std::uint8_t> IndexOf;
    // Only the first 256 colours can get an index; a repeated colour keeps the later index.
    for (qsizetype I = 0; I < Palette.size() && I < 256; ++I)
        IndexOf.insert(Palette[I] | 0xFF000000u, static_cast<std::uint8_t>(I));
    QByteArray Out;
    // Bottom-up row order matches the positive height in the bitmap header.
    for (int Y = Picture.height() - 1; Y >= 0; --Y) {
        EncodeRow(IndexesOfRow(Picture, Y, IndexOf), Out);
        Put(Out, 0);
        Put(Out, Y > 0 ? 0 : 1); // end of row, or end of picture after the top row
    }
    return Out;
}

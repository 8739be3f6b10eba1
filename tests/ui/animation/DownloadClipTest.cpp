/*
 * Checks the built download clip against the art it was drawn from, and the RLE8 encoder against
 * the player's decoder. The first test opens the clip through AviClip and compares every frame
 * with ClipArt::DrawFrame. The second checks the drawn frames themselves. The third encodes
 * made-up images with EncodeRle8, decodes them with DecodeFrame and expects the source back. The
 * last checks that the encoder rejects a colour outside the palette.
 */
#include "tools/clipmaker/AviWriter.h"
#include "tools/clipmaker/ClipArt.h"
#include "tools/clipmaker/Rle8Encoder.h"
#include "ui/animation/AviClip.h"
#include "ui/animation/DibFrame.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <set>

namespace {

// The clip's path comes from the PYXALIS_DOWNLOAD_CLIP macro.
const QString BuiltClip = QStringLiteral(PYXALIS_DOWNLOAD_CLIP);

TEST(DownloadClip, BuiltClipPlaysAsDrawn) {
    const AviClip Clip = AviClip::FromFile(BuiltClip);

    EXPECT_EQ(Clip.FrameSize(), QSize(260, 70));
    EXPECT_EQ(Clip.FrameInterval(), std::chrono::milliseconds(80));
    // ASSERT ends the test on a count mismatch, so the loop below only runs when clip and art have
    // the same number of frames.
    ASSERT_EQ(Clip.FrameCount(), ClipArt::FrameCount);
    for (int Frame = 0; Frame < Clip.FrameCount(); ++Frame)
        EXPECT_EQ(Clip.Frame(Frame), ClipArt::DrawFrame(Frame)) << Frame;
    // RLE8 keeps it far below the size of its uncompressed 8-bit frames.
    EXPECT_LT(QFileInfo(BuiltClip).size(), 260 * 70 * ClipArt::FrameCount / 4);
}

TEST(DownloadClip, EveryFrameMovesAndTheLoopHasNoStill) {
    std::set<QByteArray> Distinct;
    for (int Frame = 0; Frame < ClipArt::FrameCount; ++Frame) {
        const QImage Picture = ClipArt::DrawFrame(Frame);
        // The raw pixel bytes are the key, so two identical frames would fall into one entry and
        // the set would end up smaller than FrameCount.
        Distinct.insert(
            QByteArray(reinterpret_cast<const char*>(Picture.constBits()), Picture.sizeInBytes()));
        // Background silver, like the dialog, at the corners.
        EXPECT_EQ(Picture.pixel(0, 0), qRgb(192, 192, 192));
        // (259, 69) is the bottom-right corner of a 260 x 70 frame.
        EXPECT_EQ(Picture.pixel(259, 69), qRgb(192, 192, 192));
    }
    EXPECT_EQ(Distinct.size(), std::size_t(ClipArt::FrameCount));
}

// The palette is padded with black to 256 entries, so every 8-bit index has one.
DibFormat Rle8Format(int Width, int Height, const QList<QRgb>& Palette) {
    DibFormat Format;
    Format.Width = Width;
    Format.Height = Height;
    Format.BitCount = 8;
    Format.Compression = DibFormat::Coding::Rle8;
    Format.Palette = Palette;
    Format.Palette.resize(256, qRgb(0, 0, 0));
    return Format;
}

// Rows of runs and differing stretches around the limits of the encoding: runs and literal
// stretches of 1, 2, 3, 255 and 256 bytes, rows of one pixel.
TEST(DownloadClip, EncoderAndPlayerAgreeOnEveryKindOfRow) {
    const QList<QRgb> Palette = ClipArt::Palette();
    const int Width = 600;
    QImage Picture(Width, 12, QImage::Format_RGB32);
    QRandomGenerator Random(7);
    for (int Y = 0; Y < Picture.height(); ++Y) {
        int X = 0;
        // The lengths cycle from an offset of Y, so each row starts on a different length. In row
        // 0 the stretches are 1 (differing), 2, 3 (runs), 255 (differing), 256 and 4 (runs), then
        // 257 cut off at 600.
        const int Lengths[] = {1, 2, 3, 255, 256, 4, 257, 5};
        for (int I = 0; X < Width; ++I) {
            const int Length = Lengths[(I + Y) % 8];
            const bool Run = (I + Y) % 3 != 0;
            // The generator is seeded with 7, so every run gets the same colour on each test run.
            const QRgb RunColour = Palette[Random.bounded(16)];
            for (int K = 0; K < Length && X < Width; ++K, ++X) {
                // A differing stretch alternates, so it never holds a run.
                Picture.setPixel(X, Y, Run ? RunColour : Palette[(X + Y) % 2 == 0 ? 3 : 4]);
            }
        }
    }
    // Narrow is the first column alone, so each of its rows is one pixel.
    const QImage Narrow = Picture.copy(0, 0, 1, 12);
    for (const QImage& Source : {Picture, Narrow}) {
        const DibFormat Format = Rle8Format(Source.width(), Source.height(), Palette);
        // DecodeFrame draws onto this black canvas, and the result must equal Source pixel for
        // pixel.
        QImage Blank(Source.size(), QImage::Format_RGB32);
        Blank.fill(Qt::black);
        EXPECT_EQ(DecodeFrame(Format, EncodeRle8(Source, Palette), Blank), Source);
    }
}

TEST(DownloadClip, EncoderRefusesColoursOutsideThePalette) {
    QImage Picture(4, 4, QImage::Format_RGB32);
    Picture.fill(qRgb(1, 2, 3));
    // The test relies on qRgb(1, 2, 3) not being one of ClipArt's colours.
    EXPECT_THROW(EncodeRle8(Picture, ClipArt::Palette()), std::invalid_argument);
}

} // namespace

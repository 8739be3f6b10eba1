/*
 * Tests AviClip's reader on clips built with the AviBytes helpers. The clips cover uncompressed 8,
 * 24 and 32-bit frames in both row orders, RLE8 runs, literals, moves and early ends, empty
 * chunks, frame rates, and other chunks around the video stream. A long list of damaged files must
 * be refused with an AviFormatError naming the reason. Expected pictures come from Picture and are
 * compared with decoded frames through PixelsOf, both in rows from the top. RefusalOf turns the
 * thrown error into its message, or "(accepted)", so tests can match parts of it.
 */
#include "ui/animation/AviClip.h"

#include "tests/ui/animation/AviBytes.h"
#include "ui/animation/AviFormatError.h"

#include <QTemporaryDir>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace {

using ::testing::HasSubstr;

// A 5-pixel row holds 5 bytes at 8 bits, padded to 8, and 15 bytes at 24 bits, padded to 16.
constexpr int Width = 5; // odd, so 8 and 24-bit rows carry padding
constexpr int Height = 3;

QList<QRgb> SixteenColours() {
    QList<QRgb> Palette;
    for (int I = 0; I < 16; ++I)
        Palette.push_back(qRgb(I * 16, 255 - I * 13, (I * 71) % 256));
    return Palette;
}

// A picture of Width x Height in rows from the top. With a palette it uses the palette's
// colours, else colours of its own; Seed makes frames differ.
std::vector<QRgb> Picture(int Seed, const QList<QRgb>& Palette = {}) {
    std::vector<QRgb> Pixels;
    for (int I = 0; I < Width * Height; ++I) {
        if (!Palette.isEmpty())
            Pixels.push_back(Palette[(I + Seed) % Palette.size()]);
        else
            Pixels.push_back(qRgb(17 * I + Seed, 250 - 9 * I, (31 * I + 3 * Seed) % 256));
    }
    return Pixels;
}

std::vector<QRgb> PixelsOf(const QImage& Frame) {
    // Row by row from the top, the same order Picture uses.
    std::vector<QRgb> Pixels;
    for (int Y = 0; Y < Frame.height(); ++Y) {
        for (int X = 0; X < Frame.width(); ++X)
            Pixels.push_back(Frame.pixel(X, Y));
    }
    return Pixels;
}

std::string RefusalOf(const QByteArray& Bytes) {
    try {
        AviClip::FromBytes(Bytes);
    } catch (const AviFormatError& Error) {
        return Error.what();
    }
    return "(accepted)";
}

struct FormatCase {
    const char* Name;
    std::uint16_t BitCount;
    bool TopDown;
};

class UncompressedClip : public ::testing::TestWithParam<FormatCase> {};

TEST_P(UncompressedClip, ReadsEveryFrameAsStored) {
    ClipShape Shape;
    Shape.BitCount = GetParam().BitCount;
    Shape.Height = GetParam().TopDown ? -Height : Height;
    if (Shape.BitCount == 8)
        Shape.Palette = SixteenColours();
    const std::vector<std::vector<QRgb>> Pictures{Picture(0, Shape.Palette),
                                                  Picture(5, Shape.Palette)};
    for (const auto& Pixels : Pictures)
        Shape.Frames.push_back(StoredFrame(Shape, Pixels));

    // Read from a real file, as the player does.
    QTemporaryDir Folder;
    const QString Path = Folder.filePath("clip.avi");
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(MakeAvi(Shape));
    File.close();
    const AviClip Clip = AviClip::FromFile(Path);

    EXPECT_EQ(Clip.FrameSize(), QSize(Width, Height));
    // 100000 microseconds per frame from the main header gives 100 ms.
    EXPECT_EQ(Clip.FrameInterval(), std::chrono::milliseconds(100));
    ASSERT_EQ(Clip.FrameCount(), 2);
    EXPECT_EQ(PixelsOf(Clip.Frame(0)), Pictures[0]);
    EXPECT_EQ(PixelsOf(Clip.Frame(1)), Pictures[1]);
}

INSTANTIATE_TEST_SUITE_P(AviClip, UncompressedClip,
                         ::testing::Values(FormatCase{"Palette8", 8, false},
                                           FormatCase{"Palette8TopDown", 8, true},
                                           FormatCase{"Rgb24", 24, false},
                                           FormatCase{"Rgb24TopDown", 24, true},
                                           FormatCase{"Rgb32", 32, false}),
                         [](const auto& Case) { return std::string(Case.param.Name); });

QByteArray Bytes(std::initializer_list<int> Values) {
    QByteArray Out;
    for (const int Value : Values)
        Out.append(static_cast<char>(Value));
    return Out;
}

// Compression 1 is RLE8; 8 bits and the sixteen-colour palette stay from the defaults.
ClipShape Rle8Shape(std::vector<QByteArray> Frames) {
    ClipShape Shape;
    Shape.Compression = 1;
    Shape.Palette = SixteenColours();
    Shape.Frames = std::move(Frames);
    return Shape;
}

TEST(AviClip, Rle8RunsLiteralsMovesAndEarlyEnds) {
    const QList<QRgb> P = SixteenColours();
    const AviClip Clip = AviClip::FromBytes(MakeAvi(Rle8Shape({
        // Bottom row: a run of three 1s and one of two 2s. Middle row: three literal bytes
        // (odd, so padded) and a run of two 1s. Top row: a run of five 4s, end of picture.
        Bytes({3, 1, 2, 2, 0, 0, 0, 3, 3, 4, 0, 0, 2, 1, 0, 0, 5, 4, 0, 1}),
        // A move right 2 and up 1, one pixel, end of picture: the rest stays as it was.
        Bytes({0, 2, 2, 1, 1, 7, 0, 1}),
        // Two pixels, then the rows end early; the data just stops, without an end mark.
        Bytes({2, 9, 0, 0}),
    })));

    ASSERT_EQ(Clip.FrameCount(), 3);
    // Traced for the first chunk: 3,1 and 2,2 fill the bottom row with 1 1 1 2 2, and 0,0 ends it.
    // Next, 0,3 brings literals 3,4,0 plus a pad byte, 2,1 completes the middle row as 3 4 0 1 1,
    // and 0,0 ends it. Finally, 5,4 fills the top row. The vector lists rows from the top.
    const std::vector<QRgb> First{P[4], P[4], P[4], P[4], P[4], //
                                  P[3], P[4], P[0], P[1], P[1], //
                                  P[1], P[1], P[1], P[2], P[2]};
    EXPECT_EQ(PixelsOf(Clip.Frame(0)), First);
    std::vector<QRgb> Second = First;
    // 0,2,2,1 moves from the bottom-left to x 2 one row up, where 1,7 writes a single 7.
    Second[1 * Width + 2] = P[7];
    EXPECT_EQ(PixelsOf(Clip.Frame(1)), Second);
    std::vector<QRgb> Third = Second;
    // 2,9 paints the two bottom-left pixels; everything else is kept from the second frame.
    Third[2 * Width + 0] = P[9];
    Third[2 * Width + 1] = P[9];
    EXPECT_EQ(PixelsOf(Clip.Frame(2)), Third);
}

TEST(AviClip, Rle8FirstFrameStartsFromThePalettesFirstColour) {
    // 1,5 writes index 5 at the bottom-left and 0,1 ends the picture; the untouched pixels take
    // palette colour 0.
    const AviClip Clip = AviClip::FromBytes(MakeAvi(Rle8Shape({Bytes({1, 5, 0, 1})})));
    const QList<QRgb> P = SixteenColours();
    std::vector<QRgb> Expected(Width * Height, P[0]);
    Expected[2 * Width] = P[5]; // bottom left
    EXPECT_EQ(PixelsOf(Clip.Frame(0)), Expected);
}

TEST(AviClip, EmptyChunkShowsTheFrameBeforeAgain) {
    ClipShape Shape;
    Shape.Palette = SixteenColours();
    Shape.Frames = {StoredFrame(Shape, Picture(1, Shape.Palette)), QByteArray(),
                    StoredFrame(Shape, Picture(2, Shape.Palette))};
    const AviClip Clip = AviClip::FromBytes(MakeAvi(Shape));
    ASSERT_EQ(Clip.FrameCount(), 3);
    // The empty middle chunk is frame 1, so it must decode to frame 0's picture, Picture(1).
    EXPECT_EQ(PixelsOf(Clip.Frame(1)), Picture(1, Shape.Palette));
    EXPECT_EQ(PixelsOf(Clip.Frame(2)), Picture(2, Shape.Palette));
}

TEST(AviClip, FrameRateFromTheStreamWhenTheMainHeaderHasNone) {
    ClipShape Shape;
    Shape.Palette = SixteenColours();
    Shape.Frames = {StoredFrame(Shape, Picture(0, Shape.Palette))};
    Shape.MicrosecondsPerFrame = 0;
    Shape.Scale = 2;
    Shape.Rate = 25;
    // With no main-header rate, the stream gives Scale / Rate = 2 / 25 s, which is 80 ms.
    EXPECT_EQ(AviClip::FromBytes(MakeAvi(Shape)).FrameInterval(), std::chrono::milliseconds(80));
}

// A clip as other writers make it: junk for alignment, an audio stream before the video, the
// video in stream 1 with compressed-frame ids, frames grouped in 'rec ' lists, sound chunks
// between them, no index.
TEST(AviClip, FindsTheVideoStreamAmongOtherChunks) {
    ClipShape Video;
    Video.BitCount = 24;
    Video.FrameId = "01dc";
    const std::vector<std::vector<QRgb>> Pictures{Picture(3), Picture(4)};
    // The audio stream is a copy of the video one with only its type changed. It is listed first,
    // which makes the video stream 1 and its frames '01dc'.
    ClipShape Audio = Video;
    Audio.StreamType = "auds";
    // The odd-sized JUNK chunks get pad bytes, so the reader must honour padding to find what
    // follows.
    const QByteArray Hdrl = List("hdrl", MainHeader(Video) + Chunk("JUNK", QByteArray(7, 'j')) +
                                             StreamList(Audio) + StreamList(Video));
    QByteArray Movi;
    for (const auto& Pixels : Pictures)
        Movi += List("rec ", Chunk("00wb", QByteArray(11, 's')) +
                                 Chunk("01dc", StoredFrame(Video, Pixels)));
    const AviClip Clip =
        AviClip::FromBytes(RiffAvi(Chunk("JUNK", QByteArray(3, 'j')) + Hdrl + List("movi", Movi)));

    ASSERT_EQ(Clip.FrameCount(), 2);
    EXPECT_EQ(PixelsOf(Clip.Frame(0)), Pictures[0]);
    EXPECT_EQ(PixelsOf(Clip.Frame(1)), Pictures[1]);
}

// Two 8-bit uncompressed frames with the sixteen-colour palette, the base every damage case
// changes.
ClipShape ValidShape() {
    ClipShape Shape;
    Shape.Palette = SixteenColours();
    Shape.Frames = {StoredFrame(Shape, Picture(0, Shape.Palette)),
                    StoredFrame(Shape, Picture(1, Shape.Palette))};
    return Shape;
}

// Applies one change to the valid clip, so each damage case differs from a readable file in one
// place.
QByteArray WithShape(const std::function<void(ClipShape&)>& Change) {
    ClipShape Shape = ValidShape();
    Change(Shape);
    return MakeAvi(Shape);
}

// A clip whose only stream has this 'strf' chunk.
QByteArray WithStreamFormat(const QByteArray& Strf) {
    const ClipShape Shape = ValidShape();
    const QByteArray Hdrl =
        List("hdrl", MainHeader(Shape) + List("strl", StreamHeader(Shape) + Chunk("strf", Strf)));
    // No index follows the movie list.
    return RiffAvi(Hdrl + MovieList(Shape));
}

struct DamageCase {
    const char* Name;
    std::function<QByteArray()> Clip;
    const char* Reason; // part of the refusal's message
};

class DamagedClip : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedClip, IsRefused) {
    // Reason needs only to appear somewhere in the message.
    EXPECT_THAT(RefusalOf(GetParam().Clip()), HasSubstr(GetParam().Reason));
}

// Each case's lambda builds its file only when the test runs. Sizes are patched in place with
// replace, so RiffLongerThanFile claims 0x7FFFFFF0 bytes after the 8-byte header while only the
// real clip follows.
INSTANTIATE_TEST_SUITE_P(
    AviClip, DamagedClip,
    ::testing::Values(
        DamageCase{"Empty", [] { return QByteArray(); }, "not an AVI file"},
        DamageCase{"WaveFile",
                   [] { return QByteArray("RIFF", 4) + U32(4) + QByteArray("WAVE", 4); },
                   "not an AVI file"},
        DamageCase{"BigEndianRiff",
                   [] { return QByteArray("RIFX") + MakeAvi(ValidShape()).mid(4); },
                   "not an AVI file"},
        DamageCase{"RiffLongerThanFile",
                   [] { return MakeAvi(ValidShape()).replace(4, 4, U32(0x7FFFFFF0)); },
                   "shorter than its header says"},
        DamageCase{"ChunkLongerThanFile",
                   [] {
                       // The 'movi' list claims nearly 4 GiB while only 8 bytes of it follow.
                       return RiffAvi(List("hdrl", MainHeader(ValidShape())) +
                                      QByteArray("LIST", 4) + U32(0xFFFFFFF0) +
                                      QByteArray("movi00db", 8));
                   },
                   "runs past the end"},
        DamageCase{"NoMovieList",
                   [] {
                       const ClipShape Shape = ValidShape();
                       // The header list only; nothing follows it.
                       return RiffAvi(List("hdrl", MainHeader(Shape) + StreamList(Shape)));
                   },
                   "movie list is missing"},
        DamageCase{"NoMainHeader",
                   [] {
                       const ClipShape Shape = ValidShape();
                       // The 'hdrl' list holds only the stream list.
                       return RiffAvi(List("hdrl", StreamList(Shape)) + MovieList(Shape));
                   },
                   "main header"},
        DamageCase{"NoVideoStream",
                   [] { return WithShape([](ClipShape& s) { s.StreamType = "auds"; }); },
                   "no video stream"},
        DamageCase{"NoFrames", [] { return WithShape([](ClipShape& s) { s.Frames.clear(); }); },
                   "no frames"},
        DamageCase{"FramesOfAnotherStream",
                   [] { return WithShape([](ClipShape& s) { s.FrameId = "01db"; }); }, "no frames"},
        DamageCase{"FirstFrameEmpty",
                   [] { return WithShape([](ClipShape& s) { s.Frames[0].clear(); }); },
                   "first frame is empty"},
        DamageCase{"FrameShorterThanPicture",
                   [] { return WithShape([](ClipShape& s) { s.Frames[1].chop(1); }); },
                   "fewer bytes"},
        DamageCase{"HugeWidth", [] { return WithShape([](ClipShape& s) { s.Width = 100'000; }); },
                   "frame size"},
        DamageCase{"HugeHeight",
                   [] { return WithShape([](ClipShape& s) { s.Height = 0x7FFFFFFF; }); },
                   "frame size"},
        DamageCase{"MostNegativeHeight",
                   [] { return WithShape([](ClipShape& s) { s.Height = INT32_MIN; }); },
                   "frame size"},
        DamageCase{"ZeroWidth", [] { return WithShape([](ClipShape& s) { s.Width = 0; }); },
                   "frame size"},
        DamageCase{"ZeroHeight", [] { return WithShape([](ClipShape& s) { s.Height = 0; }); },
                   "frame size"},
        DamageCase{"SixteenBit", [] { return WithShape([](ClipShape& s) { s.BitCount = 16; }); },
                   "neither"},
        DamageCase{"Rle4", [] { return WithShape([](ClipShape& s) { s.Compression = 2; }); },
                   "neither"},
        DamageCase{"Rle8With24Bits",
                   [] {
                       return WithShape([](ClipShape& s) {
                           // RLE8 is accepted only with 8 bits per pixel.
                           s.Compression = 1;
                           s.BitCount = 24;
                       });
                   },
                   "neither"},
        DamageCase{"Rle8TopDown",
                   [] {
                       return WithShape([](ClipShape& s) {
                           // RLE8 frames must be stored bottom up.
                           s.Compression = 1;
                           s.Height = -Height;
                       });
                   },
                   "bottom up"},
        DamageCase{"PaletteShorterThanHeaderSays",
                   [] { return WithShape([](ClipShape& s) { s.ColoursUsed = 200; }); }, "palette"},
        DamageCase{"PaletteOfMoreThan256",
                   [] { return WithShape([](ClipShape& s) { s.ColoursUsed = 0x10000000; }); },
                   "palette"},
        DamageCase{"FormatTooShort", [] { return WithStreamFormat(U32(40) + U32(5)); },
                   "too short"},
        DamageCase{"HeaderSizeBeyondFormat",
                   [] { return WithStreamFormat(U32(0xFFFFFFFF) + QByteArray(36, '\0')); },
                   "impossible size"},
        DamageCase{"NoFrameRate",
                   [] {
                       return WithShape([](ClipShape& s) {
                           // With both rates zero, there is nothing to take the frame interval
                           // from.
                           s.MicrosecondsPerFrame = 0;
                           s.Rate = 0;
                       });
                   },
                   "frame rate"},
        DamageCase{"FrameRateTooHigh",
                   [] { return WithShape([](ClipShape& s) { s.MicrosecondsPerFrame = 1000; }); },
                   "frame rate"},
        DamageCase{"FramesBeyondMemoryLimit",
                   [] {
                       // Tiny RLE8 chunks that would each decode to a 4 MiB picture.
                       ClipShape Shape = Rle8Shape(std::vector<QByteArray>(20, Bytes({0, 1})));
                       // At 1024 x 1024 pixels and 4 bytes each, a frame takes 4 MiB, so the 20
                       // frames take 80 MiB, yet each is stored as just 0,1, end of picture.
                       Shape.Width = 1024;
                       Shape.Height = 1024;
                       return MakeAvi(Shape);
                   },
                   "too many frames"},
        DamageCase{"Rle8RunPastTheRow",
                   [] {
                       // A run of 6 on a row 5 pixels wide.
                       return MakeAvi(Rle8Shape({Bytes({6, 1, 0, 1})}));
                   },
                   "outside the picture"},
        DamageCase{"Rle8RowAboveTheTop",
                   [] {
                       // Three end-of-row codes pass all 3 rows, then 1,1 tries to write a pixel
                       // above the top.
                       return MakeAvi(Rle8Shape({Bytes({0, 0, 0, 0, 0, 0, 1, 1})}));
                   },
                   "outside the picture"},
        DamageCase{"Rle8MoveOutside",
                   [] {
                       // A move 9 to the right on a row 5 wide.
                       return MakeAvi(Rle8Shape({Bytes({0, 2, 9, 0, 0, 1})}));
                   },
                   "outside the picture"},
        DamageCase{"Rle8MoveCutShort",
                   [] {
                       // The move code 0,2 with neither of its two offset bytes.
                       return MakeAvi(Rle8Shape({Bytes({0, 2})}));
                   },
                   "inside a move"},
        DamageCase{"Rle8LiteralsCutShort",
                   [] {
                       // Five literal bytes announced, two present.
                       return MakeAvi(Rle8Shape({Bytes({0, 5, 1, 2})}));
                   },
                   "inside literal bytes"}),
    [](const auto& Case) { return std::string(Case.param.Name); });

TEST(AviClip, EveryShortenedFileIsRefused) {
    const QByteArray Whole = MakeAvi(ValidShape());
    // Every proper prefix, from 0 bytes to one short of the whole, must be refused, since none
    // keeps a RIFF size that fits.
    for (qsizetype Length = 0; Length < Whole.size(); ++Length)
        EXPECT_THROW(AviClip::FromBytes(Whole.left(Length)), AviFormatError) << Length;
}

// Cut anywhere with the outer size made to fit, the clip still only reads when the cut falls
// where the movie list ends and the optional index would begin.
TEST(AviClip, CutWithAFittingRiffSizeReadsOnlyWithoutTheIndex) {
    ClipShape Shape = ValidShape();
    const QByteArray Whole = MakeAvi(Shape);
    Shape.Index = false;
    // The same clip without an index ends exactly where the movie list ends in Whole.
    const qsizetype MovieEnd = MakeAvi(Shape).size();
    std::set<qsizetype> Accepted;
    // Lengths start at 12, the RIFF header plus the 'AVI ' form type.
    for (qsizetype Length = 12; Length < Whole.size(); ++Length) {
        QByteArray Cut = Whole.left(Length);
        // The size field counts everything after itself, so a cut of Length bytes gets Length - 8.
        Cut.replace(4, 4, U32(static_cast<std::uint32_t>(Length - 8)));
        if (RefusalOf(Cut) == "(accepted)")
            Accepted.insert(Length);
    }
    // Any other accepted length would mean the reader takes a file cut mid-chunk or mid-index.
    EXPECT_EQ(Accepted, std::set<qsizetype>{MovieEnd});
}

TEST(AviClip, MissingFileIsRefused) {
    // A path that cannot be opened is reported with the same error type as damage.
    EXPECT_THROW(AviClip::FromFile(QStringLiteral("/nonexistent/Download.FW")), AviFormatError);
}

} // namespace

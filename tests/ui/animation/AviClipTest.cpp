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

constexpr int Width = 5; // odd, so 8 and 24-bit rows carry padding
constexpr int Height = 3;

QList<QRgb> SixteenColours() {
    QList<QRgb> Palette;
    for (int i = 0; i < 16; ++i)
        Palette.push_back(qRgb(i * 16, 255 - i * 13, (i * 71) % 256));
    return Palette;
}

// A picture of Width x Height in rows from the top. With a palette it uses the palette's
// colours, else colours of its own; Seed makes frames differ.
std::vector<QRgb> Picture(int Seed, const QList<QRgb>& Palette = {}) {
    std::vector<QRgb> Pixels;
    for (int i = 0; i < Width * Height; ++i) {
        if (!Palette.isEmpty())
            Pixels.push_back(Palette[(i + Seed) % Palette.size()]);
        else
            Pixels.push_back(qRgb(17 * i + Seed, 250 - 9 * i, (31 * i + 3 * Seed) % 256));
    }
    return Pixels;
}

std::vector<QRgb> PixelsOf(const QImage& Frame) {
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
    ClipSpec Spec;
    Spec.BitCount = GetParam().BitCount;
    Spec.Height = GetParam().TopDown ? -Height : Height;
    if (Spec.BitCount == 8)
        Spec.Palette = SixteenColours();
    const std::vector<std::vector<QRgb>> Pictures{Picture(0, Spec.Palette),
                                                  Picture(5, Spec.Palette)};
    for (const auto& Pixels : Pictures)
        Spec.Frames.push_back(StoredFrame(Spec, Pixels));

    // Read from a real file, as the player does.
    QTemporaryDir Folder;
    const QString Path = Folder.filePath("clip.avi");
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(MakeAvi(Spec));
    File.close();
    const AviClip Clip = AviClip::FromFile(Path);

    EXPECT_EQ(Clip.FrameSize(), QSize(Width, Height));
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

ClipSpec Rle8Spec(std::vector<QByteArray> Frames) {
    ClipSpec Spec;
    Spec.Compression = 1;
    Spec.Palette = SixteenColours();
    Spec.Frames = std::move(Frames);
    return Spec;
}

TEST(AviClip, Rle8RunsLiteralsMovesAndEarlyEnds) {
    const QList<QRgb> P = SixteenColours();
    const AviClip Clip = AviClip::FromBytes(MakeAvi(Rle8Spec({
        // Bottom row: a run of three 1s and one of two 2s. Middle row: three literal bytes
        // (odd, so padded) and a run of two 1s. Top row: a run of five 4s, end of picture.
        Bytes({3, 1, 2, 2, 0, 0, 0, 3, 3, 4, 0, 0, 2, 1, 0, 0, 5, 4, 0, 1}),
        // A move right 2 and up 1, one pixel, end of picture: the rest stays as it was.
        Bytes({0, 2, 2, 1, 1, 7, 0, 1}),
        // Two pixels, then the rows end early; the data just stops, without an end mark.
        Bytes({2, 9, 0, 0}),
    })));

    ASSERT_EQ(Clip.FrameCount(), 3);
    const std::vector<QRgb> First{P[4], P[4], P[4], P[4], P[4], //
                                  P[3], P[4], P[0], P[1], P[1], //
                                  P[1], P[1], P[1], P[2], P[2]};
    EXPECT_EQ(PixelsOf(Clip.Frame(0)), First);
    std::vector<QRgb> Second = First;
    Second[1 * Width + 2] = P[7];
    EXPECT_EQ(PixelsOf(Clip.Frame(1)), Second);
    std::vector<QRgb> Third = Second;
    Third[2 * Width + 0] = P[9];
    Third[2 * Width + 1] = P[9];
    EXPECT_EQ(PixelsOf(Clip.Frame(2)), Third);
}

TEST(AviClip, Rle8FirstFrameStartsFromThePalettesFirstColour) {
    const AviClip Clip = AviClip::FromBytes(MakeAvi(Rle8Spec({Bytes({1, 5, 0, 1})})));
    const QList<QRgb> P = SixteenColours();
    std::vector<QRgb> Expected(Width * Height, P[0]);
    Expected[2 * Width] = P[5]; // bottom left
    EXPECT_EQ(PixelsOf(Clip.Frame(0)), Expected);
}

TEST(AviClip, EmptyChunkShowsTheFrameBeforeAgain) {
    ClipSpec Spec;
    Spec.Palette = SixteenColours();
    Spec.Frames = {StoredFrame(Spec, Picture(1, Spec.Palette)), QByteArray(),
                   StoredFrame(Spec, Picture(2, Spec.Palette))};
    const AviClip Clip = AviClip::FromBytes(MakeAvi(Spec));
    ASSERT_EQ(Clip.FrameCount(), 3);
    EXPECT_EQ(PixelsOf(Clip.Frame(1)), Picture(1, Spec.Palette));
    EXPECT_EQ(PixelsOf(Clip.Frame(2)), Picture(2, Spec.Palette));
}

TEST(AviClip, FrameRateFromTheStreamWhenTheMainHeaderHasNone) {
    ClipSpec Spec;
    Spec.Palette = SixteenColours();
    Spec.Frames = {StoredFrame(Spec, Picture(0, Spec.Palette))};
    Spec.MicrosecondsPerFrame = 0;
    Spec.Scale = 2;
    Spec.Rate = 25;
    EXPECT_EQ(AviClip::FromBytes(MakeAvi(Spec)).FrameInterval(), std::chrono::milliseconds(80));
}

// A clip as other writers make it: junk for alignment, an audio stream before the video, the
// video in stream 1 with compressed-frame ids, frames grouped in 'rec ' lists, sound chunks
// between them, no index.
TEST(AviClip, FindsTheVideoStreamAmongOtherChunks) {
    ClipSpec Video;
    Video.BitCount = 24;
    Video.FrameId = "01dc";
    const std::vector<std::vector<QRgb>> Pictures{Picture(3), Picture(4)};
    ClipSpec Audio = Video;
    Audio.StreamType = "auds";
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

ClipSpec ValidSpec() {
    ClipSpec Spec;
    Spec.Palette = SixteenColours();
    Spec.Frames = {StoredFrame(Spec, Picture(0, Spec.Palette)),
                   StoredFrame(Spec, Picture(1, Spec.Palette))};
    return Spec;
}

QByteArray WithSpec(const std::function<void(ClipSpec&)>& Change) {
    ClipSpec Spec = ValidSpec();
    Change(Spec);
    return MakeAvi(Spec);
}

// A clip whose only stream has this 'strf' chunk.
QByteArray WithStreamFormat(const QByteArray& Strf) {
    const ClipSpec Spec = ValidSpec();
    const QByteArray Hdrl =
        List("hdrl", MainHeader(Spec) + List("strl", StreamHeader(Spec) + Chunk("strf", Strf)));
    return RiffAvi(Hdrl + MovieList(Spec));
}

struct DamageCase {
    const char* Name;
    std::function<QByteArray()> Clip;
    const char* Reason; // part of the refusal's message
};

class DamagedClip : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedClip, IsRefused) {
    EXPECT_THAT(RefusalOf(GetParam().Clip()), HasSubstr(GetParam().Reason));
}

INSTANTIATE_TEST_SUITE_P(
    AviClip, DamagedClip,
    ::testing::Values(
        DamageCase{"Empty", [] { return QByteArray(); }, "not an AVI file"},
        DamageCase{"WaveFile",
                   [] { return QByteArray("RIFF", 4) + U32(4) + QByteArray("WAVE", 4); },
                   "not an AVI file"},
        DamageCase{"BigEndianRiff", [] { return QByteArray("RIFX") + MakeAvi(ValidSpec()).mid(4); },
                   "not an AVI file"},
        DamageCase{"RiffLongerThanFile",
                   [] { return MakeAvi(ValidSpec()).replace(4, 4, U32(0x7FFFFFF0)); },
                   "shorter than its header says"},
        DamageCase{"ChunkLongerThanFile",
                   [] {
                       return RiffAvi(List("hdrl", MainHeader(ValidSpec())) +
                                      QByteArray("LIST", 4) + U32(0xFFFFFFF0) +
                                      QByteArray("movi00db", 8));
                   },
                   "runs past the end"},
        DamageCase{"NoMovieList",
                   [] {
                       const ClipSpec Spec = ValidSpec();
                       return RiffAvi(List("hdrl", MainHeader(Spec) + StreamList(Spec)));
                   },
                   "movie list is missing"},
        DamageCase{"NoMainHeader",
                   [] {
                       const ClipSpec Spec = ValidSpec();
                       return RiffAvi(List("hdrl", StreamList(Spec)) + MovieList(Spec));
                   },
                   "main header"},
        DamageCase{"NoVideoStream",
                   [] { return WithSpec([](ClipSpec& s) { s.StreamType = "auds"; }); },
                   "no video stream"},
        DamageCase{"NoFrames", [] { return WithSpec([](ClipSpec& s) { s.Frames.clear(); }); },
                   "no frames"},
        DamageCase{"FramesOfAnotherStream",
                   [] { return WithSpec([](ClipSpec& s) { s.FrameId = "01db"; }); }, "no frames"},
        DamageCase{"FirstFrameEmpty",
                   [] { return WithSpec([](ClipSpec& s) { s.Frames[0].clear(); }); },
                   "first frame is empty"},
        DamageCase{"FrameShorterThanPicture",
                   [] { return WithSpec([](ClipSpec& s) { s.Frames[1].chop(1); }); },
                   "fewer bytes"},
        DamageCase{"HugeWidth", [] { return WithSpec([](ClipSpec& s) { s.Width = 100'000; }); },
                   "frame size"},
        DamageCase{"HugeHeight",
                   [] { return WithSpec([](ClipSpec& s) { s.Height = 0x7FFFFFFF; }); },
                   "frame size"},
        DamageCase{"MostNegativeHeight",
                   [] { return WithSpec([](ClipSpec& s) { s.Height = INT32_MIN; }); },
                   "frame size"},
        DamageCase{"ZeroWidth", [] { return WithSpec([](ClipSpec& s) { s.Width = 0; }); },
                   "frame size"},
        DamageCase{"ZeroHeight", [] { return WithSpec([](ClipSpec& s) { s.Height = 0; }); },
                   "frame size"},
        DamageCase{"SixteenBit", [] { return WithSpec([](ClipSpec& s) { s.BitCount = 16; }); },
                   "neither"},
        DamageCase{"Rle4", [] { return WithSpec([](ClipSpec& s) { s.Compression = 2; }); },
                   "neither"},
        DamageCase{"Rle8With24Bits",
                   [] {
                       return WithSpec([](ClipSpec& s) {
                           s.Compression = 1;
                           s.BitCount = 24;
                       });
                   },
                   "neither"},
        DamageCase{"Rle8TopDown",
                   [] {
                       return WithSpec([](ClipSpec& s) {
                           s.Compression = 1;
                           s.Height = -Height;
                       });
                   },
                   "bottom up"},
        DamageCase{"PaletteShorterThanHeaderSays",
                   [] { return WithSpec([](ClipSpec& s) { s.ColoursUsed = 200; }); }, "palette"},
        DamageCase{"PaletteOfMoreThan256",
                   [] { return WithSpec([](ClipSpec& s) { s.ColoursUsed = 0x10000000; }); },
                   "palette"},
        DamageCase{"FormatTooShort", [] { return WithStreamFormat(U32(40) + U32(5)); },
                   "too short"},
        DamageCase{"HeaderSizeBeyondFormat",
                   [] { return WithStreamFormat(U32(0xFFFFFFFF) + QByteArray(36, '\0')); },
                   "impossible size"},
        DamageCase{"NoFrameRate",
                   [] {
                       return WithSpec([](ClipSpec& s) {
                           s.MicrosecondsPerFrame = 0;
                           s.Rate = 0;
                       });
                   },
                   "frame rate"},
        DamageCase{"FrameRateTooHigh",
                   [] { return WithSpec([](ClipSpec& s) { s.MicrosecondsPerFrame = 1000; }); },
                   "frame rate"},
        DamageCase{"FramesBeyondMemoryLimit",
                   [] {
                       // Tiny RLE8 chunks that would each decode to a 4 MiB picture.
                       ClipSpec Spec = Rle8Spec(std::vector<QByteArray>(20, Bytes({0, 1})));
                       Spec.Width = 1024;
                       Spec.Height = 1024;
                       return MakeAvi(Spec);
                   },
                   "too many frames"},
        DamageCase{"Rle8RunPastTheRow",
                   [] {
                       return MakeAvi(Rle8Spec({Bytes({6, 1, 0, 1})}));
                   },
                   "outside the picture"},
        DamageCase{"Rle8RowAboveTheTop",
                   [] {
                       return MakeAvi(Rle8Spec({Bytes({0, 0, 0, 0, 0, 0, 1, 1})}));
                   },
                   "outside the picture"},
        DamageCase{"Rle8MoveOutside",
                   [] {
                       return MakeAvi(Rle8Spec({Bytes({0, 2, 9, 0, 0, 1})}));
                   },
                   "outside the picture"},
        DamageCase{"Rle8MoveCutShort",
                   [] {
                       return MakeAvi(Rle8Spec({Bytes({0, 2})}));
                   },
                   "inside a move"},
        DamageCase{"Rle8LiteralsCutShort",
                   [] {
                       return MakeAvi(Rle8Spec({Bytes({0, 5, 1, 2})}));
                   },
                   "inside literal bytes"}),
    [](const auto& Case) { return std::string(Case.param.Name); });

TEST(AviClip, EveryShortenedFileIsRefused) {
    const QByteArray Whole = MakeAvi(ValidSpec());
    for (qsizetype Length = 0; Length < Whole.size(); ++Length)
        EXPECT_THROW(AviClip::FromBytes(Whole.left(Length)), AviFormatError) << Length;
}

// Cut anywhere with the outer size made to fit, the clip still only reads when the cut falls
// where the movie list ends and the optional index would begin.
TEST(AviClip, CutWithAFittingRiffSizeReadsOnlyWithoutTheIndex) {
    ClipSpec Spec = ValidSpec();
    const QByteArray Whole = MakeAvi(Spec);
    Spec.Index = false;
    const qsizetype MovieEnd = MakeAvi(Spec).size();
    std::set<qsizetype> Accepted;
    for (qsizetype Length = 12; Length < Whole.size(); ++Length) {
        QByteArray Cut = Whole.left(Length);
        Cut.replace(4, 4, U32(static_cast<std::uint32_t>(Length - 8)));
        if (RefusalOf(Cut) == "(accepted)")
            Accepted.insert(Length);
    }
    EXPECT_EQ(Accepted, std::set<qsizetype>{MovieEnd});
}

TEST(AviClip, MissingFileIsRefused) {
    EXPECT_THROW(AviClip::FromFile(QStringLiteral("/nonexistent/Download.FW")), AviFormatError);
}

} // namespace

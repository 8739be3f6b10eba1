/*
 * Loads an AVI file into fully decoded frames for the animation player. FromFile reads at most
 * MaxFileBytes and passes the bytes to FromBytes. FromBytes checks the RIFF 'AVI ' header, finds
 * 'hdrl' and 'movi', and takes the first video stream through FindVideoStream. It then gathers
 * that stream's frame chunks with CollectFrames and decodes them in order with DecodeFrame, each
 * onto the image before it. Failures found here throw AviFormatError with a reason, and limits on
 * file size, decoded bytes and frame interval bound what a clip can demand.
 */
#include "ui/animation/AviClip.h"

#include "ui/animation/AviFormatError.h"
#include "ui/animation/DibFrame.h"
#include "ui/animation/RiffChunks.h"

#include <QFile>
#include <optional>

namespace {

// Far above any clip of a dialog, far below what would strain the program.
constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
// Caps all decoded frames together at 64 MiB of RGB32 pixels.
constexpr qint64 MaxDecodedBytes = 64 * 1024 * 1024;
// Accepted frame intervals run from 10 ms to 10 s.
constexpr std::chrono::microseconds ShortestInterval{10'000};
constexpr std::chrono::microseconds LongestInterval{10'000'000};

// The main header's size through its reserved fields; only the time per frame at offset 0 is read.
constexpr qsizetype MainHeaderBytes = 56;
// Covers the stream type at offset 0 and the scale and rate at 20 and 24, which are all that is
// read.
constexpr qsizetype StreamHeaderBytes = 48;

struct VideoStream {
    int Number = 0; // as named in the frame chunks, "00db" for stream 0
    DibFormat Format;
    std::chrono::microseconds Interval{0};
};

std::chrono::microseconds IntervalOf(QByteArrayView Avih, QByteArrayView Strh) {
    // The main header's time per frame, else the stream's rate (Rate / Scale frames a second).
    if (const std::uint32_t PerFrame = ReadU32(Avih, 0); PerFrame != 0)
        return std::chrono::microseconds(PerFrame);
    // Widened to 64 bits so Scale*1000000 cannot overflow. For example, Scale 80000 and Rate
    // 1000000 give 80000 µs.
    const std::uint64_t Scale = ReadU32(Strh, 20);
    const std::uint64_t Rate = ReadU32(Strh, 24);
    // A zero result is rejected by the range check in FindVideoStream.
    if (Rate == 0 || Scale == 0)
        return std::chrono::microseconds(0);
    return std::chrono::microseconds(static_cast<std::int64_t>(Scale * 1'000'000 / Rate));
}

VideoStream FindVideoStream(const RiffChunk& Hdrl) {
    const std::vector<RiffChunk> Headers = ReadChunks(Hdrl.Data);
    const RiffChunk* Avih = FindChunk(Headers, MakeFourCC("avih"));
    if (!Avih || Avih->Data.size() < MainHeaderBytes)
        throw AviFormatError("the main header is missing or too short");
    // Number counts every 'strl' list in order, video or not, because frame chunk ids name streams
    // by position.
    int Number = 0;
    for (const RiffChunk& Strl : Headers) {
        if (!Strl.IsList(MakeFourCC("strl")))
            continue;
        const std::vector<RiffChunk> Parts = ReadChunks(Strl.Data);
        const RiffChunk* Strh = FindChunk(Parts, MakeFourCC("strh"));
        if (!Strh || Strh->Data.size() < StreamHeaderBytes)
            throw AviFormatError("a stream header is missing or too short");
        // The first video stream returns at once, so any 'strl' lists after it are not read.
        if (ReadU32(Strh->Data, 0) == MakeFourCC("vids")) {
            const RiffChunk* Strf = FindChunk(Parts, MakeFourCC("strf"));
            if (!Strf)
                throw AviFormatError("the video stream has no format");
            VideoStream Video{Number, ReadDibFormat(Strf->Data),
                              IntervalOf(Avih->Data, Strh->Data)};
            if (Video.Interval < ShortestInterval || Video.Interval > LongestInterval)
                throw AviFormatError("the frame rate is missing or out of range");
            return Video;
        }
        ++Number;
    }
    throw AviFormatError("the file has no video stream");
}

// The stream a chunk of 'movi' belongs to and whether it holds a frame ("nndb", "nndc").
std::optional<int> FrameStreamOf(FourCC Id) {
    const auto Char = [Id](int I) { return char((Id >> (8 * I)) & 0xFF); };
    if (Char(0) < '0' || Char(0) > '9' || Char(1) < '0' || Char(1) > '9' || Char(2) != 'd' ||
        (Char(3) != 'b' && Char(3) != 'c'))
        return std::nullopt;
    // For example, "01dc" gives stream 1, while "00wb" or "ix00" gives nullopt.
    return (Char(0) - '0') * 10 + (Char(1) - '0');
}

// The frame chunks of the stream in the order they are played, also inside 'rec ' groups.
void CollectFrames(QByteArrayView Movi, int Stream, std::vector<QByteArrayView>& Frames) {
    for (const RiffChunk& Chunk : ReadChunks(Movi)) {
        // Chunks grouped in 'rec ' lists are searched recursively and keep their place in play
        // order.
        if (Chunk.IsList(MakeFourCC("rec ")))
            CollectFrames(Chunk.Data, Stream, Frames);
        else if (FrameStreamOf(Chunk.Id) == Stream)
            Frames.push_back(Chunk.Data);
    }
}

} // namespace

AviClip AviClip::FromFile(const QString& FileName) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw AviFormatError("the file cannot be opened: " + File.errorString().toStdString());
    // Checking the size first avoids reading a huge file; reading one byte more than the limit
    // still catches a file larger than reported.
    if (File.size() > MaxFileBytes)
        throw AviFormatError("the file is too large for a clip");
    const QByteArray Bytes = File.read(MaxFileBytes + 1);
    if (Bytes.size() > MaxFileBytes)
        throw AviFormatError("the file is too large for a clip");
    return FromBytes(Bytes);
}

AviClip AviClip::FromBytes(QByteArrayView Bytes) {
    if (Bytes.size() < 12 || ReadU32(Bytes, 0) != MakeFourCC("RIFF") ||
        ReadU32(Bytes, 8) != MakeFourCC("AVI "))
        throw AviFormatError("the file is not an AVI file");
    // Whatever follows the RIFF chunk is no part of the clip.
    const std::uint32_t RiffSize = ReadU32(Bytes, 4);
    // RiffSize counts from after the size field and includes the 4-byte 'AVI ' type. It must be at
    // least 4 and fit the bytes after the first 8, so 100 bytes of input allow at most 92.
    if (RiffSize < 4 || std::uint64_t(RiffSize) > std::uint64_t(Bytes.size() - 8))
        throw AviFormatError("the file is shorter than its header says");
    // The body starts after 'AVI ', 12 bytes in, and is RiffSize-4 bytes long.
    const std::vector<RiffChunk> Body = ReadChunks(Bytes.sliced(12, RiffSize - 4));
    const RiffChunk* Hdrl = FindList(Body, MakeFourCC("hdrl"));
    const RiffChunk* Movi = FindList(Body, MakeFourCC("movi"));
    if (!Hdrl || !Movi)
        throw AviFormatError("the header list or the movie list is missing");
    const VideoStream Video = FindVideoStream(*Hdrl);

    std::vector<QByteArrayView> Chunks;
    CollectFrames(Movi->Data, Video.Number, Chunks);
    if (Chunks.empty())
        throw AviFormatError("the clip has no frames");
    // Bytes of one RGB32 frame. For example, 260×70 gives 72800, which allows 921 frames within 64
    // MiB.
    const qint64 FrameBytes = qint64(Video.Format.Width) * Video.Format.Height * 4;
    if (qint64(Chunks.size()) > MaxDecodedBytes / FrameBytes)
        throw AviFormatError("the clip has too many frames");

    AviClip Clip;
    Clip.Interval = Video.Interval;
    Clip.Frames.reserve(Chunks.size());
    // Previous is the canvas each frame decodes onto. It starts filled with palette colour 0, or
    // black without a palette, so pixels a first frame leaves alone show that colour.
    QImage Previous(Video.Format.Width, Video.Format.Height, QImage::Format_RGB32);
    Previous.fill(Video.Format.Palette.isEmpty() ? qRgb(0, 0, 0) : Video.Format.Palette[0]);
    for (const QByteArrayView Chunk : Chunks) {
        // An empty chunk shows the frame before for one more period.
        if (!Chunk.isEmpty())
            Previous = DecodeFrame(Video.Format, Chunk, Previous);
        else if (Clip.Frames.empty())
            throw AviFormatError("the first frame is empty");
        // Every chunk, empty or not, adds one frame, so the frame count equals the chunk count and
        // the timing stays even.
        Clip.Frames.push_back(Previous);
    }
    return Clip;
}

QSize AviClip::FrameSize() const {
    // An empty QSize means no frames, which FromBytes never returns but a default-constructed clip
    // has.
    return Frames.empty() ? QSize() : Frames.front().size();
}

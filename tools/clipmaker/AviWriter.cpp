/*
 * Serialises an Rle8Clip into a complete AVI file in memory. RiffBuilder appends little-endian
 * fields and identifies each open chunk by the offset of its size field. WriteAvi opens chunks in
 * nesting order and must close them innermost first, because Close measures from that size field
 * to the current end of the bytes. The header list, then the movie list with one '00dc' chunk per
 * frame, then the 'idx1' index are written. The frame offsets collected while writing 'movi' are
 * what the index refers to.
 */
#include "tools/clipmaker/AviWriter.h"

#include <algorithm>
#include <cstdint>

namespace {

// Main-header flag saying the file carries an 'idx1' index, which the end of WriteAvi writes.
constexpr std::uint32_t AvifHasIndex = 0x10;
// Index-entry flag; every frame is marked as a key frame.
constexpr std::uint32_t AviifKeyFrame = 0x10;
// Compression value of the bitmap header for 8-bit RLE.
constexpr std::uint32_t BiRle8 = 1;

// Appends little-endian fields and chunks, filling in each chunk's size when it is closed.
class RiffBuilder {
public:
    // Only the low 16 bits of Value are written, low byte first.
    void U16(std::uint32_t Value) {
        for (int I = 0; I < 2; ++I)
            Bytes.append(static_cast<char>((Value >> (8 * I)) & 0xFF));
    }
    void U32(std::uint32_t Value) {
        for (int I = 0; I < 4; ++I)
            Bytes.append(static_cast<char>((Value >> (8 * I)) & 0xFF));
    }
    // Writes the four characters without the terminating null that the array type includes.
    void Id(const char (&Text)[5]) { Bytes.append(Text, 4); }
    void Raw(const QByteArray& Data) { Bytes.append(Data); }

    // Opens a chunk (or, with a type, a RIFF or LIST chunk) and returns where its size goes.
    qsizetype Open(const char (&ChunkId)[5]) {
        Id(ChunkId);
        const qsizetype SizeAt = Bytes.size();
        // Placeholder size, patched by Close once the chunk's contents are known.
        U32(0);
        return SizeAt;
    }
    qsizetype OpenList(const char (&ChunkId)[5], const char (&Type)[5]) {
        const qsizetype SizeAt = Open(ChunkId);
        // The list type counts as list data, so it lies inside the size that Close computes.
        Id(Type);
        return SizeAt;
    }
    void Close(qsizetype SizeAt) {
        // The size counts neither the 4-byte id nor the size field itself. For example, with the
        // id at 0, SizeAt 4 and 14 bytes in all, the size is 14-4-4=6.
        const auto Size = static_cast<std::uint32_t>(Bytes.size() - SizeAt - 4);
        for (int I = 0; I < 4; ++I)
            Bytes[SizeAt + I] = static_cast<char>((Size >> (8 * I)) & 0xFF);
        // Chunks start on even offsets, so an odd-sized chunk gets a pad byte that its own size
        // leaves out but an enclosing list's size includes.
        if (Size % 2 != 0)
            Bytes.append('\0');
    }
    qsizetype Size() const { return Bytes.size(); }
    QByteArray Bytes;
};

} // namespace

QByteArray WriteAvi(const Rle8Clip& Clip) {
    const auto Width = static_cast<std::uint32_t>(Clip.FrameSize.width());
    const auto Height = static_cast<std::uint32_t>(Clip.FrameSize.height());
    const auto Frames = static_cast<std::uint32_t>(Clip.Frames.size());
    const auto Colours = static_cast<std::uint32_t>(Clip.Palette.size());
    const auto PerFrame = static_cast<std::uint32_t>(Clip.MicrosecondsPerFrame);
    // The largest frame in bytes feeds the data-rate estimate and both suggested buffer sizes.
    std::uint32_t Largest = 0;
    for (const QByteArray& Frame : Clip.Frames)
        Largest = std::max(Largest, static_cast<std::uint32_t>(Frame.size()));

    RiffBuilder Out;
    const qsizetype Riff = Out.OpenList("RIFF", "AVI ");
    const qsizetype Hdrl = Out.OpenList("LIST", "hdrl");
    const qsizetype Avih = Out.Open("avih");
    Out.U32(PerFrame);
    // Maximum bytes a second is the largest frame times frames a second, in 64 bits so the product
    // cannot overflow. For example, 3000 bytes at 80000 µs gives 37500. PerFrame must be nonzero
    // here.
    Out.U32(static_cast<std::uint32_t>(std::uint64_t(Largest) * 1'000'000 / PerFrame));
    Out.U32(0); // padding granularity
    Out.U32(AvifHasIndex);
    Out.U32(Frames);
    Out.U32(0); // initial frames
    Out.U32(1); // streams
    Out.U32(Largest);
    Out.U32(Width);
    Out.U32(Height);
    // Four reserved fields bring the main header to 56 bytes, the minimum the clip reader accepts.
    for (int I = 0; I < 4; ++I)
        Out.U32(0);
    Out.Close(Avih);

    const qsizetype Strl = Out.OpenList("LIST", "strl");
    const qsizetype Strh = Out.Open("strh");
    Out.Id("vids");
    Out.Id("mrle");
    Out.U32(0); // flags
    Out.U16(0); // priority
    Out.U16(0); // language
    Out.U32(0); // initial frames
    // Rate / Scale frames a second, in whole numbers: 1'000'000 / PerFrame.
    Out.U32(PerFrame);
    Out.U32(1'000'000);
    Out.U32(0); // start
    Out.U32(Frames);
    Out.U32(Largest);
    Out.U32(0xFFFFFFFFu); // default quality
    Out.U32(0);           // sample size: varies
    // The frame rectangle: left and top zero, right and bottom the frame's width and height.
    Out.U16(0);
    Out.U16(0);
    Out.U16(Width);
    Out.U16(Height);
    Out.Close(Strh);
    const qsizetype Strf = Out.Open("strf");
    // Size of the bitmap info header; the palette follows it inside 'strf'.
    Out.U32(40);
    Out.U32(Width);
    Out.U32(Height); // positive: bottom up
    Out.U16(1);      // planes
    Out.U16(8);      // bits a pixel
    Out.U32(BiRle8);
    // Image size: the uncompressed size of one 8-bit frame.
    Out.U32(Width * Height);
    Out.U32(0);
    Out.U32(0);
    // Colours used, so a reader takes exactly this many palette entries.
    Out.U32(Colours);
    Out.U32(0);
    // Each palette entry is stored as blue, green, red and a zero byte.
    for (const QRgb Colour : Clip.Palette) {
        Out.Raw(QByteArray(1, static_cast<char>(qBlue(Colour))));
        Out.Raw(QByteArray(1, static_cast<char>(qGreen(Colour))));
        Out.Raw(QByteArray(1, static_cast<char>(qRed(Colour))));
        Out.Raw(QByteArray(1, '\0'));
    }
    Out.Close(Strf);
    // The stream list closes before the header list that contains it.
    Out.Close(Strl);
    Out.Close(Hdrl);

    const qsizetype Movi = Out.OpenList("LIST", "movi");
    // Index offsets count from the 'movi' type.
    const qsizetype MoviType = Movi + 4;
    std::vector<std::uint32_t> Offsets;
    for (const QByteArray& Frame : Clip.Frames) {
        // The offset points at the frame chunk's id, counted from the 'movi' type field, so the
        // first frame is at 4.
        Offsets.push_back(static_cast<std::uint32_t>(Out.Size() - MoviType));
        const qsizetype Chunk = Out.Open("00dc");
        Out.Raw(Frame);
        // Close pads an odd frame, so the next offset stays even.
        Out.Close(Chunk);
    }
    Out.Close(Movi);

    // The index follows 'movi' at the RIFF level, with one 16-byte entry per frame in chunk order.
    const qsizetype Idx1 = Out.Open("idx1");
    for (std::size_t I = 0; I < Clip.Frames.size(); ++I) {
        Out.Id("00dc");
        Out.U32(AviifKeyFrame);
        Out.U32(Offsets[I]);
        // The entry size is the frame's unpadded length, the same size its chunk header holds.
        Out.U32(static_cast<std::uint32_t>(Clip.Frames[I].size()));
    }
    Out.Close(Idx1);
    Out.Close(Riff);
    return Out.Bytes;
}

#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <chrono>
#include <vector>

// A silent AVI clip read whole into pictures: the first video stream of a RIFF 'AVI ' file,
// with frames uncompressed (8-bit with palette, 24-bit, 32-bit) or RLE8. Clips are small
// (a few dozen frames), so every frame is decoded once when the clip is read.
class AviClip {
public:
    // Throws AviFormatError, with what is wrong, for a file that cannot be read or is not such
    // a clip. Sizes are checked before anything is set aside for them, so a damaged or hostile
    // file is refused rather than taking the memory it claims.
    static AviClip FromFile(const QString& FileName);
    static AviClip FromBytes(QByteArrayView Bytes);

    QSize FrameSize() const;
    int FrameCount() const { return static_cast<int>(Frames.size()); }
    const QImage& Frame(int Index) const { return Frames.at(static_cast<std::size_t>(Index)); }
    // The time each frame stays on screen.
    std::chrono::microseconds FrameInterval() const { return Interval; }

private:
    std::vector<QImage> Frames;
    std::chrono::microseconds Interval{0};
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QSize>
#include <vector>

// A silent AVI clip of RLE8 key frames with one palette, as written to disk: 'hdrl' with the
// main header and one video stream, 'movi' with one '00dc' chunk per frame, and the 'idx1'
// index.
struct Rle8Clip {
    QSize FrameSize;
    QList<QRgb> Palette;
    int MicrosecondsPerFrame = 0;
    std::vector<QByteArray> Frames; // each encoded by EncodeRle8
};

QByteArray WriteAvi(const Rle8Clip& Clip);

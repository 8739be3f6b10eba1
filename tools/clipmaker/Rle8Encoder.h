#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

// Encodes a picture as a Microsoft RLE8 key frame: rows bottom up, runs of one palette index
// as (count, index), stretches of differing indexes in absolute mode, an end-of-row mark after
// each row and an end-of-picture mark at the end. Every pixel must have a colour of Palette;
// a picture with any other colour is refused with std::invalid_argument.
QByteArray EncodeRle8(const QImage& Picture, const QList<QRgb>& Palette);

#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

// The picture of the progress dialog's animation: a PC on the left sends packets along a cable
// to a fire-alarm panel on the right, whose data lamp lights as each one arrives, while a bar
// fills on the PC's screen. Drawn without antialiasing, so every pixel has one of the palette's
// colours.
namespace ClipArt {

inline constexpr int Width = 260;
inline constexpr int Height = 70;
// Packets move 2 pixels a frame and follow each other at 40 pixels: after 20 frames the
// picture is where it started, so the loop has no seam.
inline constexpr int FrameCount = 20;
// 12.5 frames a second.
inline constexpr int MicrosecondsPerFrame = 80'000;

// The sixteen colours of the classic VGA palette, silver (the dialog's background) first.
QList<QRgb> Palette();

QImage DrawFrame(int Frame);

} // namespace ClipArt

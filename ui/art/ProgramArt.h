#pragma once

#include <QImage>

// The program's own pictures, drawn in code so that no picture file has to be shipped or can go
// missing.

// The program icon: a red panel with a white arrow loading into a yellow memory chip, 32 x 32
// pixels in 16 colours, the outside transparent.
QImage ProgramIcon();

// The logo of the About box, 339 x 126 pixels in 32-bit colour with a transparent outside.
// Draws text, so a QGuiApplication must exist.
QImage ProgramLogo();

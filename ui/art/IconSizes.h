#pragma once

#include <QImage>

// The program icon at Size x Size pixels, for the sizes of the desktop's icon theme. A whole
// multiple of the drawn 32 pixels repeats each pixel, keeping the hard edges of the 16-colour
// drawing; any other size is smoothed down from the next multiple above it.
QImage ProgramIconAt(int Size);

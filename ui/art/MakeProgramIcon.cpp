#include "ui/art/IconSizes.h"

#include <cstdio>
#include <cstdlib>

// Writes the program icon as a PNG file, for the desktop to show beside the program: the drawn
// 32 x 32 pixels, or SIZE x SIZE for the icon theme's other sizes.
int main(int argc, char** argv) {
    const int Size = argc == 3 ? std::atoi(argv[2]) : 32;
    if ((argc != 2 && argc != 3) || Size < 1 || Size > 1024) {
        std::fputs("usage: make-program-icon FILE.png [SIZE]\n", stderr);
        return 2;
    }
    if (!ProgramIconAt(Size).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "make-program-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

#include "ui/art/ProgramArt.h"

#include <cstdio>

// Writes the program icon as a PNG file, for the desktop to show beside the program.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-program-icon FILE.png\n", stderr);
        return 2;
    }
    if (!ProgramIcon().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "make-program-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

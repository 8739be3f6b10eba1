#include "tools/clipmaker/AviWriter.h"
#include "tools/clipmaker/ClipArt.h"
#include "tools/clipmaker/Rle8Encoder.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <exception>

// Draws the progress dialog's animation and writes it as an RLE8 AVI clip to the file named on
// the command line ("Download.FW" beside the programs).
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.FW\n", argv[0]);
        return 2;
    }
    try {
        Rle8Clip Clip;
        Clip.FrameSize = QSize(ClipArt::Width, ClipArt::Height);
        Clip.Palette = ClipArt::Palette();
        Clip.MicrosecondsPerFrame = ClipArt::MicrosecondsPerFrame;
        for (int Frame = 0; Frame < ClipArt::FrameCount; ++Frame)
            Clip.Frames.push_back(EncodeRle8(ClipArt::DrawFrame(Frame), Clip.Palette));

        QSaveFile Out(QFile::decodeName(argv[1]));
        if (!Out.open(QIODevice::WriteOnly) || Out.write(WriteAvi(Clip)) < 0 || !Out.commit()) {
            std::fprintf(stderr, "%s: %s\n", argv[1], Out.errorString().toLocal8Bit().constData());
            return 1;
        }
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], Error.what());
        return 1;
    }
    return 0;
}

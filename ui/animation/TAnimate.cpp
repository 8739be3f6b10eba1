/*
 * Plays a clip by frame number. The timer's timeout moves Current on, ShowFrame records it and
 * asks for a repaint, and paintEvent draws that frame from the clip.
 */
#include "ui/animation/TAnimate.h"

#include "ui/animation/AviFormatError.h"

#include <QPaintEvent>
#include <QPainter>
#include <chrono>

TAnimate::TAnimate(QWidget* Parent) : QWidget(Parent) {
    setAutoFillBackground(true);
    Timer.setTimerType(Qt::PreciseTimer);
    // Wraps from the last frame back to frame 0, so the clip loops.
    connect(&Timer, &QTimer::timeout, this, [this] { ShowFrame((Current + 1) % FrameCount()); });
}

void TAnimate::SetFileName(const QString& FileName) {
    SetActive(false);
    Name = FileName;
    Clip.reset();
    Current = 0;
    update();
    try {
        // The old clip is already gone and a repaint asked for, so after a failed open only the
        // background is shown.
        Clip = AviClip::FromFile(FileName);
    } catch (const AviFormatError& Error) {
        throw AnimateError(Error.what());
    }
    resize(Clip->FrameSize());
}

void TAnimate::SetActive(bool Active) {
    if (!Active) {
        Timer.stop();
        return;
    }
    if (!Clip)
        throw AnimateError("no clip is open");
    // Starting while already running neither restarts nor rewinds.
    if (Timer.isActive())
        return;
    Timer.start(FrameIntervalMs());
    ShowFrame(0);
}

int TAnimate::FrameIntervalMs() const {
    using namespace std::chrono;
    // Rounded to the nearest millisecond: 66,667 microseconds give 67 ms.
    return Clip ? static_cast<int>(round<milliseconds>(Clip->FrameInterval()).count()) : 0;
}

void TAnimate::ShowFrame(int Frame) {
    Current = Frame;
    ++Shown;
    update();
    emit FrameShown(Frame);
}

void TAnimate::paintEvent(QPaintEvent* Event) {
    if (!Clip)
        return;
    QPainter Painter(this);
    Painter.setClipRegion(Event->region());
    Painter.drawImage(0, 0, Clip->Frame(Current));
}

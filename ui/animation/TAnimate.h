#pragma once

#include "ui/animation/AnimateError.h"
#include "ui/animation/AviClip.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

// Plays an AVI clip in a loop. Opening a clip sizes the player to the clip's frames and shows
// the first frame; while active, a timer on the GUI thread moves to the next frame at the
// clip's frame rate, so the animation goes on whenever the thread dispatches events (also
// during the link's waits). Without a clip the player shows only its background.
class TAnimate : public QWidget {
    Q_OBJECT

public:
    explicit TAnimate(QWidget* Parent = nullptr);

    // Opens the clip; stops playing first. On failure throws AnimateError and has no clip.
    void SetFileName(const QString& FileName);
    QString FileName() const { return Name; }
    bool IsOpen() const { return Clip.has_value(); }

    // Starts playing from the first frame, or stops on the frame shown. Starting without a
    // clip throws AnimateError; stopping never throws.
    void SetActive(bool Active);
    bool Active() const { return Timer.isActive(); }

    int FrameCount() const { return Clip ? Clip->FrameCount() : 0; }
    int CurrentFrame() const { return Current; }
    // How long each frame stays, 0 without a clip.
    int FrameIntervalMs() const;
    // Frames put on screen since the player was made, the first frame of each start included;
    // with FrameShown, for measuring how steadily the animation runs.
    quint64 FramesShown() const { return Shown; }

signals:
    // Emitted each time a frame is put on screen, with its number in the clip.
    void FrameShown(int Frame);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void ShowFrame(int Frame);

    QString Name;
    std::optional<AviClip> Clip;
    QTimer Timer;
    int Current = 0;
    quint64 Shown = 0;
};

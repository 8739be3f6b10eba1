// Drives the real GUI through one download and prints what it measured, for bench/bench-gui.sh.
// The program's main window, Properties dialog and download module run on the offscreen
// platform (unless QT_QPA_PLATFORM says otherwise), with settings of their own that put COM1 on
// DEVICE at 115200 bit/s, USB detection off and reset after download. The driver presses Open
// COM port and then Download, as a user does, and prints one line each:
//   wall S          from the press of Open COM port to the return of Download
//   cpu S           processor time of the process, user and system, over the same span
//   process S       from the start of main to the return of Download, the idle dialog
//                   (below) left out
//   nominal MS      the clip's frame interval
//   erase MS...     intervals between frames put on screen while the dialog read "Erasing
//                   flash memory"
//   transfer MS...  intervals between the other frames of the download
//   idle MS...      intervals between frames of the same dialog shown for IdleMs before the
//                   download, with nothing else to do: the platform's own timer precision
// Exit status 0 when the download completed, 1 when it did not (its message on stderr), 2 for
// a bad command line.
//
//   bench_gui_download IMAGE DEVICE
#include "settings/SettingsStore.h"
#include "tests/support/SettingsFolders.h"
#include "tests/support/StoreFiles.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/animation/TAnimate.h"
#include "ui/download/TDownloadModule.h"
#include "ui/download/TDownloading.h"
#include "ui/mainwindow/TFlashApp.h"
#include "ui/settings/TProperties.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int IdleMs = 2000;

double Seconds(Clock::duration Span) {
    return std::chrono::duration<double>(Span).count();
}

double ProcessorSeconds() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    const auto Of = [](const timeval& Time) {
        return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) / 1e6;
    };
    return Of(Usage.ru_utime) + Of(Usage.ru_stime);
}

// Records when each frame of the progress dialog's animation is put on screen, and whether the
// dialog then read "Erasing flash memory". Sees each dialog as it is shown, before its
// animation starts.
class FrameLog : public QObject {
public:
    FrameLog() { qApp->installEventFilter(this); }
    ~FrameLog() override { qApp->removeEventFilter(this); }

    struct Frame {
        Clock::time_point At;
        bool Erasing;
    };
    std::vector<Frame> Frames;
    int NominalMs = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show) {
            if (auto* Dialog = dynamic_cast<TDownloading*>(Watched)) {
                NominalMs = Dialog->Animate->FrameIntervalMs();
                connect(Dialog->Animate, &TAnimate::FrameShown, this, [this, Dialog] {
                    Frames.push_back({Clock::now(), Dialog->InfoText->text() ==
                                                        QStringLiteral("Erasing flash memory")});
                });
            }
        }
        return false;
    }
};

// The progress dialog over Owner for IdleMs with no download: when its frames come.
std::vector<Clock::time_point> IdleFrames(QWidget& Owner, int IdleMs) {
    std::vector<Clock::time_point> Frames;
    TDownloading Dialog;
    QObject::connect(Dialog.Animate, &TAnimate::FrameShown,
                     [&Frames] { Frames.push_back(Clock::now()); });
    Dialog.ShowOver(&Owner);
    // An event loop that sleeps until its next event, as the link's waits do (QTest::qWait
    // sleeps in 10 ms steps, which would show in the intervals).
    QEventLoop Loop;
    QTimer::singleShot(IdleMs, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
    Loop.exec();
    Dialog.CloseAtEnd();
    return Frames;
}

void PrintIntervals(const char* Name, const std::vector<FrameLog::Frame>& Frames, bool Erasing) {
    std::printf("%s", Name);
    for (std::size_t Index = 1; Index < Frames.size(); ++Index) {
        const bool BothErasing = Frames[Index - 1].Erasing && Frames[Index].Erasing;
        if (BothErasing == Erasing)
            std::printf(" %.3f", 1000 * Seconds(Frames[Index].At - Frames[Index - 1].At));
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point Start = Clock::now();
    if (argc != 3) {
        std::fputs("usage: bench_gui_download IMAGE DEVICE\n", stderr);
        return 2;
    }
    UseOffscreenUnlessTold();
    const SettingsFolders Folders;
    QApplication App(argc, argv);
    SettingsStore().StoreAll({1, 4, 4, false, true});
    MapComPort(1, argv[2]);

    // The program's three long-lived objects, made in the program's order.
    TFlashApp Window(QStringList{QString::fromLocal8Bit(argv[1])});
    TProperties Properties(&Window);
    TDownloadModule Module;
    Window.Use(Properties, Module);
    Window.show();
    if (!QTest::qWaitForWindowActive(&Window)) {
        std::fputs("the main window did not become active\n", stderr);
        return 1;
    }
    const Clock::time_point IdleStart = Clock::now();
    const std::vector<Clock::time_point> Idle = IdleFrames(Window, IdleMs);
    Window.activateWindow();
    if (!QTest::qWaitForWindowActive(&Window)) {
        std::fputs("the main window did not become active again\n", stderr);
        return 1;
    }
    const Clock::duration IdleSpan = Clock::now() - IdleStart;
    FrameLog Log;

    const Clock::time_point Pressed = Clock::now();
    const double ProcessorAtPress = ProcessorSeconds();
    Child<QPushButton>(Window, "OpenCOMBtn").click();
    Child<QPushButton>(Window, "DownloadBtn").click();
    const Clock::time_point Returned = Clock::now();
    const double ProcessorAtReturn = ProcessorSeconds();

    const QString Outcome = StatusText(Window, "StatusBar");
    if (Outcome != QStringLiteral("Download complete")) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(Outcome));
        return 1;
    }
    std::printf("wall %.3f\n", Seconds(Returned - Pressed));
    std::printf("cpu %.3f\n", ProcessorAtReturn - ProcessorAtPress);
    std::printf("process %.3f\n", Seconds(Returned - Start - IdleSpan));
    std::printf("nominal %d\n", Log.NominalMs);
    PrintIntervals("erase", Log.Frames, true);
    PrintIntervals("transfer", Log.Frames, false);
    std::printf("idle");
    for (std::size_t Index = 1; Index < Idle.size(); ++Index)
        std::printf(" %.3f", 1000 * Seconds(Idle[Index] - Idle[Index - 1]));
    std::printf("\n");
    return 0;
}

/*
 * Hooks the whole application: an event filter records each TDownloading as it is shown, and a 5
 * ms timer calls OnLook on it while it is visible. Both run only while the event loop runs.
 */
#include "tests/ui/download/DownloadWatch.h"

#include <QApplication>
#include <QEvent>

DownloadWatch::DownloadWatch() {
    qApp->installEventFilter(this);
    Looks.setInterval(5);
    connect(&Looks, &QTimer::timeout, this, [this] {
        if (Dialog && Dialog->isVisible() && OnLook)
            OnLook(*Dialog);
    });
    Looks.start();
}

DownloadWatch::~DownloadWatch() {
    qApp->removeEventFilter(this);
}

bool DownloadWatch::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Show) {
        if (auto* Shown = dynamic_cast<TDownloading*>(Watched)) {
            Dialog = Shown;
            ++DialogsShown;
            if (OnShow)
                OnShow(*Shown);
        }
    }
    // False lets the Show event go on to the dialog unchanged.
    return false;
}

#pragma once

#include "ui/download/TDownloading.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

// Watches downloads from inside the event loop: sees each progress dialog as it is shown and
// looks at it every few milliseconds while the download waits on the link and so dispatches
// events. The handlers may click, read and record; they must not end the download's dialog.
class DownloadWatch : public QObject {
public:
    DownloadWatch();
    ~DownloadWatch() override;

    // Called when a progress dialog is shown, and on each look while it is visible.
    std::function<void(TDownloading&)> OnShow;
    std::function<void(TDownloading&)> OnLook;

    // The dialog last shown; null once it is destroyed.
    QPointer<TDownloading> Dialog;
    int DialogsShown = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QTimer Looks;
};

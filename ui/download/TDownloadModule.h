#pragma once

#include "engine/DownloadRun.h"

#include <QObject>
#include <QString>

class CSerial;
class TDownloading;
class TStatusBar;

// Runs the GUI's downloads. Lives for the whole program and keeps nothing from one download to
// the next except the outcome of the last one, for a closer look.
class TDownloadModule : public QObject {
public:
    explicit TDownloadModule(QObject* Owner = nullptr);

    // One download of AppFileName over Link, which must be open and stays open. Shows the
    // progress dialog while it runs, writes the link kind into StatusLine and the outcome
    // ("Download complete" or the error's message) into MessageBar, beeps on failure. Returns
    // 0 when complete, else the code of the error that stopped it. Errors other than the
    // download's own pass through, the dialog closed.
    int Download(const QString& AppFileName, CSerial& Link, TStatusBar& MessageBar,
                 TStatusBar& StatusLine);

    // The outcome of the last download, with the file error's line and reason when there was
    // one.
    const DownloadOutcome& LastOutcome() const { return Outcome; }

    // The dialog of the download in progress; null outside a download.
    TDownloading* ProgressDialog = nullptr;

private:
    DownloadOutcome Outcome;
};

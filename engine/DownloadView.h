#pragma once

#include "engine/DownloadStage.h"

#include <string>

// What a download shows and what it asks of the person watching it. The GUI implements it with
// its progress dialog and status bars, the command-line tool with terminal output.
class DownloadView {
public:
    virtual ~DownloadView() = default;

    // The progress display appears (before the files are read) and, on every way out of the
    // download, disappears.
    virtual void Open() {}
    virtual void Close() {}

    // The kind of link, "Downloading on USB" or "Downloading on serial COM".
    virtual void ShowLinkKind(const std::string& Text) = 0;
    // A progress report: the step it belongs to, what happens now and a bar position from 0 to
    // 100.
    virtual void ShowProgress(DownloadStep Step, const std::string& Text, int Position) = 0;
    // True once for each cancel request made since the last call.
    virtual bool TakeCancelRequest() = 0;
    // The outcome: "Download complete" or the message of the error that stopped the download.
    virtual void ShowOutcome(const std::string& Message) = 0;
    // Announces a failed download (the GUI beeps).
    virtual void AnnounceFailure() {}
};

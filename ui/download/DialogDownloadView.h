#pragma once

#include "engine/DownloadView.h"

class QWidget;
class TDownloading;
class TStatusBar;

// Shows a download in the GUI: the progress dialog for the steps and the cancel request, the
// main window's status line for the link kind, its message line for the outcome, the simple
// beep for a failure. The dialog exists from Open to Close; Dialog points to it meanwhile.
class DialogDownloadView : public DownloadView {
public:
    // Owner: the window the dialog is centred over, or null.
    DialogDownloadView(TDownloading*& Dialog, const QWidget* Owner, TStatusBar& MessageBar,
                       TStatusBar& StatusLine);
    ~DialogDownloadView() override;
    DialogDownloadView(const DialogDownloadView&) = delete;
    DialogDownloadView& operator=(const DialogDownloadView&) = delete;

    void Open() override;
    void Close() override;
    void ShowLinkKind(const std::string& Text) override;
    void ShowProgress(DownloadStep Step, const std::string& Text, int Position) override;
    bool TakeCancelRequest() override;
    void ShowOutcome(const std::string& Message) override;
    void AnnounceFailure() override;

private:
    TDownloading*& Dialog;
    const QWidget* Owner;
    TStatusBar& MessageBar;
    TStatusBar& StatusLine;
};

#include "ui/download/DialogDownloadView.h"

#include "ui/common/TStatusBar.h"
#include "ui/download/SimpleBeep.h"
#include "ui/download/TDownloading.h"

#include <QProgressBar>

DialogDownloadView::DialogDownloadView(TDownloading*& Dialog, const QWidget* Owner,
                                       TStatusBar& MessageBar, TStatusBar& StatusLine)
    : Dialog(Dialog), Owner(Owner), MessageBar(MessageBar), StatusLine(StatusLine) {}

// The download closes the view on every way out; this covers a failure while it opens.
DialogDownloadView::~DialogDownloadView() {
    Close();
}

void DialogDownloadView::Open() {
    Dialog = new TDownloading;
    Dialog->ShowOver(Owner);
}

void DialogDownloadView::Close() {
    if (!Dialog)
        return;
    TDownloading* Closing = Dialog;
    Dialog = nullptr;
    const bool WasActive = Closing->isActiveWindow();
    Closing->CloseAtEnd();
    delete Closing;
    // The window the dialog was over takes the activation back, as an owned window's owner does
    // on Windows; not every window system hands it back by itself.
    if (WasActive && Owner && Owner->isVisible())
        Owner->window()->activateWindow();
}

void DialogDownloadView::ShowLinkKind(const std::string& Text) {
    StatusLine.SetText(QString::fromStdString(Text));
}

void DialogDownloadView::ShowProgress(DownloadStep, const std::string& Text, int Position) {
    if (!Dialog)
        return;
    Dialog->SetInfoText(QString::fromStdString(Text));
    Dialog->ProgressBar->setValue(Position);
}

bool DialogDownloadView::TakeCancelRequest() {
    return Dialog && Dialog->TakeCancelRequest();
}

void DialogDownloadView::ShowOutcome(const std::string& Message) {
    MessageBar.SetText(QString::fromStdString(Message));
}

void DialogDownloadView::AnnounceFailure() {
    SimpleBeep();
}

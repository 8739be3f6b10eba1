/*
 * Runs one download through RunDownload with the settings store, the program folder and a view
 * that writes into the main window's two status bars. It keeps the outcome for LastOutcome.
 */
#include "ui/download/TDownloadModule.h"

#include "settings/SettingsStore.h"
#include "ui/common/ProgramFolder.h"
#include "ui/common/TStatusBar.h"

#include <QApplication>

namespace {

// Shows a download in the main window's two status bars: the link kind in the status line, the
// outcome in the message line.
class StatusBarView : public DownloadView {
public:
    StatusBarView(TStatusBar& MessageBar, TStatusBar& StatusLine)
        : messageBar(MessageBar), statusLine(StatusLine) {}

    void ShowLinkKind(const std::string& Text) override {
        statusLine.SetText(QString::fromStdString(Text));
    }
    // Steps and positions are dropped; this view shows no progress.
    void ShowProgress(DownloadStep, const std::string&, int) override {}
    // This view never reports a cancel, so the download runs until it completes or fails.
    bool TakeCancelRequest() override { return false; }
    void ShowOutcome(const std::string& Message) override {
        messageBar.SetText(QString::fromStdString(Message));
    }
    void AnnounceFailure() override { QApplication::beep(); }

private:
    TStatusBar& messageBar;
    TStatusBar& statusLine;
};

} // namespace

TDownloadModule::TDownloadModule(QObject* Owner) : QObject(Owner) {}

int TDownloadModule::Download(const QString& AppFileName, CSerial& Link, TStatusBar& MessageBar,
                              TStatusBar& StatusLine) {
    const SettingsStore Store;
    // Both lambdas capture Store by reference. Store lives until Download returns, so RunDownload
    // may call them at any point while it runs and reads the values then, not before.
    const DownloadSettings Settings{[&Store] { return Store.GetDetectUSB(); },
                                    [&Store] { return Store.GetReset(); }};
    StatusBarView View(MessageBar, StatusLine);
    Outcome =
        RunDownload(AppFileName.toStdString(), ProgramFolder().toStdString(), Link, Settings, View);
    // Example: a complete outcome returns 0 whatever its Code; a failed one returns its Code.
    return Outcome.Complete ? 0 : Outcome.Code;
}

#include "ui/download/TDownloadModule.h"

#include "engine/DownloadSettings.h"
#include "settings/SettingsStore.h"
#include "ui/common/ProgramFolder.h"
#include "ui/download/DialogDownloadView.h"

#include <QApplication>
#include <QFile>

TDownloadModule::TDownloadModule(QObject* Owner) : QObject(Owner) {}

int TDownloadModule::Download(const QString& AppFileName, CSerial& Link, TStatusBar& MessageBar,
                              TStatusBar& StatusLine) {
    // Each setting is read from the store when the download needs it, never earlier.
    const DownloadSettings Settings{[] { return SettingsStore().GetDetectUSB(); },
                                    [] { return SettingsStore().GetReset(); }};
    // The main window starts the download, so it is the active window: the dialog centres
    // over it.
    DialogDownloadView View(ProgressDialog, QApplication::activeWindow(), MessageBar, StatusLine);
    // An error that is not the download's own leaves no outcome behind.
    Outcome = DownloadOutcome{};
    Outcome = RunDownload(QFile::encodeName(AppFileName).toStdString(),
                          QFile::encodeName(ProgramFolder()).toStdString(), Link, Settings, View);
    return Outcome.Complete ? 0 : Outcome.Code;
}

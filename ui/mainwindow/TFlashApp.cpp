#include "ui/mainwindow/TFlashApp.h"

#include "link/CSerial.h"
#include "linksetup/LinkSetup.h"
#include "settings/SettingsStore.h"
#include "ui/about/TAboutBox.h"
#include "ui/common/ErrorDisplay.h"
#include "ui/common/FormLayout.h"
#include "ui/common/ModalRun.h"
#include "ui/common/ProgramFolder.h"
#include "ui/common/TStatusBar.h"
#include "ui/download/TDownloadModule.h"
#include "ui/help/THelpWindow.h"
#include "ui/mainwindow/FileNameText.h"
#include "ui/mainwindow/GroupPlacement.h"
#include "ui/settings/TProperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The GUI's trace, off unless the logging rules turn its debug messages on
// (QT_LOGGING_RULES="pyxalis.gui.debug=true").
Q_LOGGING_CATEGORY(GuiLog, "pyxalis.gui", QtInfoMsg)

} // namespace

TFlashApp::TFlashApp(QStringList CommandArguments, QWidget* Parent)
    : QMainWindow(Parent), Arguments(std::move(CommandArguments)) {
    BuildForm();
    BuildMenu();
    qApp->installEventFilter(this);
}

TFlashApp::~TFlashApp() = default;

void TFlashApp::Use(TProperties& PropertiesDialog, TDownloadModule& Module) {
    Properties = &PropertiesDialog;
    DownloadModule = &Module;
}

void TFlashApp::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (Shown)
        return;
    Shown = true;
    // Centred once its size, menu bar included, is final.
    CenterOver(*this, nullptr);
    RunShowingErrors([this] { FormShow(); });
}

void TFlashApp::closeEvent(QCloseEvent* Event) {
    // The download uses the link and this window's status bars until it returns; the window
    // closes once it has.
    if (Downloading) {
        CloseRequested = true;
        Event->ignore();
        return;
    }
    if (HelpWindow)
        HelpWindow->close();
    QMainWindow::closeEvent(Event);
}

bool TFlashApp::eventFilter(QObject* Watched, QEvent* Event) {
    // A key goes first to the focused control and then, if that ignores it, up through its
    // parents; it is taken here once, at the first of them, and passed on.
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType()) {
        auto* Widget = static_cast<QWidget*>(Watched);
        QWidget* First = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (Widget == First && Widget->window() == this)
            FormKeyDown(static_cast<QKeyEvent*>(Event)->key());
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TFlashApp::FormShow() {
    qCDebug(GuiLog, "STARTED");
    // A default file that cannot be read is named in an error and left out; the link and a name
    // from the command line do not depend on it.
    try {
        FileName->setText(QString::fromStdString(SettingsStore().GetDefaultFile()));
    } catch (const std::exception& Error) {
        ShowApplicationError(Error);
    }
    CreateLinkFromSettings();
    const QString Name = Arguments.isEmpty() ? FileName->text() : JoinArguments(Arguments);
    FileName->setText(TrimFileName(Name));
    FileNameChange();
}

void TFlashApp::FileNameChange() {
    if (!Link) {
        EnableDownload(false);
        StatusBarLine2->SetText(QStringLiteral("Com port or USB port fault"));
    } else if (FileName->text().isEmpty()) {
        EnableDownload(false);
        StatusBarLine2->SetText(QStringLiteral("Enter filename"));
    } else if (ComOpened) {
        // The port is still open: a name again means ready again.
        StatusBarLine2->SetText(QStringLiteral("Ready to download on serial COM"));
        EnableDownload(true);
    } else {
        StatusBarLine2->SetText({});
        timerCheckUSBTimer();
        timerCheckUSB->start();
    }
    DefFileChk->setChecked(false);
}

void TFlashApp::timerCheckUSBTimer() {
    if (!Link)
        return;
    UsbMode = false;
    const UsbDetection Found = DetectUsb(*Link);
    StatusBarLine2->SetText(QString::fromStdString(DetectionStatusText(Found)));
    switch (Found) {
    case UsbDetection::OneDevice:
        EnableDownload(true);
        EnableOpenCom(false);
        UsbMode = true;
        break;
    case UsbDetection::SeveralDevices:
        EnableDownload(false);
        EnableOpenCom(false);
        break;
    case UsbDetection::NoDevice:
    case UsbDetection::DetectionOff:
        EnableDownload(false);
        EnableOpenCom(true);
        break;
    }
    ArrangeGroups();
}

void TFlashApp::ArrangeGroups() {
    const GroupPlacement& Groups = UsbMode ? UsbGroups : ThreeStepGroups;
    groupBoxFileName->setGeometry(Groups.FileName);
    groupBoxDownload->setGeometry(Groups.Download);
    PanelFileName->move(Groups.Panel);
    PanelDownload->move(Groups.Panel);
    if (Groups.OpenCom) {
        groupBoxOpenCOM->setGeometry(*Groups.OpenCom);
        PanelOpenCOM->move(Groups.Panel);
    }
    groupBoxOpenCOM->setVisible(Groups.OpenCom.has_value());
}

void TFlashApp::BrowseClick() {
    const QString Name = QDir::fromNativeSeparators(FileName->text());
    const qsizetype Slash = Name.lastIndexOf(QLatin1Char('/'));
    if (Slash >= 0)
        OpenDialog->setDirectory(Name.left(Slash + 1));
    if (RunModal(*OpenDialog) != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty())
        return;
    FileName->setText(QDir::toNativeSeparators(OpenDialog->selectedFiles().constFirst()));
}

void TFlashApp::DefFileChkClick() {
    SettingsStore().SetDefaultFile(FileName->text().toStdString());
}

void TFlashApp::OpenCOMBtnClick() {
    if (!Link)
        return;
    try {
        Link->Open();
    } catch (...) {
        // Nothing may stay held, so that the next try can open the device.
        Link->Close();
        throw;
    }
    ComOpened = true;
    ClearMessage();
    StatusBarLine2->SetText(QStringLiteral("Ready to download on serial COM"));
    timerCheckUSB->stop();
    EnableDownload(true);
    EnableOpenCom(false);
}

void TFlashApp::DownloadBtnClick() {
    if (!Link || !DownloadModule)
        return;
    // The focus leaves the controls before they are disabled, rather than passing to each in
    // turn, which a screen reader would read out before the progress dialog.
    if (QWidget* Focus = focusWidget())
        Focus->clearFocus();
    EnableDownload(false);
    EnableFileInput(false);
    timerCheckUSB->stop();
    ClearMessage();
    // The link's waits let the window's events run: nothing may replace the link, change the
    // default file or open a modal window meanwhile.
    Downloading = true;
    menuBar()->setEnabled(false);
    DefFileChk->setEnabled(false);
    try {
        RunDownload();
    } catch (const std::exception& Error) {
        FinishDownload();
        ShowApplicationError(Error);
    }
    if (CloseRequested)
        close();
}

void TFlashApp::RunDownload() {
    if (UsbMode)
        Link->Open();
    DownloadModule->Download(FileName->text(), *Link, *StatusBar, *StatusBarLine2);
    FinishDownload();
    ReportLostDevice();
}

// A device that went away needs the user's hand, which the message line alone does not ask for.
// The box comes once the window is usable again and shows what the detection now finds.
void TFlashApp::ReportLostDevice() {
    const std::string& Reason = DownloadModule->LastOutcome().LinkFailure;
    if (Reason.empty())
        return;
    QString Sentence = QString::fromStdString(Reason) + QLatin1Char('.');
    Sentence[0] = Sentence[0].toUpper();
    ShowApplicationError(QString::fromStdString(DownloadModule->LastOutcome().Message), Sentence,
                         QStringLiteral("Connect it again and repeat the download."));
}

void TFlashApp::FinishDownload() {
    Link->Close();
    ComOpened = false;
    Downloading = false;
    menuBar()->setEnabled(true);
    DefFileChk->setEnabled(true);
    timerCheckUSBTimer();
    timerCheckUSB->start();
    EnableDownload(false);
    EnableOpenCom(true);
    EnableFileInput(true);
    // Disabling the controls took the focus from the window; a keyboard user goes on at the next
    // step, opening the port again, or at the file name when that step is hidden.
    QWidget* Next =
        groupBoxOpenCOM->isVisibleTo(this) ? static_cast<QWidget*>(OpenCOMBtn) : FileName;
    if (!focusWidget())
        Next->setFocus();
    // Qt has no announcement: a screen reader says the outcome as it announces the focused
    // control, which carries it in its description.
    Outcome = Next;
    Outcome->setAccessibleDescription(StatusBar->Text());
}

void TFlashApp::ClearMessage() {
    StatusBar->SetText({});
    if (Outcome)
        Outcome->setAccessibleDescription({});
    Outcome = nullptr;
}

void TFlashApp::Properties1Click() {
    if (!Properties)
        return;
    // Unreadable values (a rate index outside the list) still let the dialog open, so that the
    // user can repair them; any OK then builds the link anew.
    const std::optional<LinkParameters> Before = CurrentLinkParameters();
    CenterOver(*Properties, this);
    if (RunModal(*Properties) == QDialog::Accepted) {
        const std::optional<LinkParameters> After = CurrentLinkParameters();
        if (!Before || !After || *Before != *After) {
            ComOpened = false;
            Link.reset();
            CreateLinkFromSettings();
        }
    }
    FileNameChange();
}

std::optional<LinkParameters> TFlashApp::CurrentLinkParameters() const {
    try {
        return ReadLinkParameters(SettingsStore());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TFlashApp::CreateLinkFromSettings() {
    try {
        Link = CreateLink(ReadLinkParameters(SettingsStore()));
    } catch (const std::exception& Error) {
        Link.reset();
        EnableDownload(false);
        ShowApplicationError(Error);
    }
}

void TFlashApp::ExitClick() {
    close();
}

void TFlashApp::MMContentsClick() {
    ShowHelp("Tavisk.html");
}

void TFlashApp::AboutFlashAppClick() {
    TAboutBox AboutBox(this);
    CenterOver(AboutBox, this);
    RunModal(AboutBox);
}

void TFlashApp::FormKeyDown(int Key) {
    if (Key == Qt::Key_F1)
        RunShowingErrors([this] { ShowHelp("Help.html"); });
}

void TFlashApp::ShowHelp(const char* File) {
    if (!HelpWindow)
        HelpWindow = new THelpWindow(this);
    HelpWindow->ShowContents(ProgramFolder() + QString::fromLatin1(File));
}

void TFlashApp::EnableFileInput(bool Enable) {
    FileName->setEnabled(Enable);
    Browse->setEnabled(Enable);
}

void TFlashApp::EnableOpenCom(bool Enable) {
    OpenCOMBtn->setEnabled(Enable);
    LabelOpenCOM->setEnabled(Enable);
}

void TFlashApp::EnableDownload(bool Enable) {
    DownloadBtn->setEnabled(Enable);
    LabelDownload->setEnabled(Enable);
}

#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>

class CSerial;
class QAction;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDownloadModule;
class THelpWindow;
class TProperties;
class TStatusBar;
struct LinkParameters;

// The main window. Leads through the three steps (select the firmware file, open the COM port,
// download), looks for an FTDI USB device every 2000 ms and hides the COM-port step while
// exactly one is connected, owns the one link to the panel and starts the downloads. Offers the
// Properties dialog, help and the About box.
//
// Every handler runs guarded: an error that escapes it is shown by the application's error
// display and the window goes on.
class TFlashApp : public QMainWindow {
public:
    // Arguments: the program's command-line arguments without the program name; they form the
    // firmware file name.
    explicit TFlashApp(QStringList Arguments, QWidget* Parent = nullptr);
    ~TFlashApp() override;

    // The Properties dialog and the download module, created after the window and used from
    // then on; both must outlive it.
    void Use(TProperties& PropertiesDialog, TDownloadModule& Module);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    // Sees every key before the focused control does.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildForm();
    void BuildMenu();

    // Event handlers.
    void FormShow();
    void FileNameChange();
    void timerCheckUSBTimer();
    void BrowseClick();
    void DefFileChkClick();
    void OpenCOMBtnClick();
    void DownloadBtnClick();
    void Properties1Click();
    void ExitClick();
    void MMContentsClick();
    void AboutFlashAppClick();
    void FormKeyDown(int Key);

    void ArrangeGroups();
    void EnableFileInput(bool Enable);
    void EnableOpenCom(bool Enable);
    void EnableDownload(bool Enable);

    // Builds the link from the settings; on failure shows why and leaves no link.
    void CreateLinkFromSettings();
    // The four link values as the settings hold them now; nothing when they cannot be read.
    std::optional<LinkParameters> CurrentLinkParameters() const;
    // Runs Download of the download module on the open link.
    void RunDownload();
    // Back to a usable window after a download, whatever way it ended; the control that takes
    // the focus carries the outcome for screen readers until the message line is cleared.
    void FinishDownload();
    // Clears the message line, and the outcome that a control carries with it.
    void ClearMessage();
    // Tells the user in a message box when the download lost its device.
    void ReportLostDevice();
    void ShowHelp(const char* FileName);

    QStringList Arguments;
    TProperties* Properties = nullptr;
    TDownloadModule* DownloadModule = nullptr;

    std::unique_ptr<CSerial> Link;
    bool ComOpened = false;
    bool UsbMode = false;
    bool Shown = false;
    bool Downloading = false;
    bool CloseRequested = false;
    // The control whose accessible description tells the last download's outcome, or null.
    QWidget* Outcome = nullptr;

    QWidget* Panel2 = nullptr;
    QGroupBox* groupBoxFileName = nullptr;
    QWidget* PanelFileName = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* FileName = nullptr;
    QPushButton* Browse = nullptr;
    QCheckBox* DefFileChk = nullptr;
    QGroupBox* groupBoxOpenCOM = nullptr;
    QWidget* PanelOpenCOM = nullptr;
    QLabel* LabelOpenCOM = nullptr;
    QPushButton* OpenCOMBtn = nullptr;
    QGroupBox* groupBoxDownload = nullptr;
    QWidget* PanelDownload = nullptr;
    QLabel* LabelDownload = nullptr;
    QPushButton* DownloadBtn = nullptr;
    TStatusBar* StatusBar = nullptr;
    TStatusBar* StatusBarLine2 = nullptr;
    QFileDialog* OpenDialog = nullptr;
    QTimer* timerCheckUSB = nullptr;
    THelpWindow* HelpWindow = nullptr;
};

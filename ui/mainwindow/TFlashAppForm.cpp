// The main window's controls, menu and window settings: the fixed design that the handlers in
// TFlashApp.cpp change at run time.
#include "ui/art/ProgramArt.h"
#include "ui/common/CaptionFit.h"
#include "ui/common/ErrorDisplay.h"
#include "ui/common/FormLayout.h"
#include "ui/common/Named.h"
#include "ui/common/TStatusBar.h"
#include "ui/mainwindow/GroupPlacement.h"
#include "ui/mainwindow/TFlashApp.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace {

// The central widget's fixed size in pixels: 358 is the 320 pixels of Panel2 plus the two 19-pixel
// status lines at tops 320 and 339.
constexpr int ClientWidth = 335;
constexpr int ClientHeight = 358;
// The width of each group's inner panel, 310 by 70. Instruction derives its label width from it,
// so a label at Left 5 is 310 - 2 * 5 = 300 pixels wide.
constexpr int PanelWidth = 310;
// The interval of the USB check timer; BuildForm sets it but does not start the timer.
constexpr int CheckUsbIntervalMs = 2000;

// The borderless panel inside a group that holds the group's controls.
QWidget* InnerPanel(QGroupBox* Group, const char* Name) {
    auto* Panel = Named(new QWidget(Group), Name);
    // Each inner panel sits at the same offset inside its group, taken from ThreeStepGroups.Panel.
    Panel->setGeometry(QRect(ThreeStepGroups.Panel, QSize(PanelWidth, 70)));
    return Panel;
}

QPushButton* Button(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Place) {
    auto* Made = Named(new QPushButton(Caption, Parent), Name);
    Made->setGeometry(Place);
    // Keeps the button from becoming the default button just because it takes the focus.
    Made->setAutoDefault(false);
    return Made;
}

// A label above a button at top 30: one line, or wrapped and moved up so that it ends above
// the button.
QLabel* Instruction(QWidget* Panel, const char* Name, const QString& Text, int Left) {
    auto* Label = Named(new QLabel(Text, Panel), Name);
    PlaceLabel(*Label, Left, 6, PanelWidth - 2 * Left);
    // QRect::bottom is top + height - 1. A label at top 6 with height 23 ends at 28 and stays put.
    // At height 24 it ends at 29 and moves to 29 - 24 = 5, ending at 28, above the button at 30.
    // The clamp at 0 keeps a taller label from leaving the panel, though it then overlaps the
    // button.
    if (Label->geometry().bottom() >= 29)
        Label->move(Left, std::max(0, 29 - Label->height()));
    return Label;
}

QAction* Command(QMenu* Menu, const char* Name, const QString& Caption) {
    auto* Action = Named(Menu->addAction(Caption), Name);
    return Action;
}

} // namespace

void TFlashApp::BuildForm() {
    setObjectName(QStringLiteral("FlashApp"));
    setWindowTitle(QStringLiteral("Pyxalis Firmware Downloader"));
    setWindowIcon(QPixmap::fromImage(ProgramIcon()));
    // The custom hint set leaves out the maximize button, and MSWindowsFixedSizeDialogHint gives a
    // fixed-size border on Windows.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FormFont());

    auto* Client = new QWidget(this);
    Client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(Client);

    // Panel2 holds the three step groups in the top 320 pixels; the status lines fill the rest of
    // the client area.
    Panel2 = Named(new QWidget(Client), "Panel2");
    Panel2->setGeometry(0, 0, ClientWidth, 320);

    groupBoxFileName =
        PlacedGroup(Panel2, "groupBoxFileName", QStringLiteral("Select firmware file"),
                    ThreeStepGroups.FileName);
    PanelFileName = InnerPanel(groupBoxFileName, "PanelFileName");
    Label1 = Named(new QLabel(QStringLiteral("Filename"), PanelFileName), "Label1");
    PlaceLabel(*Label1, 7, 6, 265);
    FileName = Named(new QLineEdit(PanelFileName), "FileName");
    FileName->setGeometry(7, 25, 265, 21);
    // The buddy ties the caption to the edit, so screen readers name the edit by the label.
    Label1->setBuddy(FileName);
    Browse = Button(PanelFileName, "Browse", QStringLiteral("..."), QRect(277, 25, 25, 20));
    // The caption "..." says nothing aloud, so the button gets its own accessible name and
    // description.
    Browse->setAccessibleName(QStringLiteral("Browse"));
    Browse->setAccessibleDescription(QStringLiteral("Choose the firmware file"));
    Browse->setToolTip(QStringLiteral("Choose the firmware file"));
    DefFileChk =
        Named(new QCheckBox(QStringLiteral("Set as default"), PanelFileName), "DefFileChk");
    PlaceFitted(*DefFileChk, 7, 50, 97, 17);

    groupBoxOpenCOM = PlacedGroup(Panel2, "groupBoxOpenCOM", QStringLiteral("Open serial COM port"),
                                  *ThreeStepGroups.OpenCom);
    PanelOpenCOM = InnerPanel(groupBoxOpenCOM, "PanelOpenCOM");
    LabelOpenCOM = Instruction(
        PanelOpenCOM, "LabelOpenCOM",
        QStringLiteral("Disconnect the panel from PC before opening serial COM port."), 5);
    OpenCOMBtn =
        Button(PanelOpenCOM, "OpenCOMBtn", QStringLiteral("Open COM port"), QRect(5, 30, 296, 25));

    groupBoxDownload =
        PlacedGroup(Panel2, "groupBoxDownload", QStringLiteral("Download firmware to panel"),
                    ThreeStepGroups.Download);
    PanelDownload = InnerPanel(groupBoxDownload, "PanelDownload");
    LabelDownload =
        Instruction(PanelDownload, "LabelDownload",
                    QStringLiteral("Connect the panel and proceed with downloading."), 7);
    DownloadBtn =
        Button(PanelDownload, "DownloadBtn", QStringLiteral("Download"), QRect(6, 30, 296, 25));
    // The download step starts disabled; the handlers enable it at run time.
    EnableDownload(false);

    StatusBar = Named(new TStatusBar(QStringLiteral("Message:"), Client), "StatusBar");
    StatusBar->setGeometry(0, 320, ClientWidth, 19);
    StatusBarLine2 = Named(new TStatusBar(QStringLiteral("Status:"), Client), "StatusBarLine2");
    StatusBarLine2->setGeometry(0, 339, ClientWidth, 19);

    // Only focusable controls appear; the tab order runs through the three steps top to bottom.
    setTabOrder(FileName, Browse);
    setTabOrder(Browse, DefFileChk);
    setTabOrder(DefFileChk, OpenCOMBtn);
    setTabOrder(OpenCOMBtn, DownloadBtn);

    OpenDialog = Named(new QFileDialog(this, QStringLiteral("Open")), "OpenDialog");
    // ExistingFile lets the dialog accept only a file that already exists.
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setNameFilters(
        {QStringLiteral("Orvex firmware files (*.hex *.h86)"), QStringLiteral("All Files (*)")});

    timerCheckUSB = Named(new QTimer(this), "timerCheckUSB");
    timerCheckUSB->setInterval(CheckUsbIntervalMs);

    // Each handler runs inside Guarded. textChanged also fires when code sets the text, so
    // FileNameChange runs for programmatic changes as well as for typing.
    connect(FileName, &QLineEdit::textChanged, this, Guarded([this] { FileNameChange(); }));
    connect(Browse, &QPushButton::clicked, this, Guarded([this] { BrowseClick(); }));
    // toggled fires on setChecked as well as on a click, so DefFileChkClick also runs when code
    // changes the box.
    connect(DefFileChk, &QCheckBox::toggled, this, Guarded([this] { DefFileChkClick(); }));
    connect(OpenCOMBtn, &QPushButton::clicked, this, Guarded([this] { OpenCOMBtnClick(); }));
    connect(DownloadBtn, &QPushButton::clicked, this, Guarded([this] { DownloadBtnClick(); }));
    connect(timerCheckUSB, &QTimer::timeout, this, Guarded([this] { timerCheckUSBTimer(); }));

    // The window keeps the size of its design, the menu bar above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFlashApp::BuildMenu() {
    QMenuBar* MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));

    // The ampersands make Alt+F, Alt+P, Alt+X, Alt+H, Alt+C and Alt+A the mnemonics of the menus
    // and commands.
    QMenu* File1 = Named(MainMenu->addMenu(QStringLiteral("&File")), "File1");
    QAction* Properties1 = Command(File1, "Properties1", QStringLiteral("&Properties"));
    File1->addSeparator();
    QAction* Exit = Command(File1, "Exit", QStringLiteral("E&xit"));

    QMenu* Help1 = Named(MainMenu->addMenu(QStringLiteral("&Help")), "Help1");
    QAction* MMContents = Command(Help1, "MMContents", QStringLiteral("&Contents"));
    Help1->addSeparator();
    QAction* AboutFlashApp = Command(Help1, "AboutFlashApp", QStringLiteral("&About"));

    connect(Properties1, &QAction::triggered, this, Guarded([this] { Properties1Click(); }));
    connect(Exit, &QAction::triggered, this, Guarded([this] { ExitClick(); }));
    connect(MMContents, &QAction::triggered, this, Guarded([this] { MMContentsClick(); }));
    connect(AboutFlashApp, &QAction::triggered, this, Guarded([this] { AboutFlashAppClick(); }));
}

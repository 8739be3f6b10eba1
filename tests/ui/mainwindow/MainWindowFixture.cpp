/*
 * Builds a fresh program for each test, with the settings store cleared before and after and COM
 * port 3 mapped to the fixture's pseudo-terminal. The helpers find the window's controls by object
 * name. Start replaces any program made before, and the destructor tears it down before the store
 * is cleared.
 */
#include "tests/ui/mainwindow/MainWindowFixture.h"

#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// Members are built in declaration order: the window first, then Properties with the window as its
// argument, then the download module. Use then hands the last two to the window.
Program::Program(const QStringList& Arguments)
    : FlashApp(Arguments), Properties(&FlashApp), DownloadModule() {
    FlashApp.Use(Properties, DownloadModule);
}

MainWindowTest::MainWindowTest() {
    // Clearing comes first so that no value left by an earlier test reaches this one.
    ClearSettings();
    MapComPort(3, Com.SlavePath());
}

MainWindowTest::~MainWindowTest() {
    // The program goes before the settings are cleared, so the next test starts from an empty
    // store.
    App.reset();
    ClearSettings();
}

void MainWindowTest::StoreSettings(const SettingsValues& Values) {
    SettingsStore().StoreAll(Values);
}

// Port 3 is the mapped pseudo-terminal, and rate index 4 is used for both the serial and the USB
// rate.
SettingsValues MainWindowTest::ComSettings(bool DetectUSB) {
    SettingsValues Values;
    Values.ComPort = 3;
    Values.BaudRate = 4;
    Values.BaudRateUSB = 4;
    Values.DetectUSB = DetectUSB;
    Values.Reset = true;
    return Values;
}

TFlashApp& MainWindowTest::Start(const QStringList& Arguments) {
    App = std::make_unique<Program>(Arguments);
    App->FlashApp.show();
    return App->FlashApp;
}

QLineEdit& MainWindowTest::FileName() {
    return Child<QLineEdit>(Window(), "FileName");
}

QPushButton& MainWindowTest::Button(const char* Name) {
    return Child<QPushButton>(Window(), Name);
}

QCheckBox& MainWindowTest::DefFileChk() {
    return Child<QCheckBox>(Window(), "DefFileChk");
}

QTimer& MainWindowTest::Timer() {
    return Child<QTimer>(Window(), "timerCheckUSB");
}

QAction& MainWindowTest::Action(const char* Name) {
    return Child<QAction>(Window(), Name);
}

// A zero-delay timer fires on the next event-loop pass, which runs inside the dialog's modal loop
// once the command opens it. The ASSERT returns only from the lambda, not from the test.
void MainWindowTest::WhenModal(std::function<void(QWidget&)> Act) {
    QTimer::singleShot(0, [Act = std::move(Act)] {
        QWidget* Dialog = QApplication::activeModalWidget();
        ASSERT_NE(Dialog, nullptr) << "no modal dialog open";
        Act(*Dialog);
    });
}

namespace {

// A group counts as placed only when it is not hidden and its geometry matches exactly.
bool Placed(const QWidget& Widget, const QRect& Expected) {
    return !Widget.isHidden() && Widget.geometry() == Expected;
}

} // namespace

// Without an OpenCom placement, the open-port group must be hidden. With one, it must sit there
// and its panel at Groups.Panel like the other two panels.
bool MainWindowTest::InLayout(const GroupPlacement& Groups) {
    TFlashApp& W = Window();
    const auto& OpenCom = Child<QGroupBox>(W, "groupBoxOpenCOM");
    const bool OpenComPlaced = Groups.OpenCom
                                   ? Placed(OpenCom, *Groups.OpenCom) &&
                                         Child<QWidget>(W, "PanelOpenCOM").pos() == Groups.Panel
                                   : OpenCom.isHidden();
    return Placed(Child<QGroupBox>(W, "groupBoxFileName"), Groups.FileName) && OpenComPlaced &&
           Placed(Child<QGroupBox>(W, "groupBoxDownload"), Groups.Download) &&
           Child<QWidget>(W, "PanelFileName").pos() == Groups.Panel &&
           Child<QWidget>(W, "PanelDownload").pos() == Groups.Panel;
}

UsbTestbed::Adapter Ftdi(const std::string& Tty, const std::string& Serial) {
    return {Tty, "0403", "6001", Serial};
}

// PYXALIS_EXAMPLES is a string literal given at build time, joined to the file name by literal
// concatenation.
QString SampleApp() {
    return QStringLiteral(PYXALIS_EXAMPLES "/sample-app.hex");
}

#include "settings/SettingsStore.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/UsbTestbed.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/about/TAboutBox.h"
#include "ui/download/TDownloadModule.h"
#include "ui/mainwindow/TFlashApp.h"
#include "ui/settings/TProperties.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

// Writes a PNG of each form into the folder given, for a person to look at: the main window in
// its three-step and USB layouts and after a failed download, both tabs of the Properties
// dialog, the About box and the help window. Runs under umockdev-wrapper, which emulates the
// USB adapter.

namespace {

QString Folder;
int Failures = 0;

void Save(QWidget& Window, const char* Name) {
    QApplication::processEvents();
    const QString Path = Folder + QLatin1Char('/') + QString::fromLatin1(Name) + ".png";
    if (Window.grab().save(Path)) {
        std::printf("%s\n", qPrintable(Path));
    } else {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        ++Failures;
    }
}

// A main window as the program makes it, shown, with the sample application named.
struct MainWindow {
    MainWindow() : Window(QStringList{QStringLiteral(PYXALIS_EXAMPLES "/sample-app.hex")}) {
        Window.Use(Properties, Module);
        Window.show();
    }
    TFlashApp Window;
    TProperties Properties{&Window};
    TDownloadModule Module;
};

void SettingsForCom(bool DetectUSB) {
    ClearSettings();
    SettingsStore Store;
    Store.StoreAll({3, 4, 4, DetectUSB, false});
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir ConfigHome;
    qputenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit());
    QApplication App(argc, argv);
    if (argc != 2) {
        std::fputs("usage: ui-screenshots FOLDER\n", stderr);
        return 2;
    }
    Folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(Folder);
    RecordedErrors Errors;
    UsbTestbed Testbed;
    PseudoTerminal Silent; // a COM port whose panel never answers

    SettingsForCom(false);
    MapComPort(3, QString::fromStdString(Silent.SlavePath()));
    {
        MainWindow Main;
        Save(Main.Window, "main-three-step");
        Child<QPushButton>(Main.Window, "OpenCOMBtn").click();
        Save(Main.Window, "main-com-ready");
        Child<QPushButton>(Main.Window, "DownloadBtn").click();
        Save(Main.Window, "main-download-failed");
    }
    {
        SettingsForCom(true);
        Testbed.Add({"ttyUSB57", "0403", "6001", "FT0001"});
        MainWindow Main;
        Save(Main.Window, "main-usb");
        Testbed.Remove("ttyUSB57");
    }
    {
        TProperties Properties;
        Properties.show();
        Save(Properties, "properties-com-port");
        Child<QTabWidget>(Properties, "PropertiesControlDialog").setCurrentIndex(1);
        Save(Properties, "properties-setup");
    }
    {
        TAboutBox About(nullptr);
        About.show();
        Save(About, "about");
    }
    {
        MainWindow Main;
        Child<QAction>(Main.Window, "MMContents").trigger();
        if (QWidget* Help = Main.Window.findChild<QWidget*>(QStringLiteral("HelpWindow")))
            Save(*Help, "help-contents");
    }
    for (const QString& Text : Errors.Texts)
        std::fprintf(stderr, "error shown: %s\n", qPrintable(Text));
    return Failures == 0 && Errors.Texts.isEmpty() ? 0 : 1;
}

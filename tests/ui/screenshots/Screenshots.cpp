#include "settings/SettingsStore.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/SettingsFolders.h"
#include "tests/support/StoreFiles.h"
#include "tests/support/TestPty.h"
#include "tests/support/UsbTestbed.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/about/TAboutBox.h"
#include "ui/download/TDownloadModule.h"
#include "ui/download/TDownloading.h"
#include "ui/mainwindow/TFlashApp.h"
#include "ui/settings/TProperties.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

// Writes a PNG of each form into the folder given, for a person to look at: the main window in
// its three-step and USB layouts, the progress dialog over it during a download to the panel
// simulator (in the erase wait and halfway through the application), the main window after a
// complete and after a failed download, both tabs of the Properties dialog, the About box and
// the help window with the manual and with the quick help. Runs under umockdev-wrapper, which
// emulates the USB adapter.

namespace {

QString Folder;
int Failures = 0;

void SaveImage(const QImage& Image, const char* Name) {
    const QString Path = Folder + QLatin1Char('/') + QString::fromLatin1(Name) + ".png";
    if (Image.save(Path)) {
        std::printf("%s\n", qPrintable(Path));
    } else {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        ++Failures;
    }
}

void Save(QWidget& Window, const char* Name) {
    QApplication::processEvents();
    SaveImage(Window.grab().toImage(), Name);
}

// The dialog over its owner window as a screen shows them: each window's contents at its place
// on a plain desktop. The offscreen platform draws no window frames, so the dialog gets a thin
// one to set it apart.
QImage DialogOverOwner(QWidget& Owner, QWidget& Dialog) {
    const QRect Area = Owner.geometry().united(Dialog.geometry()).adjusted(-8, -8, 8, 8);
    QImage Screen(Area.size(), QImage::Format_RGB32);
    Screen.fill(QColor(0, 128, 128));
    QPainter Painter(&Screen);
    Painter.drawPixmap(Owner.geometry().topLeft() - Area.topLeft(), Owner.grab());
    const QRect Place = Dialog.geometry().translated(-Area.topLeft());
    Painter.drawPixmap(Place.topLeft(), Dialog.grab());
    Painter.setPen(Qt::black);
    Painter.drawRect(Place.adjusted(-1, -1, 0, 0));
    return Screen;
}

// Takes the shots of a download in progress from inside its event loop: once in the erase wait
// with a few frames of the animation played, once when the application is half sent.
class DownloadShots {
public:
    DownloadShots(QWidget& Owner, const TDownloadModule& Module) {
        Looks.setInterval(10);
        QObject::connect(&Looks, &QTimer::timeout, [this, &Owner, &Module] {
            TDownloading* Dialog = Module.ProgressDialog;
            if (!Dialog || !Dialog->isVisible())
                return;
            if (!Erase && Dialog->InfoText->text() == QStringLiteral("Erasing flash memory")) {
                if (++ErasingLooks == 40) {
                    SaveImage(DialogOverOwner(Owner, *Dialog), "downloading-erase");
                    Erase = true;
                }
            }
            if (!Halfway && Dialog->ProgressBar->value() >= 50) {
                SaveImage(DialogOverOwner(Owner, *Dialog), "downloading");
                Halfway = true;
            }
        });
        Looks.start();
    }
    ~DownloadShots() {
        if (!Erase || !Halfway) {
            std::fputs("the download ended before its shots were taken\n", stderr);
            ++Failures;
        }
    }

private:
    QTimer Looks;
    int ErasingLooks = 0;
    bool Erase = false;
    bool Halfway = false;
};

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
    UseOffscreenUnlessTold();
    const SettingsFolders Folders;
    QApplication App(argc, argv);
    if (argc != 2) {
        std::fputs("usage: ui-screenshots FOLDER\n", stderr);
        return 2;
    }
    Folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(Folder);
    RecordedErrors Errors;
    UsbTestbed Testbed;
    TestPty Silent; // a COM port whose panel never answers

    SettingsForCom(false);
    MapComPort(3, Silent.SlavePath());
    {
        MainWindow Main;
        Save(Main.Window, "main-three-step");
        Child<QPushButton>(Main.Window, "OpenCOMBtn").click();
        Save(Main.Window, "main-com-ready");
        Child<QPushButton>(Main.Window, "DownloadBtn").click();
        Save(Main.Window, "main-download-failed");
    }
    {
        // Paced like a real line, with the panel's usual erase time.
        PanelSimProcess Panel({"--baud", "115200", "--erase-ms", "1500"});
        SettingsForCom(false);
        MapComPort(3, Panel.Device());
        MainWindow Main;
        // The dialog centres over the active window.
        Main.Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Main.Window)) {
            std::fputs("the main window did not become active\n", stderr);
            ++Failures;
        }
        Child<QPushButton>(Main.Window, "OpenCOMBtn").click();
        {
            DownloadShots Shots(Main.Window, Main.Module);
            Child<QPushButton>(Main.Window, "DownloadBtn").click();
        }
        Save(Main.Window, "main-download-complete");
    }
    {
        SettingsForCom(true);
        Testbed.Add({"ttyUSB57", "0403", "6001", "FT0001"});
        {
            MainWindow Main;
            Save(Main.Window, "main-usb");
        }
        Testbed.Add({"ttyUSB58", "0403", "6001", "FT0002"});
        {
            MainWindow Main;
            Save(Main.Window, "main-usb-several");
        }
        Testbed.Remove("ttyUSB58");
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
        QWidget* Help = Main.Window.findChild<QWidget*>(QStringLiteral("HelpWindow"));
        if (Help) {
            Save(*Help, "help-contents");
            Help->close();
        }
        // F1 in the main window, at the control that has the focus, as a key goes.
        Main.Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Main.Window))
            ++Failures;
        QWidget* Focus = QApplication::focusWidget();
        QTest::keyClick(Focus ? Focus : &Main.Window, Qt::Key_F1);
        if (Help)
            Save(*Help, "help-quick");
    }
    for (const QString& Text : Errors.Texts)
        std::fprintf(stderr, "error shown: %s\n", qPrintable(Text));
    return Failures == 0 && Errors.Texts.isEmpty() ? 0 : 1;
}

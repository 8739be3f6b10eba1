#pragma once

#include "settings/SettingsValues.h"
#include "tests/support/TestPty.h"
#include "tests/support/UsbTestbed.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/download/TDownloadModule.h"
#include "ui/mainwindow/GroupPlacement.h"
#include "ui/mainwindow/TFlashApp.h"
#include "ui/settings/TProperties.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;

// The program's three long-lived objects, made in the program's order.
struct Program {
    explicit Program(const QStringList& Arguments);
    TFlashApp FlashApp;
    TProperties Properties;
    TDownloadModule DownloadModule;
};

// A main window against the real settings store (a settings folder of the test's own), the
// real link and emulated USB adapters: an empty USB test bed unless a test adds adapters, and
// "COM Port" 3 mapped to a pseudo-terminal nobody answers on. Errors are recorded, not shown.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // Stores the five Properties values; "Baud Rate" 4 is 115200 bit/s.
    static void StoreSettings(const SettingsValues& Values);
    static SettingsValues ComSettings(bool DetectUSB = false);

    // Starts the program with Arguments and shows its main window.
    TFlashApp& Start(const QStringList& Arguments = {});

    QLineEdit& FileName();
    QPushButton& Button(const char* Name);
    QCheckBox& DefFileChk();
    QTimer& Timer();
    QAction& Action(const char* Name);
    QString Status() { return StatusText(Window(), "StatusBarLine2"); }
    QString Message() { return StatusText(Window(), "StatusBar"); }
    TFlashApp& Window() { return App->FlashApp; }

    // Runs Act on the modal dialog that the next command opens, once it runs.
    static void WhenModal(std::function<void(QWidget&)> Act);

    // The three step groups and their inner panels lie as Groups places them, the hidden step
    // hidden.
    bool InLayout(const GroupPlacement& Groups);

    RecordedErrors Errors;
    UsbTestbed Testbed;
    TestPty Com;
    std::unique_ptr<Program> App;
};

// An FTDI adapter for the test bed.
UsbTestbed::Adapter Ftdi(const std::string& Tty, const std::string& Serial = "FT0001");

// The application shipped with the examples, and its loaders.
QString SampleApp();

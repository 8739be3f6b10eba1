/*
 * Drives the main window into each state of its table, then checks what the user sees. Each
 * StateCase carries a Reach function built from StateTable's wrapper calls. One test then compares
 * the status text, the enabled state of three control pairs, the detection timer and its 2000 ms
 * period, and which group layout is in use. Two further tests install a message handler that
 * collects debug messages. The first checks the start size, window flags and centring, and that
 * the trace appears once when the logging rules ask for it. The second checks that no trace
 * appears when the rules do not ask for it.
 */
#include "settings/SettingsStore.h"
#include "tests/ui/mainwindow/MainWindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

// The main window's states, as the user sees them: each case brings the window into one state
// through settings, adapters, arguments and clicks, and checks the status line, the three pairs
// of controls, the detection timer and the layout.

namespace {

// Declared ahead because StateCase stores a function that takes a StateTable reference.
class StateTable;

// Download, OpenCom and FileInput each cover a pair of controls: a button and its label, or the
// name field and Browse.
struct StateCase {
    const char* Name;
    std::function<void(StateTable&)> Reach;
    const char* Status;
    bool Download;
    bool OpenCom;
    bool FileInput;
    bool TimerOn;
    GroupPlacement Groups;
};

void PrintTo(const StateCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// These wrappers give the case lambdas, which are not members, access to the fixture's calls.
class StateTable : public MainWindowTest, public ::testing::WithParamInterface<StateCase> {
public:
    void StoreCom(bool DetectUSB) { StoreSettings(ComSettings(DetectUSB)); }
    void AddAdapter(const std::string& Tty, const std::string& Serial) {
        Testbed.Add(Ftdi(Tty, Serial));
    }
    void StartWith(const QStringList& Arguments) { Start(Arguments); }
    void Click(const char* Name) { Button(Name).click(); }
    void SetName(const QString& Name) { FileName().setText(Name); }
};

} // namespace

TEST_P(StateTable, ShowsTheStateOfTheTable) {
    const StateCase& Case = GetParam();
    // Reach must leave the window settled in its state, because the checks follow immediately.
    Case.Reach(*this);

    EXPECT_EQ(Status(), QString::fromUtf8(Case.Status));
    EXPECT_EQ(Button("DownloadBtn").isEnabled(), Case.Download);
    // Each label must follow its button's enabled state, so both are checked against the same
    // flag.
    EXPECT_EQ(Child<QLabel>(Window(), "LabelDownload").isEnabled(), Case.Download);
    EXPECT_EQ(Button("OpenCOMBtn").isEnabled(), Case.OpenCom);
    EXPECT_EQ(Child<QLabel>(Window(), "LabelOpenCOM").isEnabled(), Case.OpenCom);
    EXPECT_EQ(FileName().isEnabled(), Case.FileInput);
    EXPECT_EQ(Button("Browse").isEnabled(), Case.FileInput);
    EXPECT_EQ(Timer().isActive(), Case.TimerOn);
    // The period is only meaningful while the timer runs, so it is checked only then.
    if (Case.TimerOn) {
        EXPECT_EQ(Timer().interval(), 2000);
    }
    EXPECT_TRUE(InLayout(Case.Groups));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, StateTable,
    ::testing::Values(
        StateCase{"NoFileName",
                  [](StateTable& S) {
                      // Started without arguments, the name is empty, so "Enter filename" shows
                      // and Download stays off.
                      S.StoreCom(true);
                      S.StartWith({});
                  },
                  "Enter filename", false, true, true, false, ThreeStepGroups},
        StateCase{"NoLink",
                  [](StateTable& S) {
                      // A temporary store writes rate index 9 directly. The rate list has five
                      // entries, so the link cannot be built and the fault status shows.
                      SettingsStore().SetBaudRate(9);
                      S.StartWith({SampleApp()});
                  },
                  "Com port or USB port fault", false, true, true, false, ThreeStepGroups},
        StateCase{"DetectionOff",
                  [](StateTable& S) {
                      // With detection off, the case still expects the timer to run, with the COM
                      // route offered.
                      S.StoreCom(false);
                      S.StartWith({SampleApp()});
                  },
                  "Ready to open serial COM", false, true, true, true, ThreeStepGroups},
        StateCase{"NoUsbDevice",
                  [](StateTable& S) {
                      S.StoreCom(true);
                      S.StartWith({SampleApp()});
                  },
                  "No USB device found. Ready to open serial COM", false, true, true, true,
                  ThreeStepGroups},
        StateCase{"UsbReady",
                  [](StateTable& S) {
                      S.StoreCom(true);
                      // One adapter switches to the USB layout: Download is on and opening a COM
                      // port is off.
                      S.AddAdapter("ttyUSB57", "FT0001");
                      S.StartWith({SampleApp()});
                  },
                  "USB device found. Ready to download", true, false, true, true, UsbGroups},
        StateCase{"UsbReadyWithoutName",
                  [](StateTable& S) {
                      S.StoreCom(true);
                      S.AddAdapter("ttyUSB57", "FT0001");
                      S.StartWith({SampleApp()});
                      // Clearing the name after start brings back "Enter filename" but keeps the
                      // USB layout and the COM button off.
                      S.SetName({});
                  },
                  "Enter filename", false, false, true, true, UsbGroups},
        StateCase{"SeveralUsbDevices",
                  [](StateTable& S) {
                      S.StoreCom(true);
                      S.AddAdapter("ttyUSB57", "FT0001");
                      // Two adapters disable both routes and go back to the three-step layout.
                      S.AddAdapter("ttyUSB58", "FT0002");
                      S.StartWith({SampleApp()});
                  },
                  "More than one USB device connected. Please connect only one", false, false, true,
                  true, ThreeStepGroups},
        StateCase{"ComReady",
                  [](StateTable& S) {
                      S.StoreCom(false);
                      S.StartWith({SampleApp()});
                      // Opening the port enables Download and stops the detection timer.
                      S.Click("OpenCOMBtn");
                  },
                  "Ready to download on serial COM", true, false, true, false, ThreeStepGroups},
        StateCase{"ComReadyWithoutName",
                  [](StateTable& S) {
                      S.StoreCom(false);
                      S.StartWith({SampleApp()});
                      S.Click("OpenCOMBtn");
                      S.SetName({});
                  },
                  "Enter filename", false, false, true, false, ThreeStepGroups},
        StateCase{"ComReadyNameBack",
                  [](StateTable& S) {
                      S.StoreCom(false);
                      S.StartWith({SampleApp()});
                      S.Click("OpenCOMBtn");
                      S.SetName({});
                      // Setting the name back restores the ready status without reopening the
                      // port.
                      S.SetName(SampleApp());
                  },
                  "Ready to download on serial COM", true, false, true, false, ThreeStepGroups},
        StateCase{"OpenedWithoutName",
                  [](StateTable& S) {
                      S.StoreCom(false);
                      S.StartWith({});
                      // Started without a name, opening the port still gives the ready status with
                      // Download enabled, unlike clearing the name after opening.
                      S.Click("OpenCOMBtn");
                  },
                  "Ready to download on serial COM", true, false, true, false, ThreeStepGroups},
        StateCase{"AfterSerialDownload",
                  [](StateTable& S) {
                      S.StoreCom(false);
                      // The download uses a file path that does not exist; afterwards the window
                      // is back to the open-port state with the timer running.
                      S.StartWith({QStringLiteral("/nonexistent/app.hex")});
                      S.Click("OpenCOMBtn");
                      S.Click("DownloadBtn");
                  },
                  "Ready to open serial COM", false, true, true, true, ThreeStepGroups}),
    [](const ::testing::TestParamInfo<StateCase>& Info) { return std::string(Info.param.Name); });

namespace {

// A plain function is needed for qInstallMessageHandler, so the texts go into a file-level list
// that each test clears first.
QStringList DebugTexts;

// Only debug messages are kept; other types are dropped and are not passed to the previous
// handler.
void RecordDebug(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
    if (Type == QtDebugMsg)
        DebugTexts << Text;
}

// The trace is the GUI's debug category, which the logging rules turn on.
TEST_F(MainWindowTest, StartsCentredAtItsDesignedSizeAndTracesTheFirstShowOnce) {
    StoreSettings(ComSettings());
    DebugTexts.clear();
    // The rule must be set before Start so that the first show is traced.
    QLoggingCategory::setFilterRules(QStringLiteral("pyxalis.gui.debug=true"));
    const QtMessageHandler Previous = qInstallMessageHandler(RecordDebug);
    TFlashApp& W = Start({SampleApp()});
    // Showing the window a second time must not add a second trace entry; the expected list holds
    // exactly one.
    W.hide();
    W.show();
    // The handler and rules are restored at once so that later tests see normal logging.
    qInstallMessageHandler(Previous);
    QLoggingCategory::setFilterRules({});

    EXPECT_EQ(DebugTexts, QStringList{"STARTED"});
    EXPECT_EQ(W.windowTitle(), QStringLiteral("Pyxalis Firmware Downloader"));
    EXPECT_EQ(W.centralWidget()->size(), QSize(335, 358));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(W.minimumSize(), W.maximumSize());
    EXPECT_FALSE(W.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(W.windowFlags() & Qt::WindowMinimizeButtonHint);
    const QPoint Centre = W.screen()->availableGeometry().center();
    // A tolerance of 2 absorbs rounding of half pixels; an offset of (1, 1) has length 2 and
    // passes.
    EXPECT_LE((W.frameGeometry().center() - Centre).manhattanLength(), 2);
}

// A user's terminal shows no trace.
TEST_F(MainWindowTest, TracesNothingUnlessTheLoggingRulesAskForIt) {
    StoreSettings(ComSettings());
    DebugTexts.clear();
    // No filter rule is set here, so the debug category must stay silent.
    const QtMessageHandler Previous = qInstallMessageHandler(RecordDebug);
    Start({SampleApp()});
    qInstallMessageHandler(Previous);

    EXPECT_TRUE(DebugTexts.isEmpty()) << DebugTexts.join('\n').toStdString();
}

} // namespace

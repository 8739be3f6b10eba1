/*
 * Checks, through Qt's accessibility interface, what a screen reader would read in the main
 * window. Each download outcome is reached through a ScreenReader helper: complete, failed over
 * COM, cancelled in the erase wait, and failed over USB. The test then checks the message line,
 * which control holds the focus, and that only that control carries the message as its accessible
 * description. A second test checks that reopening the port clears both the message line and the
 * description, and that the next download sets them again. A third suite opens each modal window
 * in turn and checks that the main window is active again with the focus back on the file name
 * field.
 */
#include "tests/support/PanelSimProcess.h"
#include "tests/support/StoreFiles.h"
#include "tests/ui/mainwindow/MainWindowFixture.h"
#include "ui/download/TDownloading.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// What a screen reader finds in the main window: after a download the control that takes the
// focus tells the outcome, and the window is active again after every modal window it opened.

namespace {

// Declared ahead because the case structure stores a function that takes a ScreenReader reference.
class ScreenReader;

// One row of the outcome table: Download drives the window until the outcome is shown, Focus is an
// object name, and Outcome is the expected message, read as Latin-1.
struct OutcomeCase {
    const char* Name;
    std::function<void(ScreenReader&)> Download;
    const char* Focus; // the control that takes the focus afterwards
    const char* Outcome;
};

// Lets googletest name a failing case by its Name instead of dumping the structure's bytes.
void PrintTo(const OutcomeCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The using declarations make Action and Button public, so the case lambdas, which are not
// members, can call them.
class ScreenReader : public MainWindowTest {
public:
    using MainWindowTest::Action;
    using MainWindowTest::Button;

    // A download over "COM Port" 3, to Sim or, with none, to nobody.
    void OverCom(std::unique_ptr<PanelSimProcess> Sim) {
        // Kept as a member so the simulator process outlives the download that talks to it.
        Panel = std::move(Sim);
        // The Failed case passes no simulator, so nothing is mapped to port 3 and the no-response
        // message is expected.
        if (Panel)
            MapComPort(3, Panel->Device());
        // Settings must be stored before Start, because the window reads them when it starts.
        StoreSettings(ComSettings());
        Start({SampleApp()});
        // In COM mode the port is opened first; only then is Download enabled.
        Button("OpenCOMBtn").click();
        Button("DownloadBtn").click();
    }
    // Esc in the progress dialog once the panel erases.
    void EscapeDuringTheErase() {
        // The 10 ms poll has to be armed before the download starts, because the click only
        // returns when the download has ended, which is why the Cancelled case calls this first.
        Looks.setInterval(10);
        QObject::connect(&Looks, &QTimer::timeout, [this] {
            TDownloading* Dialog = App->DownloadModule.ProgressDialog;
            // The timer also fires when no progress dialog exists, so Dialog is checked for null
            // before use.
            if (Dialog && Dialog->InfoText->text() == QStringLiteral("Erasing flash memory")) {
                QTest::keyClick(Dialog, Qt::Key_Escape);
                // Stopping after the first hit sends exactly one Escape.
                Looks.stop();
            }
        });
        Looks.start();
    }
    // USB detection is on and exactly one adapter is present, so Download is enabled without
    // opening a port, and focus ends on FileName.
    void OverUsb() {
        StoreSettings(ComSettings(true));
        Testbed.Add(Ftdi("ttyUSB57"));
        Start({SampleApp()});
        Button("DownloadBtn").click(); // no panel answers behind the adapter
    }

    QString Description(QWidget& Control) {
        return QAccessible::queryAccessibleInterface(&Control)->text(QAccessible::Description);
    }

    std::unique_ptr<PanelSimProcess> Panel;
    // Owned by the fixture, so the timer and its connection last for the whole test.
    QTimer Looks;
};

class DownloadOutcome : public ScreenReader, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(DownloadOutcome, IsTheDescriptionOfTheControlThatTakesTheFocus) {
    GetParam().Download(*this);

    // ASSERT stops the test here, so the focus checks do not run against a wrong outcome.
    ASSERT_EQ(Message(), QString::fromLatin1(GetParam().Outcome));
    QWidget& Focus = Child<QWidget>(Window(), GetParam().Focus);
    EXPECT_EQ(Window().focusWidget(), &Focus);
    EXPECT_EQ(Description(Focus), Message());
    // Only there: no other control of the window tells it.
    for (QWidget* Control : Window().findChildren<QWidget*>()) {
        if (Control != &Focus) {
            EXPECT_NE(Control->accessibleDescription(), Message())
                << Control->objectName().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, DownloadOutcome,
    ::testing::Values(OutcomeCase{"Complete",
                                  [](ScreenReader& S) {
                                      // A short erase wait keeps the complete case quick.
                                      S.OverCom(std::make_unique<PanelSimProcess>(
                                          std::vector<std::string>{"--erase-ms", "200"}));
                                  },
                                  "OpenCOMBtn", "Download complete"},
                      OutcomeCase{"Failed", [](ScreenReader& S) { S.OverCom(nullptr); },
                                  "OpenCOMBtn", "No response, reset panel and try again"},
                      OutcomeCase{"Cancelled",
                                  [](ScreenReader& S) {
                                      // The 1500 ms erase gives the 10 ms poll ample time to see
                                      // the erase text and send Escape.
                                      S.EscapeDuringTheErase();
                                      S.OverCom(std::make_unique<PanelSimProcess>(
                                          std::vector<std::string>{"--erase-ms", "1500"}));
                                  },
                                  "OpenCOMBtn", "Download aborted by user!"},
                      OutcomeCase{"FailedOverUsb", [](ScreenReader& S) { S.OverUsb(); }, "FileName",
                                  "No response, reset panel and try again"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& Info) { return std::string(Info.param.Name); });

// The outcome goes with the message line: opening the port for the next download clears both,
// and the next download's outcome replaces it.
TEST_F(ScreenReader, TheOutcomeGoesWithTheMessageLine) {
    // The same simulator has to answer the second download below, so it is started with the loop
    // option.
    OverCom(
        std::make_unique<PanelSimProcess>(std::vector<std::string>{"--loop", "--erase-ms", "100"}));
    ASSERT_EQ(Description(Button("OpenCOMBtn")), QStringLiteral("Download complete"));

    Button("OpenCOMBtn").click();
    EXPECT_TRUE(Message().isEmpty());
    EXPECT_TRUE(Description(Button("OpenCOMBtn")).isEmpty());

    Button("DownloadBtn").click();
    EXPECT_EQ(Message(), QStringLiteral("Download complete"));
    EXPECT_EQ(Description(Button("OpenCOMBtn")), QStringLiteral("Download complete"));
}

struct ModalCase {
    const char* Name;
    std::function<void(ScreenReader&)> Open;
};

void PrintTo(const ModalCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class AfterModal : public ScreenReader, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(AfterModal, TheMainWindowIsActiveWithTheFocusWhereItWas) {
    StoreSettings(ComSettings());
    TFlashApp& W = Start({SampleApp()});
    W.activateWindow();
    // The window must really be active first; otherwise finding it active afterwards would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
    FileName().setFocus();
    QWidget* Modal = nullptr;
    // The handler records the modal window and rejects it, which ends its loop so that Open
    // returns; the ASSERT inside returns only from the lambda.
    WhenModal([&Modal](QWidget& Dialog) {
        Modal = &Dialog;
        ASSERT_NE(qobject_cast<QDialog*>(&Dialog), nullptr);
        static_cast<QDialog&>(Dialog).reject();
    });

    GetParam().Open(*this);

    // A null Modal means no modal window was opened, so the checks that follow would be
    // meaningless.
    ASSERT_NE(Modal, nullptr);
    // Activation arrives through events, so the condition is polled until it holds or qWaitFor
    // times out.
    EXPECT_TRUE(QTest::qWaitFor([&W] { return QApplication::activeWindow() == &W; }));
    EXPECT_EQ(QApplication::focusWidget(), &FileName());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, AfterModal,
    ::testing::Values(
        ModalCase{"Properties", [](ScreenReader& S) { S.Action("Properties1").trigger(); }},
        ModalCase{"About", [](ScreenReader& S) { S.Action("AboutFlashApp").trigger(); }},
        ModalCase{"Browse", [](ScreenReader& S) { S.Button("Browse").click(); }},
        ModalCase{"ErrorMessage",
                  [](ScreenReader& S) {
                      // The real message box, for the port that cannot be opened.
                      const ErrorDisplayFunction Recorder = SetErrorDisplay({});
                      // The real message box is used only for this open failure, and the recorder
                      // is put back right after, so later errors are recorded again.
                      MapComPort(3, "/dev/pyxalis-no-such-port");
                      S.Button("OpenCOMBtn").click();
                      SetErrorDisplay(Recorder);
                  }}),
    [](const ::testing::TestParamInfo<ModalCase>& Info) { return std::string(Info.param.Name); });

} // namespace

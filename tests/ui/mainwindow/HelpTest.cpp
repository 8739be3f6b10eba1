/*
 * Checks the help commands. F1 on the file-name field, alone or with modifiers, opens the help
 * window on the quick help and still lets the key reach the field. Other keys open nothing. Help,
 * Contents opens the manual in a window that screen readers see, and closing the main window hides
 * it. The help window is found as a child of the main window by its object name; the helper
 * returns null while none has been made.
 */
#include "tests/ui/mainwindow/MainWindowFixture.h"
#include "ui/help/THelpWindow.h"

#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

// F1 shows the quick help, Help, Contents the manual, both in the program's own help window.

namespace {

// Counts the F1 presses that reach a control.
class F1Counter : public QObject {
public:
    // Returning false lets each event go on to the field. Only key presses are counted, so one
    // keyClick, which sends a press and a release, counts 1.
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F1)
            ++Count;
        return false;
    }
    int Count = 0;
};

// findChild gives null when no help window exists yet, and dynamic_cast keeps that null, so tests
// can check that none was made.
THelpWindow* HelpWindow(TFlashApp& Window) {
    return dynamic_cast<THelpWindow*>(Window.findChild<QWidget*>(QStringLiteral("HelpWindow")));
}

// One F1 case: a name for the test and the modifiers held with the key.
struct KeyCase {
    const char* Name;
    Qt::KeyboardModifiers Modifiers;
};

void PrintTo(const KeyCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class F1Help : public MainWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(F1Help, ShowsTheQuickHelpAndPassesTheKeyOn) {
    StoreSettings(ComSettings());
    TFlashApp& W = Start({SampleApp()});
    F1Counter Reached;
    FileName().installEventFilter(&Reached);
    W.activateWindow();
    FileName().setFocus();

    QTest::keyClick(&FileName(), Qt::Key_F1, GetParam().Modifiers);

    ASSERT_NE(HelpWindow(W), nullptr);
    EXPECT_TRUE(HelpWindow(W)->isVisible());
    EXPECT_TRUE(HelpWindow(W)->CurrentFile().endsWith("/Help.html"));
    // Exactly 1: the help handling neither swallowed the press nor delivered it twice.
    EXPECT_EQ(Reached.Count, 1);
    EXPECT_TRUE(Errors.Texts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, F1Help,
    ::testing::Values(KeyCase{"Alone", Qt::NoModifier}, KeyCase{"WithShift", Qt::ShiftModifier},
                      KeyCase{"WithCtrlAlt", Qt::ControlModifier | Qt::AltModifier}),
    [](const ::testing::TestParamInfo<KeyCase>& Info) { return std::string(Info.param.Name); });

// Neither F2 nor Alt+H may create the help window at all.
TEST_F(MainWindowTest, OtherKeysOpenNoHelp) {
    StoreSettings(ComSettings());
    TFlashApp& W = Start({SampleApp()});
    FileName().setFocus();
    QTest::keyClick(&FileName(), Qt::Key_F2);
    QTest::keyClick(&FileName(), Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(HelpWindow(W), nullptr);
}

TEST_F(MainWindowTest, ContentsShowsTheManual) {
    StoreSettings(ComSettings());
    TFlashApp& W = Start({SampleApp()});
    Action("MMContents").trigger();

    ASSERT_NE(HelpWindow(W), nullptr);
    EXPECT_TRUE(HelpWindow(W)->isVisible());
    EXPECT_TRUE(HelpWindow(W)->CurrentFile().endsWith("/Tavisk.html"));
    EXPECT_TRUE(Errors.Texts.isEmpty());
    // A window to screen readers, named by its title.
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(HelpWindow(W));
    ASSERT_NE(Accessible, nullptr);
    EXPECT_EQ(Accessible->role(), QAccessible::Window);
    EXPECT_EQ(Accessible->text(QAccessible::Name), QStringLiteral("Firmware Downloader Help"));

    // Closing the main window closes its help too.
    W.close();
    // The help window object still exists after the close, so only its visibility changes.
    EXPECT_FALSE(HelpWindow(W)->isVisible());
}

} // namespace

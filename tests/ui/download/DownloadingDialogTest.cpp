/*
 * Tests the progress dialog on its own, without a download. It covers the fixed form and layout
 * and the tab order. It covers the clip playing only between ShowOver and CloseAtEnd, and the
 * cutting off of long text. It covers how clicks and keys become a single cancel request that
 * TakeCancelRequest clears, that only CloseAtEnd closes the dialog, and what screen readers get.
 * RecordedErrors catches the application's error reports, so that tests can check none were
 * raised.
 */
#include "tests/ui/support/UiTestSupport.h"
#include "ui/animation/TAnimate.h"
#include "ui/download/TDownloading.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The dialog on its own, with the clip beside the test program.
class DownloadingDialog : public ::testing::Test {
protected:
    // Collects the errors the dialog reports, such as a clip it cannot open.
    RecordedErrors Errors;
};

// True once Window is the application's active window: the widgets' activation follows the
// window system's a little later.
bool BecomesActive(QWidget& Window) {
    // qWaitFor keeps processing events while it polls, up to its default timeout.
    return QTest::qWaitFor([&Window] { return QApplication::activeWindow() == &Window; });
}

struct Placement {
    const char* Name;
    QRect Geometry;
};

TEST_F(DownloadingDialog, FormIsBuiltFromItsLayout) {
    TDownloading Dialog;

    EXPECT_EQ(Dialog.objectName(), "Downloading");
    EXPECT_EQ(Dialog.windowTitle(), "Downloading...");
    // Equal minimum and maximum sizes fix the size at 396 x 146.
    EXPECT_EQ(Dialog.minimumSize(), QSize(396, 146));
    EXPECT_EQ(Dialog.maximumSize(), QSize(396, 146));
    EXPECT_EQ(Dialog.font().pixelSize(), 11);
    EXPECT_EQ(Dialog.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_TRUE(Dialog.windowIcon().availableSizes().contains(QSize(32, 32)));
    // The animation takes the size of the clip's frames, 260 x 70.
    const Placement Components[] = {{"Animate", QRect(24, 8, 260, 70)},
                                    {"ProgressBar", QRect(24, 104, 257, 25)},
                                    {"Cansel", QRect(304, 104, 75, 25)}};
    // Each named child must exist, sit at exactly its geometry and carry an accessible name.
    for (const Placement& Component : Components) {
        const auto* Widget = Dialog.findChild<QWidget*>(Component.Name);
        ASSERT_NE(Widget, nullptr) << Component.Name;
        EXPECT_EQ(Widget->geometry(), Component.Geometry) << Component.Name;
        EXPECT_FALSE(Widget->accessibleName().isEmpty()) << Component.Name;
    }
    EXPECT_EQ(Dialog.findChild<QLabel*>("InfoText"), Dialog.InfoText);
    EXPECT_EQ(Dialog.InfoText->pos(), QPoint(27, 80));
    EXPECT_EQ(Dialog.InfoText->height(), 13);
    EXPECT_TRUE(Dialog.InfoText->text().isEmpty());
    EXPECT_FALSE(Dialog.InfoText->accessibleName().isEmpty());
    EXPECT_EQ(Dialog.Animate->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(Dialog.ProgressBar->minimum(), 0);
    EXPECT_EQ(Dialog.ProgressBar->maximum(), 100);
    EXPECT_EQ(Dialog.ProgressBar->value(), 0);
    EXPECT_EQ(Dialog.Cansel->text(), "Cancel");
    EXPECT_EQ(Dialog.Cansel->accessibleName(), "Cancel");
    // A new dialog has no cancel request pending.
    EXPECT_EQ(Dialog.CancelRequest(), 0);
    EXPECT_TRUE(Errors.Texts.isEmpty()) << Errors.Texts.join('\n').toStdString();
}

TEST_F(DownloadingDialog, TabGoesFromTheProgressBarToCancel) {
    TDownloading Dialog;
    std::vector<QWidget*> Chain;
    // Walks the focus chain once around, from the dialog back to itself.
    for (QWidget* Next = Dialog.nextInFocusChain(); Next != &Dialog;
         Next = Next->nextInFocusChain())
        Chain.push_back(Next);
    const auto Bar = std::find(Chain.begin(), Chain.end(), Dialog.ProgressBar);
    const auto Cancel = std::find(Chain.begin(), Chain.end(), Dialog.Cansel);
    ASSERT_NE(Bar, Chain.end());
    // Cancel must follow the bar directly; if Cancel is missing, Bar + 1 cannot equal the end
    // iterator unless the bar is last, and that fails too.
    EXPECT_EQ(Bar + 1, Cancel);
}

TEST_F(DownloadingDialog, AnimationPlaysFromShowToHide) {
    TDownloading Dialog;
    // The clip is opened when the dialog is built, but it plays only once the dialog is shown.
    EXPECT_TRUE(Dialog.Animate->IsOpen());
    EXPECT_FALSE(Dialog.Animate->Active());

    Dialog.ShowOver(nullptr);
    EXPECT_TRUE(Dialog.Animate->Active());
    const quint64 AtShow = Dialog.Animate->FramesShown();
    // More than two frames after show proves that the animation advances on the event loop and
    // does not just show one frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dialog.Animate->FramesShown() > AtShow + 2; }));

    Dialog.CloseAtEnd();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_FALSE(Dialog.Animate->Active());
    EXPECT_TRUE(Errors.Texts.isEmpty()) << Errors.Texts.join('\n').toStdString();
}

TEST_F(DownloadingDialog, LongTextIsCutOffAtTheRightEdge) {
    TDownloading Dialog;
    Dialog.ShowOver(nullptr);
    const QString Text = "Reading /home/service/" + QString(200, 'x') + "/application.hex";

    Dialog.SetInfoText(Text);

    EXPECT_EQ(Dialog.size(), QSize(396, 146));
    EXPECT_EQ(Dialog.InfoText->text(), Text);
    EXPECT_EQ(Dialog.InfoText->pos(), QPoint(27, 80));
    // The label keeps its full width beyond the dialog, but what shows ends at the dialog's right
    // edge: 396 - 27 - 1 = 368 in the label's coordinates.
    EXPECT_GT(Dialog.InfoText->width(), 396);
    EXPECT_EQ(Dialog.InfoText->visibleRegion().boundingRect().right(), 396 - 27 - 1);

    Dialog.SetInfoText("Verifying application");
    // A short text shrinks the label again, so the label is sized to its text each time.
    EXPECT_LT(Dialog.InfoText->width(), 396 - 27);
}

TEST_F(DownloadingDialog, ClicksOnCancelMakeOneRequest) {
    TDownloading Dialog;
    Dialog.ShowOver(nullptr);
    // There is nothing to take before any click.
    EXPECT_FALSE(Dialog.TakeCancelRequest());

    for (int Click = 0; Click < 3; ++Click)
        QTest::mouseClick(Dialog.Cansel, Qt::LeftButton);

    EXPECT_EQ(Dialog.CancelRequest(), 1);
    // The request is mirrored in the button's Tag property.
    EXPECT_EQ(Dialog.Cansel->property("Tag").toInt(), 1);
    // A take returns true once and clears the request, so the next take finds nothing.
    EXPECT_TRUE(Dialog.TakeCancelRequest());
    EXPECT_EQ(Dialog.CancelRequest(), 0);
    EXPECT_FALSE(Dialog.TakeCancelRequest());
    EXPECT_TRUE(Dialog.isVisible());
}

TEST_F(DownloadingDialog, OnlyTheProgramClosesIt) {
    TDownloading Dialog;
    Dialog.ShowOver(nullptr);

    // Closes asked for through the window, by a key, or by any other part of the program.
    Dialog.windowHandle()->close();
    QTest::keyClick(&Dialog, Qt::Key_Escape);
    QTest::keyClick(&Dialog, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(Dialog.close());
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_TRUE(Dialog.Animate->Active());

    // CloseAtEnd is the one way that hides the dialog and stops the clip.
    Dialog.CloseAtEnd();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_FALSE(Dialog.Animate->Active());
}

// A screen reader hears a dialog: Qt gives the role by the class.
TEST_F(DownloadingDialog, IsADialogToScreenReaders) {
    TDownloading Dialog;

    // qobject_cast succeeds only for a QDialog subclass, which is what gives the accessible Dialog
    // role.
    EXPECT_NE(qobject_cast<QDialog*>(&Dialog), nullptr);
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(&Dialog);
    ASSERT_NE(Accessible, nullptr);
    EXPECT_EQ(Accessible->role(), QAccessible::Dialog);
    EXPECT_EQ(Accessible->text(QAccessible::Name), "Downloading...");
}

TEST_F(DownloadingDialog, IsShownActiveAndNotModalWithTheFocusOnCancel) {
    QWidget Owner;
    Owner.show();
    Owner.activateWindow();
    ASSERT_TRUE(BecomesActive(Owner));
    TDownloading Dialog;

    Dialog.ShowOver(&Owner);

    // ShowOver activates the dialog itself and puts the focus on Cancel.
    ASSERT_TRUE(BecomesActive(Dialog));
    EXPECT_EQ(QApplication::focusWidget(), Dialog.Cansel);
    EXPECT_FALSE(Dialog.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Drawn as it always was: Cancel is no default button.
    EXPECT_FALSE(Dialog.Cansel->isDefault());
    Dialog.CloseAtEnd();
}

struct CancelKeyCase {
    const char* Name;
    std::function<void(TDownloading&)> Press;
};

// Lets gtest print the case's name instead of the struct's bytes.
void PrintTo(const CancelKeyCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class CancelKey : public DownloadingDialog, public ::testing::WithParamInterface<CancelKeyCase> {};

TEST_P(CancelKey, AsksForACancelAsAClickDoesAndLeavesTheDialogOpen) {
    TDownloading Dialog;
    Dialog.ShowOver(nullptr);
    ASSERT_TRUE(BecomesActive(Dialog));

    GetParam().Press(Dialog);

    EXPECT_EQ(Dialog.CancelRequest(), 1);
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_TRUE(Dialog.Animate->Active());
    // Once the request is taken, a second press makes a new one, and the count is 1 again rather
    // than 2.
    EXPECT_TRUE(Dialog.TakeCancelRequest());
    GetParam().Press(Dialog);
    EXPECT_EQ(Dialog.CancelRequest(), 1);
    EXPECT_TRUE(Dialog.isVisible());
    Dialog.CloseAtEnd();
    EXPECT_FALSE(Dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    DownloadingDialog, CancelKey,
    ::testing::Values(
        CancelKeyCase{
            "Escape",
            [](TDownloading&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        CancelKeyCase{
            "Return",
            [](TDownloading&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        CancelKeyCase{"KeypadEnter",
                      [](TDownloading&) {
                          // Keys are sent to the focused widget, which is Cancel once the dialog
                          // is active.
                          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter,
                                          Qt::KeypadModifier);
                      }},
        CancelKeyCase{"SpaceOnCancel",
                      [](TDownloading& Dialog) { QTest::keyClick(Dialog.Cansel, Qt::Key_Space); }},
        CancelKeyCase{"Reject", [](TDownloading& Dialog) { Dialog.reject(); }}),
    [](const ::testing::TestParamInfo<CancelKeyCase>& Info) {
        // Parameterised test names come from the case names.
        return std::string(Info.param.Name);
    });

// The text line's accessible name is its whole text, also where the dialog cuts it off; nothing
// is copied into the description.
TEST_F(DownloadingDialog, TheStepTextIsTheNameOfItsLabel) {
    TDownloading Dialog;
    Dialog.ShowOver(nullptr);
    const QString Long = "Reading /home/service/" + QString(200, 'x') + "/application.hex";

    for (const QString& Text :
         {QStringLiteral("Erasing flash memory"), Long, QStringLiteral("Verifying application")}) {
        Dialog.SetInfoText(Text);
        QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Dialog.InfoText);
        ASSERT_NE(Accessible, nullptr);
        EXPECT_EQ(Accessible->role(), QAccessible::StaticText);
        // The whole text is the name, including the part cut off on screen.
        EXPECT_EQ(Accessible->text(QAccessible::Name), Text);
        EXPECT_TRUE(Accessible->text(QAccessible::Description).isEmpty());
    }
    Dialog.CloseAtEnd();
}

} // namespace

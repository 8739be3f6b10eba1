#include "tests/ui/support/UiTestSupport.h"
#include "ui/common/FormLayout.h"
#include "ui/common/TStatusBar.h"

#include <QAccessible>
#include <QFont>
#include <QLabel>
#include <gtest/gtest.h>

// A status bar as wide as the main window, in the forms' font: panel 1 shows its text whole
// when it fits, condensed when a little too wide, cut short with the whole text in its tooltip
// when far too wide, and fits it again when the bar's width changes. To a screen reader it is a
// status bar of two labels named "Status:" and the whole text.

namespace {

const QString Short = QStringLiteral("Ready to open serial COM");
const QString Wide = QStringLiteral("More than one USB device connected. Please connect only one");
const QString FarTooWide =
    QStringLiteral("Can't open file /home/service/firmware/releases/2024/panel-application.hex");

class StatusBar : public ::testing::Test {
protected:
    StatusBar() : Bar(QStringLiteral("Status:"), &Window) {
        Window.setFont(FormFont());
        Bar.setGeometry(0, 0, 335, 19);
        Window.resize(335, 19);
        Window.show();
    }

    QLabel& Panel() { return Child<QLabel>(Bar, "Panel1"); }
    bool ShownWhole() { return Panel().sizeHint().width() <= Panel().width(); }

    QWidget Window;
    TStatusBar Bar;
};

TEST_F(StatusBar, TextThatFitsIsShownAsItIs) {
    Bar.SetText(Short);

    EXPECT_EQ(Bar.Text(), Short);
    EXPECT_EQ(Panel().text(), Short);
    EXPECT_EQ(Panel().font().stretch(), QFont::Unstretched);
    EXPECT_TRUE(Panel().toolTip().isEmpty());
    EXPECT_EQ(Panel().accessibleName(), Short);
    EXPECT_TRUE(Panel().accessibleDescription().isEmpty());
}

TEST_F(StatusBar, TextALittleTooWideIsCondensedAndShownWhole) {
    ASSERT_GT(Panel().fontMetrics().horizontalAdvance(Wide), Panel().width());

    Bar.SetText(Wide);

    EXPECT_EQ(Panel().text(), Wide);
    EXPECT_TRUE(ShownWhole());
    EXPECT_LT(Panel().font().stretch(), QFont::Unstretched);
    EXPECT_GE(Panel().font().stretch(), 70);
    EXPECT_TRUE(Panel().toolTip().isEmpty());
}

TEST_F(StatusBar, TextFarTooWideIsCutShortWithTheWholeTextInItsTooltip) {
    Bar.SetText(FarTooWide);

    EXPECT_EQ(Bar.Text(), FarTooWide);
    EXPECT_TRUE(Panel().text().endsWith(QChar(0x2026))) << Panel().text().toStdString();
    EXPECT_TRUE(FarTooWide.startsWith(Panel().text().chopped(1)));
    EXPECT_TRUE(ShownWhole());
    EXPECT_EQ(Panel().font().stretch(), 70);
    EXPECT_EQ(Panel().toolTip(), FarTooWide);
    EXPECT_EQ(Panel().accessibleName(), FarTooWide);
    EXPECT_TRUE(Panel().accessibleDescription().isEmpty());
}

TEST_F(StatusBar, AShortTextAfterALongOneIsShownPlainAgain) {
    Bar.SetText(FarTooWide);
    Bar.SetText(Short);

    EXPECT_EQ(Panel().text(), Short);
    EXPECT_EQ(Panel().font().stretch(), QFont::Unstretched);
    EXPECT_TRUE(Panel().toolTip().isEmpty());
}

TEST_F(StatusBar, ANewWidthFitsTheTextAgain) {
    Bar.SetText(FarTooWide);

    Window.resize(800, 19);
    Bar.resize(800, 19);
    EXPECT_EQ(Panel().text(), FarTooWide);
    EXPECT_EQ(Panel().font().stretch(), QFont::Unstretched);
    EXPECT_TRUE(Panel().toolTip().isEmpty());

    Bar.resize(335, 19);
    EXPECT_TRUE(ShownWhole());
    EXPECT_EQ(Panel().toolTip(), FarTooWide);
}

// Read in order, the caption once and then the text, each time the text changes.
TEST_F(StatusBar, IsAStatusBarOfTheCaptionAndTheText) {
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(&Bar);
    ASSERT_NE(Accessible, nullptr);
    EXPECT_EQ(Accessible->role(), QAccessible::StatusBar);
    ASSERT_EQ(Accessible->childCount(), 2);

    for (const QString& Text : {Short, FarTooWide, QString()}) {
        Bar.SetText(Text);
        EXPECT_EQ(Accessible->child(0)->role(), QAccessible::StaticText);
        EXPECT_EQ(Accessible->child(0)->text(QAccessible::Name), "Status:");
        EXPECT_EQ(Accessible->child(1)->role(), QAccessible::StaticText);
        EXPECT_EQ(Accessible->child(1)->text(QAccessible::Name), Text);
        // Qt describes a label by its tooltip when it has no description.
        EXPECT_EQ(Accessible->child(1)->text(QAccessible::Description), Panel().toolTip());
    }
}

} // namespace

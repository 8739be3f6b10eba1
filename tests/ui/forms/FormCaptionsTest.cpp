/*
 * Builds each form as a test parameter and walks its child widgets after show, once layout has
 * given them their sizes. Labels, check boxes, buttons and group boxes must fit their text in the
 * form's own font, and each visible control that can take the focus needs an accessible name. A
 * separate test reads the captions of the main menu bar and of its menus, without separators, and
 * compares them, ampersands included, with a fixed list.
 */
#include "ui/about/TAboutBox.h"
#include "ui/download/TDownloadModule.h"
#include "ui/mainwindow/TFlashApp.h"
#include "ui/settings/TProperties.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Every form, in the font it is shown in: no caption is cut off, every control that takes the
// focus has a name for screen readers, and every menu command has a key.

namespace {

struct FormCase {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
};

// Lets gtest print the case's name instead of the struct's bytes.
void PrintTo(const FormCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The room a push button's frame takes beside its caption.
constexpr int ButtonMargin = 4;
// The room a group box's frame takes beside its title.
constexpr int GroupMargin = 8;

class EveryForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(EveryForm, ShowsEveryCaptionWhole) {
    const auto Form = GetParam().Make();
    Form->show();
    for (const QLabel* Label : Form->findChildren<QLabel*>()) {
        // Labels without text and labels hidden within the form are skipped.
        if (Label->text().isEmpty() || !Label->isVisibleTo(Form.get()))
            continue;
        // A wrapping label fits when the height it needs at its own width is no more than its
        // height; any other label must be at least as wide as its size hint.
        if (Label->wordWrap()) {
            EXPECT_LE(Label->heightForWidth(Label->width()), Label->height())
                << Label->objectName().toStdString();
        } else {
            EXPECT_LE(Label->sizeHint().width(), Label->width())
                << Label->objectName().toStdString();
        }
    }
    for (const QCheckBox* Box : Form->findChildren<QCheckBox*>())
        EXPECT_LE(Box->sizeHint().width(), Box->width()) << Box->objectName().toStdString();
    for (const QAbstractButton* Button : Form->findChildren<QAbstractButton*>()) {
        // Check boxes are measured by their size hint above; other buttons need their text plus
        // ButtonMargin, so a 71 px caption needs a button at least 75 px wide.
        if (dynamic_cast<const QCheckBox*>(Button) || Button->text().isEmpty())
            continue;
        EXPECT_LE(Button->fontMetrics().horizontalAdvance(Button->text()) + ButtonMargin,
                  Button->width())
            << Button->objectName().toStdString();
    }
    for (const QGroupBox* Group : Form->findChildren<QGroupBox*>())
        EXPECT_LE(Group->fontMetrics().horizontalAdvance(Group->title()) + GroupMargin,
                  Group->width())
            << Group->objectName().toStdString();
}

TEST_P(EveryForm, NamesEveryFocusableControlForScreenReaders) {
    const auto Form = GetParam().Make();
    Form->show();
    for (QWidget* Control : Form->findChildren<QWidget*>()) {
        // Skipped: controls that never take focus, separate windows, tab bars, and controls hidden
        // within the form.
        if (Control->focusPolicy() == Qt::NoFocus || Control->isWindow() ||
            dynamic_cast<QTabBar*>(Control) || !Control->isVisibleTo(Form.get()))
            continue;
        QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Control);
        ASSERT_NE(Accessible, nullptr) << Control->objectName().toStdString();
        EXPECT_FALSE(Accessible->text(QAccessible::Name).isEmpty())
            << Control->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EveryForm,
    ::testing::Values(FormCase{"MainWindow",
                               [] { return std::make_unique<TFlashApp>(QStringList{}); }},
                      FormCase{"Properties", [] { return std::make_unique<TProperties>(); }},
                      FormCase{"PropertiesSetupTab",
                               [] {
                                   auto Dialog = std::make_unique<TProperties>();
                                   // Index 1 brings the second tab forward, so that its controls
                                   // are visible and get checked too.
                                   Dialog->findChild<QTabWidget*>()->setCurrentIndex(1);
                                   return Dialog;
                               }},
                      FormCase{"AboutBox", [] { return std::make_unique<TAboutBox>(nullptr); }}),
    [](const ::testing::TestParamInfo<FormCase>& Info) { return std::string(Info.param.Name); });

TEST(MainMenu, EveryCommandHasAKey) {
    const TFlashApp Window{QStringList{}};
    const QMenuBar* Bar = Window.menuBar();
    QStringList Captions;
    for (const QAction* Menu : Bar->actions()) {
        Captions << Menu->text();
        // menu() is used for every action on the bar, so each of them must open a menu.
        for (const QAction* Command : Menu->menu()->actions()) {
            if (!Command->isSeparator())
                Captions << Command->text();
        }
    }
    // The ampersand marks each key letter, so one comparison checks the captions, their keys and
    // their order.
    EXPECT_EQ(Captions,
              QStringList({"&File", "&Properties", "E&xit", "&Help", "&Contents", "&About"}));
}

} // namespace

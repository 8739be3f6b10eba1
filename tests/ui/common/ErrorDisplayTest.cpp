/*
 * Runs each kind of error through RunShowingErrors and checks the text and detail that
 * RecordedErrors captures. It then checks Guarded and the message box that ShowApplicationError
 * opens. Each parameter pairs a throwing function with the text and detail it should produce. The
 * message box test answers the modal box from a zero-delay timer, which runs while the box is
 * open, reads it and presses Ok so ShowApplicationError can return.
 */
#include "ui/common/ErrorDisplay.h"

#include "link/CSerialError.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/animation/AnimateError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

// The error display: what an error that escapes a handler shows, its message as the text and
// its reason and hint as the detail below it, and the message box that shows them.

namespace {

struct ErrorCase {
    const char* Name;
    std::function<void()> Fail;
    const char* Text;
    const char* Detail;
};

// Gtest prints a failing parameter through this overload, so a case appears by its name and not as
// raw bytes.
void PrintTo(const ErrorCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ShownError : public ::testing::TestWithParam<ErrorCase> {
protected:
    // Errors collects the text and detail of each error shown while the test runs.
    RecordedErrors Errors;
};

TEST_P(ShownError, ShowsTheMessageWithReasonAndHintBelow) {
    const ErrorCase& Case = GetParam();
    RunShowingErrors(Case.Fail);
    // Exactly one error must be shown for each case.
    EXPECT_EQ(Errors.Texts, QStringList{QString::fromUtf8(Case.Text)});
    EXPECT_EQ(Errors.Details, QStringList{QString::fromUtf8(Case.Detail)});
}

// The cases cover reason and hint together, either one alone, or neither. An AnimateError shows
// "Cannot open AVI" with its message as the detail. Any other exception shows what() with no
// detail. The last argument names each test by the case's Name.
INSTANTIATE_TEST_SUITE_P(
    ErrorDisplay, ShownError,
    ::testing::Values(
        ErrorCase{"LinkErrorWithReasonAndHint",
                  [] {
                      // The detail joins reason and hint with a newline, and when one is missing
                      // it is just the other.
                      throw CSerialError("Unable to open Com port", "Permission denied",
                                         "Add the user to the dialout group.");
                  },
                  "Unable to open Com port",
                  "Permission denied\nAdd the user to the dialout group."},
        ErrorCase{"LinkErrorWithReasonOnly",
                  [] { throw CSerialError("Unable to open Com port", "No such file"); },
                  "Unable to open Com port", "No such file"},
        ErrorCase{"LinkErrorWithHintOnly",
                  [] { throw CSerialError("Unable to open Com port", {}, "Plug it in."); },
                  "Unable to open Com port", "Plug it in."},
        ErrorCase{"LinkErrorAlone", [] { throw CSerialError("Unable to open Com port"); },
                  "Unable to open Com port", ""},
        ErrorCase{"ClipError", [] { throw AnimateError("no clip is open"); }, "Cannot open AVI",
                  "no clip is open"},
        ErrorCase{"OtherError", [] { throw std::runtime_error("Help file not found"); },
                  "Help file not found", ""}),
    [](const ::testing::TestParamInfo<ErrorCase>& Info) { return std::string(Info.param.Name); });

TEST(ErrorDisplay, GuardedHandlerShowsItsErrorAndReturns) {
    RecordedErrors Errors;
    // Guarded wraps the handler so its exception is shown and not passed on to the caller.
    const auto Handler = Guarded([] { throw std::runtime_error("Failed"); });
    EXPECT_NO_THROW(Handler());
    EXPECT_EQ(Errors.Texts, QStringList{"Failed"});
}

TEST(ErrorDisplay, MessageBoxIsCaptionedWithTheTitleAndAcknowledgedWithOk) {
    QString Title;
    QString Text;
    QString Detail;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    // The zero-delay timer fires inside the modal box's event loop, after ShowApplicationError has
    // opened it.
    QTimer::singleShot(0, [&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(Box, nullptr) << "no message box open";
        Title = Box->windowTitle();
        Text = Box->text();
        Detail = Box->informativeText();
        Icon = Box->icon();
        Buttons = Box->standardButtons();
        // Pressing Ok closes the box and lets ShowApplicationError return.
        Box->button(QMessageBox::Ok)->click();
    });

    ShowApplicationError(QStringLiteral("Unable to open Com port"),
                         QStringLiteral("Permission denied"), QStringLiteral("Try again."));

    EXPECT_EQ(Title, QStringLiteral("Firmware Downloader"));
    EXPECT_EQ(Text, QStringLiteral("Unable to open Com port"));
    // The detail is the reason and the hint joined by a newline.
    EXPECT_EQ(Detail, QStringLiteral("Permission denied\nTry again."));
    EXPECT_EQ(Icon, QMessageBox::Critical);
    EXPECT_EQ(Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

} // namespace

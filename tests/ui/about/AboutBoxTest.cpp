/*
 * Checks the About box: its texts, size, pictures, default button and title-bar buttons. It also
 * checks that the drawn icon and logo have their sizes and that each way of closing the box gives
 * exec() the right result. The closing cases are parameters, each with a name (shown in test names
 * through PrintTo and the name generator), a closing action and the expected result.
 */
#include "tests/ui/support/UiTestSupport.h"
#include "ui/about/TAboutBox.h"
#include "ui/art/ProgramArt.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(AboutBox, ShowsNameVersionAndPictures) {
    const TAboutBox Box(nullptr);
    EXPECT_EQ(Box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(Box.size(), QSize(394, 353));
    EXPECT_EQ(Child<QLabel>(Box, "ProductName").text(),
              QStringLiteral("Pyxalis Firmware Downloader"));
    EXPECT_EQ(Child<QLabel>(Box, "Version").text(), QStringLiteral("Version 1.40"));
    EXPECT_EQ(Child<QLabel>(Box, "Image1").geometry(), QRect(17, 14, 339, 126));
    EXPECT_FALSE(Child<QLabel>(Box, "Image1").pixmap().isNull());
    EXPECT_FALSE(Child<QLabel>(Box, "Image2").pixmap().isNull());
    EXPECT_TRUE(Child<QPushButton>(Box, "OKButton").isDefault());
    // Only a close box: no minimise, no maximise, no context help.
    const Qt::WindowFlags Flags = Box.windowFlags();
    EXPECT_TRUE(Flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint));
}

TEST(AboutBox, IconIs32By32In16ColoursAndLogoIs339By126) {
    const QImage Icon = ProgramIcon();
    EXPECT_EQ(Icon.size(), QSize(32, 32));
    // Counts the distinct colours over all 32 x 32 = 1024 pixels.
    QSet<QRgb> Colours;
    for (int Y = 0; Y < Icon.height(); ++Y)
        for (int X = 0; X < Icon.width(); ++X)
            Colours.insert(Icon.pixel(X, Y));
    EXPECT_LE(Colours.size(), 16);
    EXPECT_GE(Colours.size(), 4); // drawn, not blank
    EXPECT_EQ(qAlpha(Icon.pixel(0, 0)), 0);
    EXPECT_EQ(ProgramLogo().size(), QSize(339, 126));
}

// Result is the value exec() must return, QDialog::Accepted or QDialog::Rejected.
struct CloseCase {
    const char* Name;
    std::function<void(TAboutBox&)> Close;
    int Result;
};

void PrintTo(const CloseCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class AboutBoxCloses : public ::testing::TestWithParam<CloseCase> {};

TEST_P(AboutBoxCloses, WithItsResult) {
    TAboutBox Box(nullptr);
    // The zero-delay timer fires only once exec() runs its event loop, so the action reaches the
    // dialog while exec() waits; without it exec() would block with nothing to close the box.
    QTimer::singleShot(0, [&Box] { GetParam().Close(Box); });
    EXPECT_EQ(Box.exec(), GetParam().Result);
}

// Enter accepts because the OK button is the default; Escape and the close box reject.
INSTANTIATE_TEST_SUITE_P(
    AboutBox, AboutBoxCloses,
    ::testing::Values(CloseCase{"OkButton",
                                [](TAboutBox& B) { Child<QPushButton>(B, "OKButton").click(); },
                                QDialog::Accepted},
                      CloseCase{"Enter", [](TAboutBox& B) { QTest::keyClick(&B, Qt::Key_Return); },
                                QDialog::Accepted},
                      CloseCase{"Escape", [](TAboutBox& B) { QTest::keyClick(&B, Qt::Key_Escape); },
                                QDialog::Rejected},
                      CloseCase{"CloseBox", [](TAboutBox& B) { B.close(); }, QDialog::Rejected}),
    [](const ::testing::TestParamInfo<CloseCase>& Info) { return std::string(Info.param.Name); });

} // namespace

#include "settings/SettingsStore.h"
#include "tests/support/WriteBlocks.h"
#include "tests/ui/mainwindow/MainWindowFixture.h"
#include "ui/mainwindow/FileNameText.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Where the firmware file name comes from, how it is trimmed, Browse, and Set as default.

namespace {

struct NameCase {
    const char* Name;
    QStringList Arguments;
    const char* Default;
    const char* Shown;
};

void PrintTo(const NameCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class FileNameAtStart : public MainWindowTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNameAtStart, ComesFromArgumentsElseFromTheDefault) {
    StoreSettings(ComSettings());
    SettingsStore().SetDefaultFile(GetParam().Default);
    Start(GetParam().Arguments);
    EXPECT_EQ(FileName().text(), QString::fromUtf8(GetParam().Shown));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, FileNameAtStart,
    ::testing::Values(
        NameCase{"DefaultWithoutArguments", {}, "/fw/app.hex", "/fw/app.hex"},
        NameCase{"DefaultTrimmed", {}, " \t/fw/app.hex \r\n", "/fw/app.hex"},
        NameCase{"ArgumentOverDefault", {"/fw/other.h86"}, "/fw/app.hex", "/fw/other.h86"},
        NameCase{"UnquotedPathWithBlank", {"/fw/new", "build.hex"}, "", "/fw/new build.hex"},
        NameCase{"BlankArgumentsOnly", {" ", "\t"}, "/fw/app.hex", ""},
        NameCase{"UnicodeArgument", {"/fw/Zündung.hex"}, "", "/fw/Zündung.hex"}),
    [](const ::testing::TestParamInfo<NameCase>& Info) { return std::string(Info.param.Name); });

TEST(FileNameText, TrimsBlanksAndControlCharactersOnly) {
    EXPECT_EQ(TrimFileName(QStringLiteral("\x01 a b\x7f\x1f ")), QStringLiteral("a b\x7f"));
    EXPECT_EQ(TrimFileName(QStringLiteral(" \t")), QString());
    EXPECT_EQ(JoinArguments({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a b "));
}

TEST_F(MainWindowTest, WithoutAnyNameNoDetectionRuns) {
    StoreSettings(ComSettings(true));
    Testbed.Add(Ftdi("ttyUSB57"));
    Start();
    EXPECT_EQ(Status(), QStringLiteral("Enter filename"));
    EXPECT_FALSE(Timer().isActive());
    EXPECT_TRUE(InThreeStepLayout());
}

TEST_F(MainWindowTest, SetAsDefaultStoresTheNameAndOnceMoreWhenTheNextChangeClearsIt) {
    StoreSettings(ComSettings());
    Start({QStringLiteral("/fw/app.hex")});
    const SettingsStore Store;

    DefFileChk().click();
    EXPECT_TRUE(DefFileChk().isChecked());
    EXPECT_EQ(Store.GetDefaultFile(), "/fw/app.hex");

    FileName().setFocus();
    FileName().end(false);
    QTest::keyClick(&FileName(), Qt::Key_X);
    EXPECT_FALSE(DefFileChk().isChecked());
    EXPECT_EQ(Store.GetDefaultFile(), "/fw/app.hexx");

    QTest::keyClick(&FileName(), Qt::Key_Y);
    EXPECT_EQ(Store.GetDefaultFile(), "/fw/app.hexx");
}

TEST_F(MainWindowTest, SetAsDefaultThatCannotBeStoredIsShownAndTheWindowGoesOn) {
    StoreSettings(ComSettings());
    Start({QStringLiteral("/fw/app.hex")});
    {
        FolderIsAFile Blocked;
        DefFileChk().click();
    }
    EXPECT_EQ(Errors.Texts, QStringList{"Failed to set data for 'Default File'"});

    FileName().setText(QStringLiteral("/fw/next.hex"));
    EXPECT_FALSE(DefFileChk().isChecked());
    EXPECT_EQ(SettingsStore().GetDefaultFile(), "/fw/next.hex");
}

TEST_F(MainWindowTest, BrowseStartsInTheNamesFolderAndTakesTheChosenFile) {
    StoreSettings(ComSettings());
    Start({SampleApp()});
    const QString Examples = QFileInfo(SampleApp()).absolutePath();

    QString StartFolder;
    QStringList Filters;
    WhenModal([&](QWidget& Dialog) {
        auto& Chooser = dynamic_cast<QFileDialog&>(Dialog);
        StartFolder = Chooser.directory().absolutePath();
        Filters = Chooser.nameFilters();
        Chooser.selectFile(Examples + "/preload.h86");
        // The chooser's own accept checks the selection, as a click on Open does.
        QMetaObject::invokeMethod(&Chooser, "accept");
    });
    Button("Browse").click();

    EXPECT_EQ(StartFolder, Examples);
    EXPECT_EQ(Filters, QStringList({"Orvex firmware files (*.hex *.h86)", "All Files (*)"}));
    EXPECT_EQ(FileName().text(), Examples + "/preload.h86");
    EXPECT_EQ(Status(), QStringLiteral("Ready to open serial COM"));

    WhenModal([](QWidget& Dialog) { dynamic_cast<QFileDialog&>(Dialog).reject(); });
    Button("Browse").click();
    EXPECT_EQ(FileName().text(), Examples + "/preload.h86");
}

} // namespace

/*
 * Checks how the firmware file name is chosen at start-up from the command-line arguments or the
 * stored default, trimmed and cut to the field's limit. Also covers Browse and the Set as default
 * box. Each test stores the settings first and then starts the window through the fixture. The
 * parameterised cases feed the arguments, the stored default and the expected field text into one
 * start-up check. The write-failure cases run the Set as default click while a store failure is in
 * force.
 */
#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"
#include "tests/support/StoreWriteFailure.h"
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

// Expected text for 5000 arguments "a": JoinArguments makes "a a … a " (10000 characters), and the
// trim drops the last blank. That leaves 9999 characters, with 'a' at each even index from 0 to
// 9998 and a blank between each pair.
const std::string ThousandsOfAText = [] {
    std::string Text(2 * 5000 - 1, ' ');
    for (std::size_t I = 0; I < Text.size(); I += 2)
        Text[I] = 'a';
    return Text;
}();
const char* const ThousandsOfA = ThousandsOfAText.c_str();
// A 5000-character argument must reach the field whole; the field does not shorten it.
const std::string BeyondPathMaxText(5000, 'x');
const char* const BeyondPathMax = BeyondPathMaxText.c_str();
// A line edit holds at most 32767 characters; no path the system takes is half as long.
const std::string FieldLimitText(32767, 'x');
const char* const FieldLimit = FieldLimitText.c_str();

// One start-up case: Name labels it, Arguments is the command line, Default is written to the
// store before start, and Shown is the text the field must hold.
struct NameCase {
    const char* Name;
    QStringList Arguments;
    const char* Default;
    const char* Shown;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const NameCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class FileNameAtStart : public MainWindowTest, public ::testing::WithParamInterface<NameCase> {};

// The default is stored before Start because the window reads it while it is built. Any argument,
// even one that trims to nothing, takes the place of the default, as BlankArgumentsOnly shows.
TEST_P(FileNameAtStart, ComesFromArgumentsElseFromTheDefault) {
    StoreSettings(ComSettings());
    SettingsStore().SetDefaultFile(GetParam().Default);
    Start(GetParam().Arguments);
    EXPECT_EQ(FileName().text(), QString::fromUtf8(GetParam().Shown));
}

// The 100000-character case comes out at 32767 characters, the line edit's limit.
// UnquotedPathWithBlank shows that separate arguments are joined with one blank.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, FileNameAtStart,
    ::testing::Values(
        NameCase{"DefaultWithoutArguments", {}, "/fw/app.hex", "/fw/app.hex"},
        NameCase{"DefaultTrimmed", {}, " \t/fw/app.hex \r\n", "/fw/app.hex"},
        NameCase{"ArgumentOverDefault", {"/fw/other.h86"}, "/fw/app.hex", "/fw/other.h86"},
        NameCase{"UnquotedPathWithBlank", {"/fw/new", "build.hex"}, "", "/fw/new build.hex"},
        NameCase{"BlankArgumentsOnly", {" ", "\t"}, "/fw/app.hex", ""},
        NameCase{"UnicodeArgument", {"/fw/Zündung.hex"}, "", "/fw/Zündung.hex"},
        // As the program gets its arguments decoded: bytes that are not UTF-8 become U+FFFD, and
        // such a name names no file.
        NameCase{"ArgumentNotUtf8",
                 {QString::fromLocal8Bit("/fw/\xff\xfe.hex")},
                 "",
                 "/fw/\xef\xbf\xbd\xef\xbf\xbd.hex"},
        NameCase{"ThousandsOfArguments", QStringList(5000, QStringLiteral("a")), "/fw/app.hex",
                 ThousandsOfA},
        NameCase{"ArgumentBeyondPathMax", {QString(5000, QLatin1Char('x'))}, "", BeyondPathMax},
        NameCase{
            "ArgumentBeyondTheFieldsLimit", {QString(100000, QLatin1Char('x'))}, "", FieldLimit}),
    [](const ::testing::TestParamInfo<NameCase>& Info) { return std::string(Info.param.Name); });

// Only characters up to the blank are trimmed from the ends: \x01, the blanks and \x1f go, but
// \x7f, which lies above the blank, stays. JoinArguments puts a blank after every argument, the
// last one too.
TEST(FileNameText, TrimsBlanksAndControlCharactersOnly) {
    EXPECT_EQ(TrimFileName(QStringLiteral("\x01 a b\x7f\x1f ")), QStringLiteral("a b\x7f"));
    EXPECT_EQ(TrimFileName(QStringLiteral(" \t")), QString());
    EXPECT_EQ(JoinArguments({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a b "));
}

// An empty store and no arguments leave the field empty. Then the USB timer stays off, even with
// detection on and an adapter present, and the three-step layout stays.
TEST_F(MainWindowTest, WithoutAnyNameNoDetectionRuns) {
    StoreSettings(ComSettings(true));
    Testbed.Add(Ftdi("ttyUSB57"));
    Start();
    EXPECT_EQ(Status(), QStringLiteral("Enter filename"));
    EXPECT_FALSE(Timer().isActive());
    EXPECT_TRUE(InLayout(ThreeStepGroups));
}

// The click stores the current name. The first edit after it unchecks the box and stores the new
// text once. Later edits ("/fw/app.hexxy") leave the store at "/fw/app.hexx".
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

class BlockedSetAsDefault : public MainWindowTest,
                            public ::testing::WithParamInterface<StoreWriteFailure> {};

// The failure is in force only while Failing lives in the inner block; leaving the block lifts it
// before the next change.
TEST_P(BlockedSetAsDefault, IsShownKeepsTheStoreAndTheWindowGoesOn) {
    StoreSettings(ComSettings());
    SettingsStore().SetDefaultFile("/fw/before.hex");
    Start({QStringLiteral("/fw/app.hex")});
    {
        const auto Failing = GetParam().Start();
        const std::string FileBefore = ReadStoreText();
        DefFileChk().click();
        // The store file must be byte-for-byte unchanged, so the failed write leaves no partial
        // data.
        EXPECT_EQ(ReadStoreText(), FileBefore);
    }
    EXPECT_EQ(Errors.Texts, QStringList{"Failed to set data for 'Default File'"});

    // Even after the failed click, the next name change is stored once writes work again, as in
    // the test above.
    FileName().setText(QStringLiteral("/fw/next.hex"));
    EXPECT_FALSE(DefFileChk().isChecked());
    EXPECT_EQ(SettingsStore().GetDefaultFile(), "/fw/next.hex");
}

INSTANTIATE_TEST_SUITE_P(MainWindow, BlockedSetAsDefault,
                         ::testing::ValuesIn(AllStoreWriteFailures()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// WhenModal is armed before the click because Browse runs the dialog modally. The zero-delay timer
// then fires inside the dialog's own event loop.
TEST_F(MainWindowTest, BrowseStartsInTheNamesFolderAndTakesTheChosenFile) {
    StoreSettings(ComSettings());
    Start({SampleApp()});
    const QString Examples = QFileInfo(SampleApp()).absolutePath();

    QString StartFolder;
    QStringList Filters;
    WhenModal([&](QWidget& Dialog) {
        // A reference dynamic_cast throws std::bad_cast if the modal widget is not a file dialog,
        // so a wrong dialog fails the test.
        auto& Chooser = dynamic_cast<QFileDialog&>(Dialog);
        StartFolder = Chooser.directory().absolutePath();
        Filters = Chooser.nameFilters();
        Chooser.selectFile(Examples + "/preload.h86");
        // The chooser's own accept checks the selection, as a click on Open does.
        QMetaObject::invokeMethod(&Chooser, "accept");
    });
    Button("Browse").click();

    // The chooser opens in the folder of the name in the field, not in the working folder.
    EXPECT_EQ(StartFolder, Examples);
    EXPECT_EQ(Filters, QStringList({"Orvex firmware files (*.hex *.h86)", "All Files (*)"}));
    EXPECT_EQ(FileName().text(), Examples + "/preload.h86");
    EXPECT_EQ(Status(), QStringLiteral("Ready to open serial COM"));

    // Rejecting the chooser leaves the field as it was.
    WhenModal([](QWidget& Dialog) { dynamic_cast<QFileDialog&>(Dialog).reject(); });
    Button("Browse").click();
    EXPECT_EQ(FileName().text(), Examples + "/preload.h86");
}

} // namespace

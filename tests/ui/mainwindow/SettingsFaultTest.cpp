// A value of the wrong type in the settings file when the program starts: the program still
// starts, names the value, and the user can store a good value in its place.
#include "settings/SettingsStore.h"
#include "settings/UserSettings.h"
#include "tests/support/StoreFiles.h"
#include "tests/ui/mainwindow/MainWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace {

struct WrongType {
    const char* Name;
    const char* Value;
    QStringList ErrorsAtStart;
    bool LinkFault; // the link cannot be built without the value
};

void PrintTo(const WrongType& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class WrongTypeAtStart : public MainWindowTest, public ::testing::WithParamInterface<WrongType> {};

TEST_P(WrongTypeAtStart, IsNamedAndCanBeRepaired) {
    const QString Value = QString::fromLatin1(GetParam().Value);
    StoreSettings(ComSettings());
    OpenUserSettings()->setValue(Value, QStringList{"1", "2"});

    Start({SampleApp()});
    EXPECT_EQ(Errors.Texts, GetParam().ErrorsAtStart);
    EXPECT_EQ(Status() == QStringLiteral("Com port or USB port fault"), GetParam().LinkFault)
        << Status().toStdString();

    // Set as default stores the default file; OK of the Properties dialog the other five.
    Errors.Texts.clear();
    if (Value == QStringLiteral("Default File")) {
        DefFileChk().click();
        EXPECT_EQ(SettingsStore().GetDefaultFile(), SampleApp().toStdString());
    } else {
        WhenModal(
            [](QWidget& Dialog) { Child<QPushButton>(Dialog, "PropertiesControlOk").click(); });
        Action("Properties1").trigger();
    }
    EXPECT_NO_THROW(ReadStored(SettingsStore()));
    EXPECT_TRUE(Errors.Texts.isEmpty()) << Errors.Texts.join('\n').toStdString();
    EXPECT_NE(Status(), QStringLiteral("Com port or USB port fault"));
}

QStringList Twice(const QString& Text) {
    return {Text, Text};
}

// The Properties dialog reads five values when it is built, the main window the link's four
// and the default file when it is first shown.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, WrongTypeAtStart,
    ::testing::Values(
        WrongType{"ComPort", "COM Port", Twice("Invalid data type for 'COM Port'"), true},
        WrongType{"BaudRate", "Baud Rate", Twice("Invalid data type for 'Baud Rate'"), true},
        WrongType{"BaudRateUSB", "Baud Rate USB", Twice("Invalid data type for 'Baud Rate USB'"),
                  true},
        WrongType{"DetectUSB", "Detect USB", Twice("Invalid data type for 'Detect USB'"), true},
        WrongType{"Reset", "Reset", {"Invalid data type for 'Reset'"}, false},
        WrongType{"DefaultFile", "Default File", {"Invalid data type for 'Default File'"}, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

/*
 * Tests the Properties dialog against the real settings store that the StoreTest fixture provides.
 * Shown captures three combo box indices and two check boxes, so one comparison covers every
 * control. Cases cover loading stored values, including values outside the lists, OK, Enter, and
 * three ways of closing without OK. Each store write failure kind from AllStoreWriteFailures is
 * also tested, as is the designed layout. Errors records the error texts the dialog shows, so
 * tests can compare them.
 */
#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"
#include "tests/support/StoreWriteFailure.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/settings/TProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The Properties dialog over the real settings store.

namespace {

// Fields hold combo box indices, not stored values; -1 means no item is selected.
struct Shown {
    int ComPort;
    int BaudRate;
    int BaudRateUSB;
    bool DetectUSB;
    bool Reset;

    bool operator==(const Shown&) const = default;
};

// Prints the values with their control names, so a mismatch shows which control differs.
void PrintTo(const Shown& S, std::ostream* Out) {
    *Out << "{ComPortCh " << S.ComPort << ", BaudRateCh " << S.BaudRate << ", BaudRateUSBCh "
         << S.BaudRateUSB << ", DetectUSBCb " << S.DetectUSB << ", ResetApp " << S.Reset << "}";
}

Shown ShownBy(const TProperties& Dialog) {
    return {Child<QComboBox>(Dialog, "ComPortCh").currentIndex(),
            Child<QComboBox>(Dialog, "BaudRateCh").currentIndex(),
            Child<QComboBox>(Dialog, "BaudRateUSBCh").currentIndex(),
            Child<QCheckBox>(Dialog, "DetectUSBCb").isChecked(),
            Child<QCheckBox>(Dialog, "ResetApp").isChecked()};
}

class PropertiesDialog : public StoreTest {
protected:
    RecordedErrors Errors;
};

struct LoadCase {
    const char* Name;
    std::function<void(SettingsStore&)> Stored;
    Shown Expected;
};

void PrintTo(const LoadCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class LoadedControls : public PropertiesDialog, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadedControls, ShowTheStoredValues) {
    // The store is written before the dialog is built, because the dialog reads the values when it
    // is built.
    GetParam().Stored(Store);
    const TProperties Dialog;
    EXPECT_EQ(ShownBy(Dialog), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, LoadedControls,
    ::testing::Values(
        LoadCase{"Defaults", [](SettingsStore&) {}, {0, 1, 4, true, false}},
        LoadCase{"Stored",
                 [](SettingsStore& S) {
                     // Port 20 shows as index 19 because the port list starts at COM1; rate
                     // indices are used unchanged.
                     S.StoreAll({20, 0, 1, false, true});
                 },
                 {19, 0, 1, false, true}},
        LoadCase{
            "RateOutsideList", [](SettingsStore& S) { S.SetBaudRate(9); }, {0, -1, 4, true, false}},
        LoadCase{"NegativeUsbRate",
                 [](SettingsStore& S) { S.SetBaudRateUSB(-1); },
                 {0, 1, -1, true, false}},
        LoadCase{
            "PortOutsideList", [](SettingsStore& S) { S.SetComPort(25); }, {-1, 1, 4, true, false}},
        LoadCase{"PortZero", [](SettingsStore& S) { S.SetComPort(0); }, {-1, 1, 4, true, false}}),
    [](const ::testing::TestParamInfo<LoadCase>& Info) { return std::string(Info.param.Name); });

TEST_F(PropertiesDialog, OkStoresAllFiveValuesAndAcceptsEvenUnchangedOnes) {
    TProperties Dialog;
    Dialog.show();
    // Index 6 is stored as port 7; the untouched defaults are stored as well.
    Child<QComboBox>(Dialog, "ComPortCh").setCurrentIndex(6);
    Child<QPushButton>(Dialog, "PropertiesControlOk").click();

    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(ReadStored(Store).Values, (SettingsValues{7, 1, 4, true, false}));
    // OK must actually write the file, not only keep the values in memory.
    EXPECT_FALSE(ReadStoreText().empty());
}

// With no selection, port index -1 plus one stores 0, and the rate index is stored as -1.
TEST_F(PropertiesDialog, OkWithoutSelectionStoresZeroPortAndMinusOneRate) {
    Store.SetComPort(25);
    Store.SetBaudRate(9);
    TProperties Dialog;
    Child<QPushButton>(Dialog, "PropertiesControlOk").click();
    EXPECT_EQ(Store.GetComPort(), 0);
    EXPECT_EQ(Store.GetBaudRate(), -1);
}

struct CloseCase {
    const char* Name;
    std::function<void(TProperties&)> Close;
};

void PrintTo(const CloseCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ClosedWithoutOk : public PropertiesDialog, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosedWithoutOk, StoresNothingAndKeepsTheUsersChoices) {
    Store.StoreAll({2, 2, 2, true, false});
    TProperties Dialog;
    // A zero-time single shot runs inside exec's modal loop, so the changes and the close happen
    // while the dialog is open.
    QTimer::singleShot(0, [&Dialog] {
        Child<QComboBox>(Dialog, "BaudRateCh").setCurrentIndex(4);
        Child<QCheckBox>(Dialog, "ResetApp").setChecked(true);
        GetParam().Close(Dialog);
    });
    EXPECT_EQ(Dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(ReadStored(Store).Values, (SettingsValues{2, 2, 2, true, false}));

    // Shown again, it continues from the user's choices; OK then stores them.
    QTimer::singleShot(0, [&Dialog] {
        // Port index 1 comes from stored port 2; rate 4 and Reset on are the user's earlier
        // choices.
        EXPECT_EQ(ShownBy(Dialog), (Shown{1, 4, 2, true, true}));
        Child<QPushButton>(Dialog, "PropertiesControlOk").click();
    });
    EXPECT_EQ(Dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(ReadStored(Store).Values, (SettingsValues{2, 4, 2, true, true}));
}

INSTANTIATE_TEST_SUITE_P(
    Properties, ClosedWithoutOk,
    ::testing::Values(
        CloseCase{"Cancel",
                  [](TProperties& D) { Child<QPushButton>(D, "PropertiesControlCansel").click(); }},
        CloseCase{"Escape", [](TProperties& D) { QTest::keyClick(&D, Qt::Key_Escape); }},
        CloseCase{"CloseBox", [](TProperties& D) { D.close(); }}),
    [](const ::testing::TestParamInfo<CloseCase>& Info) { return std::string(Info.param.Name); });

TEST_F(PropertiesDialog, EnterIsOk) {
    TProperties Dialog;
    QTimer::singleShot(0, [&Dialog] {
        Child<QCheckBox>(Dialog, "ResetApp").setChecked(true);
        QTest::keyClick(&Dialog, Qt::Key_Return);
    });
    EXPECT_EQ(Dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(Store.GetReset());
}

class BlockedOk : public PropertiesDialog,
                  public ::testing::WithParamInterface<StoreWriteFailure> {};

// The failure is shown naming the value, nothing stored is lost, and the dialog stays open with
// the user's choices, so that OK can be tried again once the store can be written.
TEST_P(BlockedOk, IsShownKeepsTheStoreAndTheDialogOpen) {
    Store.StoreAll({3, 2, 1, false, true});
    MapComPort(3, "/dev/ttyUSB0");
    TProperties Dialog;
    Dialog.show();
    Child<QComboBox>(Dialog, "ComPortCh").setCurrentIndex(6);
    StoredSettings Before;
    {
        // The failure lasts only while Failing is in scope; after the block the store can be
        // written again.
        const auto Failing = GetParam().Start();
        // Read inside the scope, so reading works while writing fails.
        Before = ReadStored(Store);
        const std::string FileBefore = ReadStoreText();
        Child<QPushButton>(Dialog, "PropertiesControlOk").click();
        EXPECT_EQ(ReadStoreText(), FileBefore);
    }
    // Only one error is shown, naming the COM Port value.
    EXPECT_EQ(Errors.Texts, QStringList{"Failed to set data for 'COM Port'"});
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_NE(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadStored(Store), Before);

    // Retried after the failure ends, OK succeeds and stores port 7 from index 6.
    Child<QPushButton>(Dialog, "PropertiesControlOk").click();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Store.GetComPort(), 7);
}

INSTANTIATE_TEST_SUITE_P(Properties, BlockedOk, ::testing::ValuesIn(AllStoreWriteFailures()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(PropertiesDialog, HasItsTwoTabsAndListsTheDesignedItems) {
    const TProperties Dialog;
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(Dialog.size(), QSize(286, 269));
    const auto& Tabs = Child<QTabWidget>(Dialog, "PropertiesControlDialog");
    ASSERT_EQ(Tabs.count(), 2);
    EXPECT_EQ(Tabs.tabText(0), QStringLiteral("COM Port"));
    EXPECT_EQ(Tabs.tabText(1), QStringLiteral("Setup"));
    EXPECT_EQ(Tabs.currentIndex(), 0);
    const auto& Ports = Child<QComboBox>(Dialog, "ComPortCh");
    // Twenty ports, COM1 to COM20, with nine visible at a time.
    ASSERT_EQ(Ports.count(), 20);
    EXPECT_EQ(Ports.itemText(19), QStringLiteral("COM20"));
    EXPECT_EQ(Ports.maxVisibleItems(), 9);
    // Both rate boxes list the same five rates, so the default indices 1 and 4 mean 19200 and
    // 115200.
    for (const char* Rates : {"BaudRateCh", "BaudRateUSBCh"}) {
        const auto& Box = Child<QComboBox>(Dialog, Rates);
        QStringList Items;
        for (int I = 0; I < Box.count(); ++I)
            Items << Box.itemText(I);
        EXPECT_EQ(Items, QStringList({"9600", "19200", "38400", "57600", "115200"})) << Rates;
    }
}

} // namespace

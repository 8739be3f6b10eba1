// A settings file left damaged, by a crash in the middle of a save or by something else that
// wrote it: every value that can still be read is read, and storing one value keeps the others.
#include "settings/SettingsError.h"
#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class DamagedStore : public ::testing::Test {
protected:
    void SetUp() override { RemoveStore(); }
    void TearDown() override { RemoveStore(); }

    SettingsStore store;
};

struct DamageCase {
    const char* Name;
    std::string FileText;
    StoredSettings Expected;
};

void PrintTo(const DamageCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class DamagedFile : public DamagedStore, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFile, KeepsWhatCanBeReadWhenAValueIsStored) {
    WriteStoreText(GetParam().FileText);
    EXPECT_EQ(ReadStored(store), GetParam().Expected);

    store.SetBaudRateUSB(2);
    StoredSettings expected = GetParam().Expected;
    expected.Values.BaudRateUSB = 2;
    EXPECT_EQ(ReadStored(store), expected);
    EXPECT_EQ(ReadStored(SettingsStore()), expected);
}

const std::string Whole = "[General]\nCOM%20Port=3\nReset=1\nDefault%20File=/srv/fw/panel.h86\n";

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, DamagedFile,
    ::testing::Values(
        DamageCase{"Empty", "", {}},
        DamageCase{"Whole", Whole, {{3, 1, 4, true, true}, "/srv/fw/panel.h86"}},
        DamageCase{"CutInsideTheLastValue",
                   Whole.substr(0, Whole.size() - 6),
                   {{3, 1, 4, true, true}, "/srv/fw/pane"}},
        DamageCase{"CutInsideTheLastName",
                   "[General]\nCOM%20Port=3\nReset=1\nDefault%20Fi",
                   {{3, 1, 4, true, true}, ""}},
        DamageCase{"CutInsideAnEscape",
                   "[General]\nCOM%20Port=3\nDefault%2",
                   {{3, 1, 4, true, false}, ""}},
        DamageCase{"CutInsideAGroupName",
                   "[General]\nCOM%20Port=3\nReset=1\n\n[Por",
                   {{3, 1, 4, true, true}, ""}},
        DamageCase{"CutBeforeALineEnd", "[General]\nCOM%20Port=3\r", {{3, 1, 4, true, false}, ""}},
        DamageCase{"JunkBeforeTheValues",
                   std::string("\0\x01\xff\xfe junk\n", 10) + Whole,
                   {{3, 1, 4, true, true}, "/srv/fw/panel.h86"}},
        DamageCase{"NulInsideAValue",
                   std::string("[General]\nCOM%20Port=3\0\nReset=1\n", 33),
                   {{3, 1, 4, true, true}, ""}}),
    [](const auto& Case) { return std::string(Case.param.Name); });

// Any byte anywhere: each value reads as something or fails naming itself, and a value stored
// afterwards is read back from a file that is whole again.
TEST_F(DamagedStore, BinaryFileNeverTakesMoreThanTheValueItSpoils) {
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 167 + i / 256) & 0xFF);
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"COM Port", [&] { store.GetComPort(); }},
        {"Baud Rate", [&] { store.GetBaudRate(); }},
        {"Baud Rate USB", [&] { store.GetBaudRateUSB(); }},
        {"Detect USB", [&] { store.GetDetectUSB(); }},
        {"Reset", [&] { store.GetReset(); }},
        {"Default File", [&] { store.GetDefaultFile(); }},
    };
    for (const std::string& text :
         {bytes, "[General]\n" + bytes, bytes + "\n[General]\nReset=1\n"}) {
        WriteStoreText(text);
        for (const auto& [name, read] : reads) {
            try {
                read();
            } catch (const SettingsError& e) {
                EXPECT_EQ(e.what(), std::string("Invalid data type for '") + name + "'");
            }
        }
        store.SetComPort(5);
        EXPECT_EQ(store.GetComPort(), 5);
        EXPECT_EQ(SettingsStore().GetComPort(), 5);
    }
}

} // namespace

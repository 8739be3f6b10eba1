// A settings file left damaged, by a crash in the middle of a save or by something else that
// wrote it: every value that can still be read is read, and storing one value keeps the others.
#include "settings/SettingsError.h"
#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Shares StoreTest's Store member and its file helpers under the name used by the damage tests
// below.
class DamagedStore : public StoreTest {};

// One damaged file, given as the raw text written to the store file, with the settings expected to
// be read from it.
struct DamageCase {
    const char* Name;
    std::string FileText;
    StoredSettings Expected;
};

// gtest prints a case by its name alone, so the raw bytes, which include NUL and other unprintable
// characters, never reach the output.
void PrintTo(const DamageCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class DamagedFile : public DamagedStore, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFile, KeepsWhatCanBeReadWhenAValueIsStored) {
    WriteStoreText(GetParam().FileText);
    EXPECT_EQ(ReadStored(Store), GetParam().Expected);

    // After one value is stored, this instance and a fresh SettingsStore must both read everything
    // else exactly as it was read from the damaged file. So a save must keep every value that
    // could be read and lose nothing more.
    Store.SetBaudRateUSB(2);
    StoredSettings Expected = GetParam().Expected;
    Expected.Values.BaudRateUSB = 2;
    EXPECT_EQ(ReadStored(Store), Expected);
    EXPECT_EQ(ReadStored(SettingsStore()), Expected);
}

const std::string Whole = "[General]\nCOM%20Port=3\nReset=1\nDefault%20File=/srv/fw/panel.h86\n";

// Unset values fall back to the defaults 1, 4 and true. For example, cutting the last six bytes of
// Whole removes "l.h86\n" and leaves "/srv/fw/pane". A cut inside a key, or at "Default%2", drops
// that whole entry, so Reset stays false where its line never came.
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
    std::string Bytes;
    for (int I = 0; I < 4096; ++I)
        Bytes += static_cast<char>((I * 167 + I / 256) & 0xFF);
    // Each read is paired with the name its error must carry, so any failure is checked to name
    // the value that failed.
    const std::vector<std::pair<const char*, std::function<void()>>> Reads = {
        {"COM Port", [&] { Store.GetComPort(); }},
        {"Baud Rate", [&] { Store.GetBaudRate(); }},
        {"Baud Rate USB", [&] { Store.GetBaudRateUSB(); }},
        {"Detect USB", [&] { Store.GetDetectUSB(); }},
        {"Reset", [&] { Store.GetReset(); }},
        {"Default File", [&] { Store.GetDefaultFile(); }},
    };
    // The garbage is tried alone, after a [General] header, and ahead of a valid Reset entry.
    for (const std::string& Text :
         {Bytes, "[General]\n" + Bytes, Bytes + "\n[General]\nReset=1\n"}) {
        WriteStoreText(Text);
        // A read may succeed with any value. Only a thrown SettingsError is checked, and only for
        // naming its own value.
        for (const auto& [name, read] : Reads) {
            try {
                read();
            } catch (const SettingsError& E) {
                EXPECT_EQ(E.what(), std::string("Invalid data type for '") + name + "'");
            }
        }
        // Storing must still work on top of any garbage, and a fresh instance must read the value
        // back from the rewritten file.
        Store.SetComPort(5);
        EXPECT_EQ(Store.GetComPort(), 5);
        EXPECT_EQ(SettingsStore().GetComPort(), 5);
    }
}

} // namespace

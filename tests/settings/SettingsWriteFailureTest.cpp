#include "settings/SettingsError.h"
#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"
#include "tests/support/WriteBlocks.h"

#include <QFileInfo>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

class SettingsWriteTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveStore(); }
    void TearDown() override { RemoveStore(); }

    SettingsStore store;
};

void ExpectWriteFailure(const std::function<void()>& Write, const std::string& Message) {
    try {
        Write();
        ADD_FAILURE() << "the write succeeded: " << Message;
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.what(), Message);
    }
}

class BlockedWrites : public SettingsWriteTest, public ::testing::WithParamInterface<WriteBlock> {};

TEST_P(BlockedWrites, FailAndLeaveStoredValues) {
    store.StoreAll({3, 2, 1, false, true});
    store.SetDefaultFile("/before.hex");
    auto block = GetParam().Start();
    const StoredSettings before = ReadStored(store);
    const std::string fileBefore = ReadStoreText();

    const SettingsValues& v = before.Values;
    ExpectWriteFailure([&] { store.SetComPort(v.ComPort + 1); },
                       "Failed to set data for 'COM Port'");
    ExpectWriteFailure([&] { store.SetBaudRate(v.BaudRate + 1); },
                       "Failed to set data for 'Baud Rate'");
    ExpectWriteFailure([&] { store.SetBaudRateUSB(v.BaudRateUSB + 1); },
                       "Failed to set data for 'Baud Rate USB'");
    ExpectWriteFailure([&] { store.SetDetectUSB(!v.DetectUSB); },
                       "Failed to set data for 'Detect USB'");
    ExpectWriteFailure([&] { store.SetReset(!v.Reset); }, "Failed to set data for 'Reset'");
    ExpectWriteFailure([&] { store.SetDefaultFile("/failed.hex"); },
                       "Failed to set data for 'Default File'");
    ExpectWriteFailure([&] { store.StoreAll({}); }, "Failed to set data for 'COM Port'");

    // A value that was not stored must not be read, neither now nor once writing works again.
    EXPECT_EQ(ReadStored(store), before);
    EXPECT_EQ(ReadStoreText(), fileBefore);
    block.reset();
    EXPECT_EQ(ReadStored(store), before);

    // Nor may the next successful write store it after all.
    store.SetDefaultFile("/after.hex");
    StoredSettings after = before;
    after.DefaultFile = "/after.hex";
    EXPECT_EQ(ReadStored(store), after);
    EXPECT_EQ(ReadStoreText().find("failed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, BlockedWrites, ::testing::ValuesIn(AllWriteBlocks()),
                         [](const auto& Case) { return std::string(Case.param.Name); });

// Qt reports a damaged file when opening it, and keeps that report through the save; neither may
// decide how the save is reported.
TEST_F(SettingsWriteTest, DamagedFileDoesNotHideHowTheSaveWent) {
    const std::string damaged = "[General]\nReset=1\n[Ports\nCOM1=/dev/ttyUSB0\n";
    WriteStoreText(damaged);
    store.SetComPort(4);
    EXPECT_EQ(store.GetComPort(), 4);
    EXPECT_TRUE(store.GetReset());

    WriteStoreText(damaged);
    {
        const FileSizeLimit full(0);
        ExpectWriteFailure([&] { store.SetComPort(5); }, "Failed to set data for 'COM Port'");
    }
    EXPECT_EQ(store.GetComPort(), 1);
}

// Every value stored makes the file longer, so a limit of the file's size after the first k
// writes lets exactly those through and fails the next one.
TEST_F(SettingsWriteTest, StoreAllWritesInDialogOrderAndStopsAtFirstFailure) {
    struct Step {
        const char* Name;
        std::function<void(SettingsStore&)> Store; // stores this step's value of next
        std::function<void(SettingsValues&)> Take; // copies this step's value from next
    };
    const SettingsValues next{7, 3, 0, false, true};
    const std::array<Step, 5> order{{
        {"COM Port", [&](SettingsStore& s) { s.SetComPort(next.ComPort); },
         [&](SettingsValues& v) { v.ComPort = next.ComPort; }},
        {"Baud Rate", [&](SettingsStore& s) { s.SetBaudRate(next.BaudRate); },
         [&](SettingsValues& v) { v.BaudRate = next.BaudRate; }},
        {"Reset", [&](SettingsStore& s) { s.SetReset(next.Reset); },
         [&](SettingsValues& v) { v.Reset = next.Reset; }},
        {"Baud Rate USB", [&](SettingsStore& s) { s.SetBaudRateUSB(next.BaudRateUSB); },
         [&](SettingsValues& v) { v.BaudRateUSB = next.BaudRateUSB; }},
        {"Detect USB", [&](SettingsStore& s) { s.SetDetectUSB(next.DetectUSB); },
         [&](SettingsValues& v) { v.DetectUSB = next.DetectUSB; }},
    }};
    // A long default file keeps the lock file that Qt writes beside the store below every limit.
    const std::string padding(400, 'x');
    const auto startOver = [&] {
        RemoveStore();
        store.SetDefaultFile(padding);
    };
    const auto fileSize = [] {
        return static_cast<std::uint64_t>(QFileInfo(StoreFilePath()).size());
    };

    // The file's size before each step, storing the values one by one in the expected order.
    std::array<std::uint64_t, 5> sizeBefore{};
    startOver();
    for (std::size_t k = 0; k < order.size(); ++k) {
        sizeBefore[k] = fileSize();
        order[k].Store(store);
    }

    for (std::size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(order[k].Name);
        startOver();
        {
            const FileSizeLimit limit(sizeBefore[k]);
            ExpectWriteFailure([&] { store.StoreAll(next); },
                               std::string("Failed to set data for '") + order[k].Name + "'");
        }
        SettingsValues expected;
        for (std::size_t i = 0; i < k; ++i)
            order[i].Take(expected);
        EXPECT_EQ(ReadStored(store), (StoredSettings{expected, padding}));
    }

    startOver();
    store.StoreAll(next);
    EXPECT_EQ(ReadStored(store), (StoredSettings{next, padding}));
}

// Whichever byte the disk fills up at, the save is reported as failed and the file keeps what it
// held, the link's [Ports] group included.
TEST_F(SettingsWriteTest, SaveCutOffByFullDiskIsReportedAndPutRight) {
    // The first entry keeps the file longer than the lock file that Qt writes beside it, which
    // must still fit; the short ones at the end give line ends for the disk to fill up at.
    const std::string before = "[General]\nCOM%20Port=3\n\n[Ports]\nCOM1=/dev/serial/by-id/" +
                               std::string(200, 'x') +
                               "\nCOM2=/dev/a\nCOM3=/dev/b\nCOM4=/dev/c\nCOM5=/dev/d\n";
    const std::string path = "/srv/firmware/panel.h86";
    WriteStoreText(before);
    store.SetDefaultFile(path);
    const std::size_t whole = ReadStoreText().size();

    for (std::size_t limit = before.size(); limit < whole; ++limit) {
        SCOPED_TRACE(limit);
        WriteStoreText(before);
        {
            const FileSizeLimit full(limit);
            ExpectWriteFailure([&] { store.SetDefaultFile(path); },
                               "Failed to set data for 'Default File'");
        }
        EXPECT_EQ(ReadStoreText(), before);
        EXPECT_EQ(store.GetDefaultFile(), "");
    }
}

} // namespace

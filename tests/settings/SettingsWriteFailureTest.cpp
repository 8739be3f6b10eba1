#include "settings/SettingsError.h"
#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"
#include "tests/support/StoreWriteFailure.h"

#include <QFileInfo>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

class SettingsWriteTest : public StoreTest {};

void ExpectWriteFailure(const std::function<void()>& Write, const std::string& Message) {
    try {
        Write();
        ADD_FAILURE() << "the write succeeded: " << Message;
    } catch (const SettingsError& E) {
        EXPECT_EQ(E.what(), Message);
    }
}

class BlockedWrites : public SettingsWriteTest,
                      public ::testing::WithParamInterface<StoreWriteFailure> {};

TEST_P(BlockedWrites, FailAndLeaveStoredValues) {
    Store.StoreAll({3, 2, 1, false, true});
    Store.SetDefaultFile("/before.hex");
    auto Failing = GetParam().Start();
    const StoredSettings Before = ReadStored(Store);
    const std::string FileBefore = ReadStoreText();

    const SettingsValues& V = Before.Values;
    ExpectWriteFailure([&] { Store.SetComPort(V.ComPort + 1); },
                       "Failed to set data for 'COM Port'");
    ExpectWriteFailure([&] { Store.SetBaudRate(V.BaudRate + 1); },
                       "Failed to set data for 'Baud Rate'");
    ExpectWriteFailure([&] { Store.SetBaudRateUSB(V.BaudRateUSB + 1); },
                       "Failed to set data for 'Baud Rate USB'");
    ExpectWriteFailure([&] { Store.SetDetectUSB(!V.DetectUSB); },
                       "Failed to set data for 'Detect USB'");
    ExpectWriteFailure([&] { Store.SetReset(!V.Reset); }, "Failed to set data for 'Reset'");
    ExpectWriteFailure([&] { Store.SetDefaultFile("/failed.hex"); },
                       "Failed to set data for 'Default File'");
    ExpectWriteFailure([&] { Store.StoreAll({}); }, "Failed to set data for 'COM Port'");

    // A value that was not stored must not be read, neither now nor once writing works again.
    EXPECT_EQ(ReadStored(Store), Before);
    EXPECT_EQ(ReadStoreText(), FileBefore);
    Failing.reset();
    EXPECT_EQ(ReadStored(Store), Before);

    // Nor may the next successful write store it after all.
    Store.SetDefaultFile("/after.hex");
    StoredSettings After = Before;
    After.DefaultFile = "/after.hex";
    EXPECT_EQ(ReadStored(Store), After);
    EXPECT_EQ(ReadStoreText().find("failed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, BlockedWrites, ::testing::ValuesIn(AllStoreWriteFailures()),
                         [](const auto& Case) { return std::string(Case.param.Name); });

// Qt reports a damaged file when opening it, and keeps that report through the save; neither may
// decide how the save is reported.
TEST_F(SettingsWriteTest, DamagedFileDoesNotHideHowTheSaveWent) {
    const std::string Damaged = "[General]\nReset=1\n[Ports\nCOM1=/dev/ttyUSB0\n";
    WriteStoreText(Damaged);
    Store.SetComPort(4);
    EXPECT_EQ(Store.GetComPort(), 4);
    EXPECT_TRUE(Store.GetReset());

    WriteStoreText(Damaged);
    {
        const FileSizeLimit Full(0);
        ExpectWriteFailure([&] { Store.SetComPort(5); }, "Failed to set data for 'COM Port'");
    }
    EXPECT_EQ(Store.GetComPort(), 1);
}

// Every value stored makes the file longer, so a limit of the file's size after the first k
// writes lets exactly those through and fails the next one.
TEST_F(SettingsWriteTest, StoreAllWritesInDialogOrderAndStopsAtFirstFailure) {
    struct Step {
        const char* Name;
        std::function<void(SettingsStore&)> Store; // stores this step's value of next
        std::function<void(SettingsValues&)> Take; // copies this step's value from next
    };
    const SettingsValues Next{7, 3, 0, false, true};
    const std::array<Step, 5> Order{{
        {"COM Port", [&](SettingsStore& S) { S.SetComPort(Next.ComPort); },
         [&](SettingsValues& V) { V.ComPort = Next.ComPort; }},
        {"Baud Rate", [&](SettingsStore& S) { S.SetBaudRate(Next.BaudRate); },
         [&](SettingsValues& V) { V.BaudRate = Next.BaudRate; }},
        {"Reset", [&](SettingsStore& S) { S.SetReset(Next.Reset); },
         [&](SettingsValues& V) { V.Reset = Next.Reset; }},
        {"Baud Rate USB", [&](SettingsStore& S) { S.SetBaudRateUSB(Next.BaudRateUSB); },
         [&](SettingsValues& V) { V.BaudRateUSB = Next.BaudRateUSB; }},
        {"Detect USB", [&](SettingsStore& S) { S.SetDetectUSB(Next.DetectUSB); },
         [&](SettingsValues& V) { V.DetectUSB = Next.DetectUSB; }},
    }};
    // A long default file keeps the lock file that Qt writes beside the store below every limit.
    const std::string Padding(400, 'x');
    const auto StartOver = [&] {
        RemoveStore();
        Store.SetDefaultFile(Padding);
    };
    const auto FileSize = [] {
        return static_cast<std::uint64_t>(QFileInfo(StoreFilePath()).size());
    };

    // The file's size before each step, storing the values one by one in the expected order.
    std::array<std::uint64_t, 5> SizeBefore{};
    StartOver();
    for (std::size_t K = 0; K < Order.size(); ++K) {
        SizeBefore[K] = FileSize();
        Order[K].Store(Store);
    }

    for (std::size_t K = 0; K < Order.size(); ++K) {
        SCOPED_TRACE(Order[K].Name);
        StartOver();
        {
            const FileSizeLimit Limit(SizeBefore[K]);
            ExpectWriteFailure([&] { Store.StoreAll(Next); },
                               std::string("Failed to set data for '") + Order[K].Name + "'");
        }
        SettingsValues Expected;
        for (std::size_t I = 0; I < K; ++I)
            Order[I].Take(Expected);
        EXPECT_EQ(ReadStored(Store), (StoredSettings{Expected, Padding}));
    }

    StartOver();
    Store.StoreAll(Next);
    EXPECT_EQ(ReadStored(Store), (StoredSettings{Next, Padding}));
}

// Whichever byte the disk fills up at, the save is reported as failed and the file keeps what it
// held, the link's [Ports] group included.
TEST_F(SettingsWriteTest, SaveCutOffByFullDiskIsReportedAndPutRight) {
    // The first entry keeps the file longer than the lock file that Qt writes beside it, which
    // must still fit; the short ones at the end give line ends for the disk to fill up at.
    const std::string Before = "[General]\nCOM%20Port=3\n\n[Ports]\nCOM1=/dev/serial/by-id/" +
                               std::string(200, 'x') +
                               "\nCOM2=/dev/a\nCOM3=/dev/b\nCOM4=/dev/c\nCOM5=/dev/d\n";
    const std::string Path = "/srv/firmware/panel.h86";
    WriteStoreText(Before);
    Store.SetDefaultFile(Path);
    const std::size_t Whole = ReadStoreText().size();

    for (std::size_t Limit = Before.size(); Limit < Whole; ++Limit) {
        SCOPED_TRACE(Limit);
        WriteStoreText(Before);
        {
            const FileSizeLimit Full(Limit);
            ExpectWriteFailure([&] { Store.SetDefaultFile(Path); },
                               "Failed to set data for 'Default File'");
        }
        EXPECT_EQ(ReadStoreText(), Before);
        EXPECT_EQ(Store.GetDefaultFile(), "");
    }
}

} // namespace

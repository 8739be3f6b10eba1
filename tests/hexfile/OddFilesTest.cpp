// Files that are not what the reader expects: other kinds of file, names the system refuses,
// and files that change while they are read.
#include "hexfile/IntelHexParser.h"
#include "tests/hexfile/HexTestSupport.h"
#include "tests/support/HexText.h"
#include "tests/support/OddPaths.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Something other than a regular file where the file is named: refused at once, before a byte
// is read, so that no FIFO or device can hold the download.
class NotAFile : public testing::TestWithParam<OddFile> {};

TEST_P(NotAFile, IsRefusedBeforeAnythingIsRead) {
    const TempFolder Folder;
    const std::string Path = GetParam().Make(Folder);
    const auto Error = LoadError(Path);
    ASSERT_TRUE(Error) << "accepted";
    EXPECT_EQ(Error->Code, 11);
    EXPECT_EQ(Error->Message, "Can't open file " + Path);
    EXPECT_EQ(Error->Line, 0);
    EXPECT_EQ(Error->Reason, GetParam().Reason);
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, NotAFile, testing::ValuesIn(OddFiles()),
                         [](const auto& Case) { return std::string(Case.param.Name); });

TEST(LoadFromFile, LinkToARegularFileIsRead) {
    const TempFolder Folder;
    const std::string Target = Folder.Write("real.hex", HexFile({DataRecord(0, {7}), EndRecord}));
    EXPECT_FALSE(LoadError(MakeLink(Folder.Path("app.hex"), Target)));
}

// A file of Count records of 16 bytes, well beyond the reader's first read of 64 KiB, so that a
// change made when the first record arrives meets a file still being read. Line i (from 1) is
// record i - 1; each line is 44 bytes.
constexpr int Count = 4000;
constexpr std::uintmax_t LineBytes = 44;

std::string Lines(int From, int To) {
    std::string Text;
    for (int I = From; I < To; ++I)
        Text +=
            DataRecord(static_cast<unsigned>(I) * 16, Counting(16, static_cast<std::uint8_t>(I))) +
            "\n";
    return Text;
}

struct ChangeCase {
    const char* Name;
    int LinesAtStart; // of Count; the end-of-file record follows only a whole file
    std::function<void(const std::string& Path)> Change;
    int Records;     // handed over before the read ended
    int RefusedLine; // 0: the file was accepted
    std::string Reason;
};

void PrintTo(const ChangeCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

void Append(const std::string& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary | std::ios::app) << Text;
}

const ChangeCase ChangeCases[] = {
    // The open file stays readable as it was.
    {"Vanishes", Count, [](const std::string& P) { std::filesystem::remove(P); }, Count, 0, ""},
    {"IsReplaced", Count,
     [](const std::string& P) {
         std::ofstream(P + ".new") << "not Intel HEX\n";
         std::filesystem::rename(P + ".new", P);
     },
     Count, 0, ""},
    // What was written by the time the reader gets there is read, and nothing is waited for.
    {"GrowsToItsEnd", 3000,
     [](const std::string& P) { Append(P, Lines(3000, Count) + EndRecord + "\n"); }, Count, 0, ""},
    {"IsCutShort", Count,
     [](const std::string& P) { std::filesystem::resize_file(P, 2500 * LineBytes); }, 2500, 2501,
     "no end-of-file record"},
    {"IsCutInsideALine", Count,
     [](const std::string& P) { std::filesystem::resize_file(P, 2500 * LineBytes + 20); }, 2500,
     2501, "line has 20 characters, expected 43 for 16 data bytes"},
};

class ChangedWhileRead : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedWhileRead, ReadsWhatIsThereWithoutWaiting) {
    const ChangeCase& Case = GetParam();
    const TempFolder Folder;
    const std::string AppPath =
        Folder.Write("app.hex", Lines(0, Case.LinesAtStart) +
                                    (Case.LinesAtStart == Count ? EndRecord + "\n" : ""));
    int Records = 0;
    std::string Refused;
    try {
        ParseIntelHexFile(AppPath, [&](std::uint32_t Address, int Bytes, const std::uint8_t* Data) {
            if (Records == 0)
                Case.Change(AppPath);
            EXPECT_EQ(Address, static_cast<std::uint32_t>(Records) * 16);
            EXPECT_EQ(Bytes, 16);
            EXPECT_EQ(Data[0], static_cast<std::uint8_t>(Records));
            ++Records;
        });
    } catch (const HexRejection& Rejection) {
        Refused = std::to_string(Rejection.Line) + ": " + Rejection.Reason;
    }
    EXPECT_EQ(Records, Case.Records);
    EXPECT_EQ(Refused,
              Case.RefusedLine == 0 ? "" : std::to_string(Case.RefusedLine) + ": " + Case.Reason);
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, ChangedWhileRead, testing::ValuesIn(ChangeCases),
                         [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace

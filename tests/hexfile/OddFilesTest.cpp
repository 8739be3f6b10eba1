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
struct NotAFileCase {
    const char* Name;
    std::function<std::string(const TempFolder&)> Make;
    std::string Reason;
};

void PrintTo(const NotAFileCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

std::string Linked(const TempFolder& Folder, const std::string& Target) {
    const std::string link = Folder.Path("app.hex");
    std::filesystem::create_symlink(Target, link);
    return link;
}

const NotAFileCase NotAFileCases[] = {
    {"Directory",
     [](const TempFolder& f) {
         std::filesystem::create_directory(f.Path("app.hex"));
         return f.Path("app.hex");
     },
     "a directory, not a regular file"},
    {"FifoWithoutWriter", [](const TempFolder& f) { return MakeFifo(f.Path("app.hex")); },
     "a FIFO, not a regular file"},
    {"LinkToFifo", [](const TempFolder& f) { return Linked(f, MakeFifo(f.Path("fifo"))); },
     "a FIFO, not a regular file"},
    {"EndlessDevice", [](const TempFolder&) { return std::string("/dev/zero"); },
     "a character device, not a regular file"},
    {"Socket", [](const TempFolder& f) { return MakeSocket(f.Path("app.hex")); },
     "a socket, not a regular file"},
    {"PathBeyondPathMax", [](const TempFolder& f) { return PathBeyondPathMax(f.Root()); },
     "cannot open: File name too long"},
    {"NameBeyondNameMax", [](const TempFolder& f) { return f.Path(std::string(300, 'n')); },
     "cannot open: File name too long"},
    {"DanglingLink", [](const TempFolder& f) { return Linked(f, f.Path("gone.hex")); },
     "cannot open: No such file or directory"},
    {"BelowARegularFile", [](const TempFolder& f) { return f.Write("app.hex", "") + "/app.hex"; },
     "cannot open: Not a directory"},
};

class NotAFile : public testing::TestWithParam<NotAFileCase> {};

TEST_P(NotAFile, IsRefusedBeforeAnythingIsRead) {
    const TempFolder folder;
    const std::string path = GetParam().Make(folder);
    const auto error = LoadError(path);
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(error->Code, 11);
    EXPECT_EQ(error->Message, "Can't open file " + path);
    EXPECT_EQ(error->Line, 0);
    EXPECT_EQ(error->Reason, GetParam().Reason);
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, NotAFile, testing::ValuesIn(NotAFileCases),
                         [](const auto& Case) { return std::string(Case.param.Name); });

TEST(LoadFromFile, LinkToARegularFileIsRead) {
    const TempFolder folder;
    const std::string target = folder.Write("real.hex", HexFile({DataRecord(0, {7}), EndRecord}));
    EXPECT_FALSE(LoadError(Linked(folder, target)));
}

// A file of Count records of 16 bytes, well beyond the reader's first read of 64 KiB, so that a
// change made when the first record arrives meets a file still being read. Line i (from 1) is
// record i - 1; each line is 44 bytes.
constexpr int Count = 4000;
constexpr std::uintmax_t LineBytes = 44;

std::string Lines(int From, int To) {
    std::string text;
    for (int i = From; i < To; ++i)
        text +=
            DataRecord(static_cast<unsigned>(i) * 16, Counting(16, static_cast<std::uint8_t>(i))) +
            "\n";
    return text;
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
    {"Vanishes", Count, [](const std::string& p) { std::filesystem::remove(p); }, Count, 0, ""},
    {"IsReplaced", Count,
     [](const std::string& p) {
         std::ofstream(p + ".new") << "not Intel HEX\n";
         std::filesystem::rename(p + ".new", p);
     },
     Count, 0, ""},
    // What was written by the time the reader gets there is read, and nothing is waited for.
    {"GrowsToItsEnd", 3000,
     [](const std::string& p) { Append(p, Lines(3000, Count) + EndRecord + "\n"); }, Count, 0, ""},
    {"IsCutShort", Count,
     [](const std::string& p) { std::filesystem::resize_file(p, 2500 * LineBytes); }, 2500, 2501,
     "no end-of-file record"},
    {"IsCutInsideALine", Count,
     [](const std::string& p) { std::filesystem::resize_file(p, 2500 * LineBytes + 20); }, 2500,
     2501, "line has 20 characters, expected 43 for 16 data bytes"},
};

class ChangedWhileRead : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedWhileRead, ReadsWhatIsThereWithoutWaiting) {
    const ChangeCase& c = GetParam();
    const TempFolder folder;
    const std::string path = folder.Write(
        "app.hex", Lines(0, c.LinesAtStart) + (c.LinesAtStart == Count ? EndRecord + "\n" : ""));
    int records = 0;
    std::string refused;
    try {
        ParseIntelHexFile(path, [&](std::uint32_t Address, int Bytes, const std::uint8_t* Data) {
            if (records == 0)
                c.Change(path);
            EXPECT_EQ(Address, static_cast<std::uint32_t>(records) * 16);
            EXPECT_EQ(Bytes, 16);
            EXPECT_EQ(Data[0], static_cast<std::uint8_t>(records));
            ++records;
        });
    } catch (const HexRejection& rejection) {
        refused = std::to_string(rejection.Line) + ": " + rejection.Reason;
    }
    EXPECT_EQ(records, c.Records);
    EXPECT_EQ(refused, c.RefusedLine == 0 ? "" : std::to_string(c.RefusedLine) + ": " + c.Reason);
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, ChangedWhileRead, testing::ValuesIn(ChangeCases),
                         [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace

// Files no command can use, given to every command that reads one: each names the file in its
// own way and fails, quickly and without a crash; download sends nothing.
#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"
#include "tests/support/OddPaths.h"
#include "tests/support/PseudoTerminal.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

struct BadFile {
    const char* Name;
    std::function<std::string(const TempFolder&)> Make;
    int Line;
    std::string Reason;
};

void PrintTo(const BadFile& Case, std::ostream* Out) {
    *Out << Case.Name;
}

std::function<std::string(const TempFolder&)> Text(const std::string& Contents) {
    return [Contents](const TempFolder& Folder) { return Folder.Write("app.hex", Contents); };
}

const std::string Good = DataRecord(0x0100, {0x55});

// Text as UTF-16 with its byte order mark, as some editors save it.
std::string Utf16(const std::string& Ascii) {
    std::string text = "\xff\xfe";
    for (const char c : Ascii)
        text += std::string{c, '\0'};
    return text;
}

const BadFile BadFiles[] = {
    // Kinds of file and names.
    {"Directory",
     [](const TempFolder& f) {
         std::filesystem::create_directory(f.Path("app.hex"));
         return f.Path("app.hex");
     },
     0, "a directory, not a regular file"},
    {"FifoWithoutWriter", [](const TempFolder& f) { return MakeFifo(f.Path("app.hex")); }, 0,
     "a FIFO, not a regular file"},
    {"EndlessDevice", [](const TempFolder&) { return std::string("/dev/zero"); }, 0,
     "a character device, not a regular file"},
    {"PathBeyondPathMax", [](const TempFolder& f) { return PathBeyondPathMax(f.Root()); }, 0,
     "cannot open: File name too long"},
    {"MissingNameNotUtf8", [](const TempFolder& f) { return f.Path("\xff\xfe-app.hex"); }, 0,
     "cannot open: No such file or directory"},
    // Contents.
    {"Empty", Text(""), 1, "no end-of-file record"},
    {"LongLine", Text(Good + "\n" + std::string(1 << 20, '0') + "\n" + EndRecord + "\n"), 2,
     "line longer than 254 characters"},
    {"NulBytesOnly", Text(std::string(4096, '\0')), 1, "line longer than 254 characters"},
    {"NulInsideARecord", Text(":01010000\0"s + "5A9\n" + EndRecord + "\n"), 1,
     "characters 10 to 11 are not a hexadecimal byte"},
    {"NulBeforeTheEnd", Text(Good + "\n\0\n"s + EndRecord + "\n"), 2,
     "line has 1 characters, a record has at least 11"},
    {"NotUtf8InData",
     Text(":01010000\xe9\xe9"
          "A9\n" +
          EndRecord + "\n"),
     1, "characters 10 to 11 are not a hexadecimal byte"},
    {"Utf16", Text(Utf16(EndRecord + "\r\n")), 1, "line does not start with ':'"},
};

class BadFileGiven : public testing::TestWithParam<BadFile> {
protected:
    BadFileGiven() : path(GetParam().Make(folder)) {}

    std::string Where() const {
        return path + ":" + std::to_string(GetParam().Line) + ": " + GetParam().Reason + "\n";
    }

    const TempFolder folder;
    const std::string path;
};

TEST_P(BadFileGiven, ToCheckIsReportedWithLineAndReason) {
    const ChildResult run = FlashTool().Run({"check", path});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, Where());
}

TEST_P(BadFileGiven, ToBlocksPrintsNoBlock) {
    const ChildResult run = FlashTool().Run({"blocks", path});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "Can't open file " + path + "\n");
}

TEST_P(BadFileGiven, ToInfoIsReportedWithLineAndReason) {
    const ChildResult run = FlashTool().Run({"info", path});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "Can't open file " + path + "\n" + Where());
}

TEST_P(BadFileGiven, ToDownloadSendsNothing) {
    const PseudoTerminal device;
    const ChildResult run = FlashTool().Run(DownloadArguments(path, device.SlavePath()));
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(LastLine(run.Out), "Can't open file " + path);
    EXPECT_EQ(run.Err, Where());
    EXPECT_EQ(device.Receive(1, std::chrono::milliseconds(0)), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, BadFileGiven, testing::ValuesIn(BadFiles),
                         [](const auto& Case) { return std::string(Case.param.Name); });

// A name the system takes is used byte for byte, whatever its encoding.
TEST(Commands, NameNotUtf8IsReadAsGiven) {
    const TempFolder folder;
    const std::string path = folder.Write("\xff\xfe-Z\xfcndung.hex", ReadWholeFile(SampleApp));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"check", path}, {"blocks", path}, {"info", path}}) {
        const ChildResult run = FlashTool().Run(command);
        EXPECT_EQ(run.Status, 0) << command.front() << ": " << run.Err;
        EXPECT_EQ(run.Err, "") << command.front();
    }
}

} // namespace

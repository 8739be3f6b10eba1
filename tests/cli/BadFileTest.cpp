// Files no command can use, given to every command that reads one: each names the file in its
// own way and fails, quickly and without a crash; download sends nothing.
#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"
#include "tests/support/OddPaths.h"
#include "tests/support/TestPty.h"

#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

using namespace std::string_literals;

struct BadFile {
    const char* Name;
    std::function<std::string(const TempFolder&)> Make;
    int Line;
    std::string Reason;
};

// GoogleTest finds this through argument-dependent lookup, so a failing case is shown by its name
// instead of its function object and raw text.
void PrintTo(const BadFile& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The lambda captures Contents by value, so the returned maker stays usable after the argument is
// gone.
std::function<std::string(const TempFolder&)> Text(const std::string& Contents) {
    return [Contents](const TempFolder& Folder) { return Folder.Write("app.hex", Contents); };
}

const std::string Good = DataRecord(0x0100, {0x55});

// Text as UTF-16 with its byte order mark, as some editors save it.
std::string Utf16(const std::string& Ascii) {
    std::string Text = "\xff\xfe";
    // Each ASCII character gains a zero byte, and the mark comes first, so the colon of a record
    // is never the line's first byte.
    for (const char C : Ascii)
        Text += std::string{C, '\0'};
    return Text;
}

// Kinds of file and names, refused before line 1; then contents.
std::vector<BadFile> BadFiles() {
    std::vector<BadFile> Files;
    for (const OddFile& Odd : OddFiles())
        Files.push_back({Odd.Name, Odd.Make, 0, Odd.Reason});
    // The "s literals keep the embedded NUL, where a plain char pointer would end. In
    // NulInsideARecord the record reads ':01010000', nine characters, then the NUL and '5', which
    // are characters 10 and 11. LongLine's second line holds 1 << 20 = 1048576 zeros.
    const BadFile Contents[] = {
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
    Files.insert(Files.end(), std::begin(Contents), std::end(Contents));
    return Files;
}

class BadFileGiven : public testing::TestWithParam<BadFile> {
protected:
    // Folder is declared before Path, so it is constructed first and Make can write into it.
    BadFileGiven() : Path(GetParam().Make(Folder)) {}

    // The stderr text each command is expected to end with: the prefix RefusalPrefix builds for
    // this path and line, then the reason and a newline.
    std::string Where() const {
        return RefusalPrefix(Path, GetParam().Line) + GetParam().Reason + "\n";
    }

    const TempFolder Folder;
    const std::string Path;
};

TEST_P(BadFileGiven, ToCheckIsReportedWithLineAndReason) {
    const ChildResult Run = FlashTool().Run({"check", Path});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, Where());
}

TEST_P(BadFileGiven, ToBlocksPrintsNoBlock) {
    const ChildResult Run = FlashTool().Run({"blocks", Path});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, "Can't open file " + Path + "\n" + Where());
}

TEST_P(BadFileGiven, ToInfoIsReportedWithLineAndReason) {
    const ChildResult Run = FlashTool().Run({"info", Path});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, "Can't open file " + Path + "\n" + Where());
}

TEST_P(BadFileGiven, ToDownloadSendsNothing) {
    const TestPty Device;
    // Download exits 3, names the file as its last stdout line and the refusal on stderr; a
    // zero-wait Receive then confirms that no byte reached the pseudo-terminal.
    const ChildResult Run = FlashTool().Run(DownloadArguments(Path, Device.SlavePath()));
    EXPECT_EQ(Run.Status, 3);
    EXPECT_EQ(LastLine(Run.Out), "Can't open file " + Path);
    EXPECT_EQ(Run.Err, Where());
    EXPECT_EQ(Device.Receive(1, std::chrono::milliseconds(0)), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, BadFileGiven, testing::ValuesIn(BadFiles()),
                         [](const auto& Case) { return std::string(Case.param.Name); });

// A name the system takes is used byte for byte, whatever its encoding.
TEST(Commands, NameNotUtf8IsReadAsGiven) {
    const TempFolder Folder;
    // The contents are the sample application, so only the name could make a command fail.
    const std::string Path = Folder.Write("\xff\xfe-Z\xfcndung.hex", ReadWholeFile(SampleApp));
    for (const std::vector<std::string>& Command :
         {std::vector<std::string>{"check", Path}, {"blocks", Path}, {"info", Path}}) {
        const ChildResult Run = FlashTool().Run(Command);
        EXPECT_EQ(Run.Status, 0) << Command.front() << ": " << Run.Err;
        EXPECT_EQ(Run.Err, "") << Command.front();
    }
}

} // namespace

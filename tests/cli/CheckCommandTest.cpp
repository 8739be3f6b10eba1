/*
 * Runs check on files it accepts and on files it refuses. Accepted files, one at a time and all in
 * one run, give exit 0 and print nothing. Each refused file gives exit 1 and one stderr line
 * path:line: reason, or path: reason when it cannot be opened. Several files are checked in turn,
 * and only the refused ones are reported.
 */
#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

namespace {

const std::string GoodLine = DataRecord(0x0100, {0x55});

TEST(CheckCommand, AcceptedFilesExitZeroWithoutOutput) {
    const TempFolder Folder;
    // Includes CRLF line ends, a file holding only the end record, and one with text after the end
    // record, which is not read.
    const std::vector<std::string> Files{
        SampleApp,
        Examples + "/preload.h86",
        Examples + "/appload.h86",
        Folder.Write("crlf.hex", GoodLine + "\r\n" + EndRecord + "\r\n"),
        Folder.Write("only-end.hex", HexFile({EndRecord})),
        Folder.Write("after-end.hex", HexFile({GoodLine, EndRecord, "not read after the end"})),
    };
    for (const std::string& File : Files) {
        const ChildResult Run = FlashTool().Run({"check", File});
        EXPECT_EQ(Run.Status, 0) << File << "\n" << Run.Err;
        EXPECT_EQ(Run.Out, "") << File;
        EXPECT_EQ(Run.Err, "") << File;
    }
    // The same files given to one invocation must also pass silently.
    std::vector<std::string> All{"check"};
    All.insert(All.end(), Files.begin(), Files.end());
    const ChildResult Run = FlashTool().Run(All);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out + Run.Err, "");
}

struct Refusal {
    const char* Name;
    std::string Text;
    int Line;
    std::string Reason;
};

class RefusedFile : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedFile, IsReportedWithItsLineAndReason) {
    const Refusal& Refusal = GetParam();
    const TempFolder Folder;
    const std::string Path = Folder.Write("app.hex", Refusal.Text);

    const ChildResult Run = FlashTool().Run({"check", Path});

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, Path + ":" + std::to_string(Refusal.Line) + ": " + Refusal.Reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    CheckCommand, RefusedFile,
    testing::Values(
        Refusal{"BadChecksum", HexFile({GoodLine, ":0100000055AB", EndRecord}), 2,
                "checksum is 0xAB, expected 0xAA"},
        Refusal{"Type03", HexFile({GoodLine, Record(3, 0, {0, 0, 0x10, 0}), EndRecord}), 2,
                "record type 03 is not accepted"},
        Refusal{"MissingEndRecord", HexFile({GoodLine, GoodLine}), 3, "no end-of-file record"},
        Refusal{"LineOf255Characters",
                HexFile({GoodLine, GoodLine, GoodLine, std::string(255, '0'), EndRecord}), 4,
                "line longer than 254 characters"},
        Refusal{"WrongLength", HexFile({GoodLine.substr(0, GoodLine.size() - 1), EndRecord}), 1,
                "line has 12 characters, expected 13 for 1 data bytes"},
        Refusal{"NoColon", HexFile({"0" + GoodLine.substr(1), EndRecord}), 1,
                "line does not start with ':'"},
        Refusal{"BlankLine", HexFile({GoodLine, "", EndRecord}), 2, "blank line"}),
    [](const testing::TestParamInfo<Refusal>& Case) { return Case.param.Name; });

TEST(CheckCommand, FileThatCannotBeOpenedNamesNoLine) {
    const TempFolder Folder;
    const std::string Missing = Folder.Path("missing.hex");

    const ChildResult Run = FlashTool().Run({"check", Missing});

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Err, Missing + ": cannot open: No such file or directory\n");
}

TEST(CheckCommand, ReportsEveryRefusedFileOfSeveral) {
    const TempFolder Folder;
    const std::string Good = Folder.Write("good.hex", HexFile({GoodLine, EndRecord}));
    const std::string NoEnd = Folder.Write("no-end.hex", HexFile({GoodLine}));
    const std::string Missing = Folder.Path("missing.hex");

    // Good appears twice and is silent both times; the refused files are reported in argument
    // order, and checking goes on past each one.
    const ChildResult Run = FlashTool().Run({"check", Good, NoEnd, SampleApp, Missing, Good});

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, NoEnd + ":2: no end-of-file record\n" + Missing +
                           ": cannot open: No such file or directory\n");
}

} // namespace

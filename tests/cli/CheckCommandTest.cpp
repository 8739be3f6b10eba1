#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

namespace {

const std::string GoodLine = DataRecord(0x0100, {0x55});

TEST(CheckCommand, AcceptedFilesExitZeroWithoutOutput) {
    const TempFolder folder;
    const std::vector<std::string> files{
        SampleApp,
        Examples + "/preload.h86",
        Examples + "/appload.h86",
        folder.Write("crlf.hex", GoodLine + "\r\n" + EndRecord + "\r\n"),
        folder.Write("only-end.hex", HexFile({EndRecord})),
        folder.Write("after-end.hex", HexFile({GoodLine, EndRecord, "not read after the end"})),
    };
    for (const std::string& file : files) {
        const ChildResult run = FlashTool().Run({"check", file});
        EXPECT_EQ(run.Status, 0) << file << "\n" << run.Err;
        EXPECT_EQ(run.Out, "") << file;
        EXPECT_EQ(run.Err, "") << file;
    }
    std::vector<std::string> all{"check"};
    all.insert(all.end(), files.begin(), files.end());
    const ChildResult run = FlashTool().Run(all);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out + run.Err, "");
}

struct Refusal {
    const char* Name;
    std::string Text;
    int Line;
    std::string Reason;
};

class RefusedFile : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedFile, IsReportedWithItsLineAndReason) {
    const Refusal& refusal = GetParam();
    const TempFolder folder;
    const std::string path = folder.Write("app.hex", refusal.Text);

    const ChildResult run = FlashTool().Run({"check", path});

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, path + ":" + std::to_string(refusal.Line) + ": " + refusal.Reason + "\n");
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

TEST(CheckCommand, FileThatCannotBeOpenedIsLineZero) {
    const TempFolder folder;
    const std::string missing = folder.Path("missing.hex");

    const ChildResult run = FlashTool().Run({"check", missing});

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, missing + ":0: cannot open: No such file or directory\n");
}

TEST(CheckCommand, ReportsEveryRefusedFileOfSeveral) {
    const TempFolder folder;
    const std::string good = folder.Write("good.hex", HexFile({GoodLine, EndRecord}));
    const std::string noEnd = folder.Write("no-end.hex", HexFile({GoodLine}));
    const std::string missing = folder.Path("missing.hex");

    const ChildResult run = FlashTool().Run({"check", good, noEnd, SampleApp, missing, good});

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, noEnd + ":2: no end-of-file record\n" + missing +
                           ":0: cannot open: No such file or directory\n");
}

} // namespace

#include "tests/cli/FlashTool.h"

#include <gtest/gtest.h>

namespace {

bool StartsWith(const std::string& Text, const std::string& Start) {
    return Text.rfind(Start, 0) == 0;
}

TEST(CommandLine, VersionPrintsTheProgramAndItsVersion) {
    const ChildResult run = FlashTool().Run({"--version"});

    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, std::string("pyxalis-flash ") + PYXALIS_VERSION + "\n");
    EXPECT_EQ(run.Err, "");
}

TEST(CommandLine, HelpNamesEveryCommand) {
    const ChildResult run = FlashTool().Run({"--help"});

    EXPECT_EQ(run.Status, 0);
    EXPECT_TRUE(StartsWith(run.Out, "usage: pyxalis-flash COMMAND")) << run.Out;
    for (const char* command :
         {"\n  check ", "\n  blocks ", "\n  info ", "\n  download ", "\n  ports "})
        EXPECT_NE(run.Out.find(command), std::string::npos) << command;
    EXPECT_EQ(run.Err, "");
}

struct Misuse {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Problem; // the first stderr line
    std::string Usage;   // the start of the usage that follows it
};

class UsageError : public testing::TestWithParam<Misuse> {};

TEST_P(UsageError, PrintsProblemAndUsageOnStderrAndExitsTwo) {
    const ChildResult run = FlashTool().Run(GetParam().Arguments);

    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(
        StartsWith(run.Err, "pyxalis-flash: " + GetParam().Problem + "\n" + GetParam().Usage))
        << run.Err;
}

const std::string CheckUsage = "usage: pyxalis-flash check FILE...\n";
const std::string BlocksUsage = "usage: pyxalis-flash blocks FILE\n";
const std::string InfoUsage = "usage: pyxalis-flash info [--crc] FILE\n";
const std::string DownloadUsage = "usage: pyxalis-flash download FILE ";
const std::string PortsUsage = "usage: pyxalis-flash ports\n";

INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageError,
    testing::Values(
        Misuse{"NoCommand", {}, "no command given", "usage: pyxalis-flash COMMAND"},
        Misuse{
            "UnknownCommand", {"flash"}, "unknown command flash", "usage: pyxalis-flash COMMAND"},
        Misuse{"CheckWithoutFile", {"check"}, "no file named", CheckUsage},
        Misuse{"CheckUnknownOption",
               {"check", "--fast", "a.hex"},
               "unknown option --fast",
               CheckUsage},
        Misuse{"BlocksWithoutFile", {"blocks"}, "name exactly one file", BlocksUsage},
        Misuse{
            "BlocksTwoFiles", {"blocks", "a.hex", "b.hex"}, "name exactly one file", BlocksUsage},
        Misuse{
            "InfoUnknownOption", {"info", "--crc32", "a.hex"}, "unknown option --crc32", InfoUsage},
        Misuse{"InfoCrcWithValue",
               {"info", "--crc=1", "a.hex"},
               "option --crc takes no value",
               InfoUsage},
        Misuse{"PortsWithArgument", {"ports", "COM1"}, "ports takes no arguments", PortsUsage},
        Misuse{"DownloadUnknownOption",
               {"download", "a.hex", "--speed", "9600"},
               "unknown option --speed",
               DownloadUsage}),
    [](const testing::TestParamInfo<Misuse>& Case) { return Case.param.Name; });

class CommandHelp : public testing::TestWithParam<std::string> {};

TEST_P(CommandHelp, PrintsTheCommandsUsageAndExitsZero) {
    const ChildResult run = FlashTool().Run({GetParam(), "--help"});

    EXPECT_EQ(run.Status, 0);
    EXPECT_TRUE(StartsWith(run.Out, "usage: pyxalis-flash " + GetParam())) << run.Out;
    EXPECT_EQ(run.Err, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, CommandHelp,
                         testing::Values("check", "blocks", "info", "download", "ports"));

class OutputLost : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(OutputLost, OnAFullDiskIsAFailure) {
    ChildOptions full;
    full.StdoutPath = "/dev/full";

    const ChildResult run = FlashTool().Run(GetParam(), full);

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "pyxalis-flash: cannot write the output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OutputLost,
                         testing::Values(std::vector<std::string>{"blocks", SampleApp},
                                         std::vector<std::string>{"info", "--crc", SampleApp},
                                         std::vector<std::string>{"ports"},
                                         std::vector<std::string>{"--version"}));

} // namespace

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
    std::string Name;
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

// Every option of every command without its value, with an empty one, with the next option
// where its value belongs, with junk, and every option that takes no value with one.
std::vector<Misuse> OptionMisuses() {
    std::vector<Misuse> cases;
    for (const std::string option : {"port", "com", "baud", "loaders", "trace"}) {
        const std::string problem = "option --" + option + " needs a value";
        cases.push_back(
            {option + "AtTheEnd", {"download", SampleApp, "--" + option}, problem, DownloadUsage});
        cases.push_back({option + "Empty",
                         {"download", SampleApp, "--" + option + "="},
                         problem,
                         DownloadUsage});
        cases.push_back({option + "EmptyWord",
                         {"download", SampleApp, "--" + option, ""},
                         problem,
                         DownloadUsage});
        cases.push_back({option + "BeforeAnotherOption",
                         {"download", SampleApp, "--" + option, "--usb"},
                         problem,
                         DownloadUsage});
    }
    const std::string comProblem = "--com takes a port number from 1 to 255";
    int junk = 0;
    for (const std::string& value :
         std::vector<std::string>{"abc", "3x", " 3", "0", "256", "-1", "0x3",
                                  "99999999999999999999", "\xff", std::string(100000, '9')})
        cases.push_back({"comJunk" + std::to_string(++junk),
                         {"download", SampleApp, "--com", value},
                         comProblem,
                         DownloadUsage});
    const std::string baudProblem = "--baud takes 9600, 19200, 38400, 57600 or 115200";
    junk = 0;
    for (const std::string value : {"fast", "9600.0", "-9600", "0", "1e5", "9600 ",
                                    "\xff"
                                    "9600",
                                    "99999999999999999999"})
        cases.push_back({"baudJunk" + std::to_string(++junk),
                         {"download", SampleApp, "--baud=" + value},
                         baudProblem,
                         DownloadUsage});
    for (const std::string flag : {"usb", "reset", "no-reset", "quiet", "help"})
        cases.push_back({flag + "WithValue",
                         {"download", SampleApp, "--" + flag + "=1"},
                         "option --" + flag + " takes no value",
                         DownloadUsage});
    cases.push_back(
        {"checkHelpWithValue", {"check", "--help=x"}, "option --help takes no value", CheckUsage});
    cases.push_back(
        {"infoCrcEmpty", {"info", "--crc=", SampleApp}, "option --crc takes no value", InfoUsage});
    cases.push_back(
        {"blocksSingleDash", {"blocks", "-x", SampleApp}, "unknown option -x", BlocksUsage});
    cases.push_back({"EmptyCommand", {""}, "unknown command ", "usage: pyxalis-flash COMMAND"});
    cases.push_back({"CommandNotUtf8",
                     {"\xff\xfe"},
                     "unknown command \xff\xfe",
                     "usage: pyxalis-flash COMMAND"});
    return cases;
}

// Test names are letters and digits only.
INSTANTIATE_TEST_SUITE_P(Options, UsageError, testing::ValuesIn(OptionMisuses()),
                         [](const auto& Case) {
                             std::string name = Case.param.Name;
                             std::erase(name, '-');
                             return name;
                         });

// Many files at once are checked one by one, each opened and closed in turn.
TEST(CommandLine, CheckTakesThousandsOfFiles) {
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), 1000, SampleApp);
    const ChildResult run = FlashTool().Run(arguments);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out + run.Err, "");
}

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

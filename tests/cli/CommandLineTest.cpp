/*
 * Runs the tool with command lines only and checks exit status, stdout and stderr. Version and
 * help go to stdout with exit 0. Each misuse, from a table and from generated option cases, prints
 * the program name and the problem on stderr, then the matching usage, and exits 2. Further tests
 * pass a thousand files to check and send stdout to a full device, which must end the run with
 * exit 1.
 */
#include "tests/cli/FlashTool.h"

#include <gtest/gtest.h>

namespace {

bool StartsWith(const std::string& Text, const std::string& Start) {
    // rfind from position 0 can only match at 0, so this is a prefix test.
    return Text.rfind(Start, 0) == 0;
}

TEST(CommandLine, VersionPrintsTheProgramAndItsVersion) {
    const ChildResult Run = FlashTool().Run({"--version"});

    EXPECT_EQ(Run.Status, 0);
    // PYXALIS_VERSION is a macro whose text the tool is expected to print unchanged.
    EXPECT_EQ(Run.Out, std::string("pyxalis-flash ") + PYXALIS_VERSION + "\n");
    EXPECT_EQ(Run.Err, "");
}

TEST(CommandLine, HelpNamesEveryCommand) {
    const ChildResult Run = FlashTool().Run({"--help"});

    EXPECT_EQ(Run.Status, 0);
    EXPECT_TRUE(StartsWith(Run.Out, "usage: pyxalis-flash COMMAND")) << Run.Out;
    // The leading newline and two spaces tie each name to the start of a help line, so the same
    // word elsewhere in the text does not count.
    for (const char* Command :
         {"\n  check ", "\n  blocks ", "\n  info ", "\n  download ", "\n  ports "})
        EXPECT_NE(Run.Out.find(Command), std::string::npos) << Command;
    EXPECT_EQ(Run.Err, "");
}

// One misuse case: Name becomes the test name and Arguments the command line.
struct Misuse {
    std::string Name;
    std::vector<std::string> Arguments;
    std::string Problem; // the first stderr line
    std::string Usage;   // the start of the usage that follows it
};

class UsageError : public testing::TestWithParam<Misuse> {};

TEST_P(UsageError, PrintsProblemAndUsageOnStderrAndExitsTwo) {
    const ChildResult Run = FlashTool().Run(GetParam().Arguments);

    EXPECT_EQ(Run.Status, 2);
    EXPECT_EQ(Run.Out, "");
    // Only the start of stderr is fixed: the problem line, then the opening of the usage.
    EXPECT_TRUE(
        StartsWith(Run.Err, "pyxalis-flash: " + GetParam().Problem + "\n" + GetParam().Usage))
        << Run.Err;
}

const std::string CheckUsage = "usage: pyxalis-flash check FILE...\n";
const std::string BlocksUsage = "usage: pyxalis-flash blocks FILE\n";
const std::string InfoUsage = "usage: pyxalis-flash info [--crc] FILE\n";
// Only the opening of the download usage is compared, up to the space after FILE.
const std::string DownloadUsageText = "usage: pyxalis-flash download FILE ";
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
               DownloadUsageText}),
    [](const testing::TestParamInfo<Misuse>& Case) { return Case.param.Name; });

// Every option of every command without its value, with an empty one, with the next option
// where its value belongs, with junk, and every option that takes no value with one.
std::vector<Misuse> OptionMisuses() {
    std::vector<Misuse> Cases;
    // Each value-taking download option in four forms: as the last word, with an empty =, followed
    // by an empty word, and followed by --usb, which must not be taken as its value.
    for (const std::string Option : {"port", "com", "baud", "loaders", "trace"}) {
        const std::string Problem = "option --" + Option + " needs a value";
        Cases.push_back({Option + "AtTheEnd",
                         {"download", SampleApp, "--" + Option},
                         Problem,
                         DownloadUsageText});
        Cases.push_back({Option + "Empty",
                         {"download", SampleApp, "--" + Option + "="},
                         Problem,
                         DownloadUsageText});
        Cases.push_back({Option + "EmptyWord",
                         {"download", SampleApp, "--" + Option, ""},
                         Problem,
                         DownloadUsageText});
        Cases.push_back({Option + "BeforeAnotherOption",
                         {"download", SampleApp, "--" + Option, "--usb"},
                         Problem,
                         DownloadUsageText});
    }
    // Values outside 1 to 255, with a sign, a space, a hex prefix or a non-digit, or too long for
    // any built-in integer.
    const std::string ComProblem = "--com takes a port number from 1 to 255";
    int Junk = 0;
    for (const std::string& Value :
         std::vector<std::string>{"abc", "3x", " 3", "0", "256", "-1", "0x3",
                                  "99999999999999999999", "\xff", std::string(100000, '9')})
        Cases.push_back({"comJunk" + std::to_string(++Junk),
                         {"download", SampleApp, "--com", Value},
                         ComProblem,
                         DownloadUsageText});
    const std::string BaudProblem = "--baud takes 9600, 19200, 38400, 57600 or 115200";
    Junk = 0;
    // The case with a high byte is split into two literals so the hex escape ends before the
    // digits; as one literal the escape would swallow 9600 as well.
    for (const std::string Value : {"fast", "9600.0", "-9600", "0", "1e5", "9600 ",
                                    "\xff"
                                    "9600",
                                    "99999999999999999999"})
        Cases.push_back({"baudJunk" + std::to_string(++Junk),
                         {"download", SampleApp, "--baud=" + Value},
                         BaudProblem,
                         DownloadUsageText});
    // Flags that take no value are refused when given one with =.
    for (const std::string Flag : {"usb", "reset", "no-reset", "quiet", "help"})
        Cases.push_back({Flag + "WithValue",
                         {"download", SampleApp, "--" + Flag + "=1"},
                         "option --" + Flag + " takes no value",
                         DownloadUsageText});
    Cases.push_back(
        {"checkHelpWithValue", {"check", "--help=x"}, "option --help takes no value", CheckUsage});
    Cases.push_back(
        {"infoCrcEmpty", {"info", "--crc=", SampleApp}, "option --crc takes no value", InfoUsage});
    Cases.push_back(
        {"blocksSingleDash", {"blocks", "-x", SampleApp}, "unknown option -x", BlocksUsage});
    // An empty command word still yields the message, which then ends in the space before the
    // empty name.
    Cases.push_back({"EmptyCommand", {""}, "unknown command ", "usage: pyxalis-flash COMMAND"});
    Cases.push_back({"CommandNotUtf8",
                     {"\xff\xfe"},
                     "unknown command \xff\xfe",
                     "usage: pyxalis-flash COMMAND"});
    return Cases;
}

// Test names are letters and digits only.
INSTANTIATE_TEST_SUITE_P(Options, UsageError, testing::ValuesIn(OptionMisuses()),
                         [](const auto& Case) {
                             // Option names such as no-reset carry '-', which GoogleTest does not
                             // allow in a test name.
                             std::string name = Case.param.Name;
                             std::erase(name, '-');
                             return name;
                         });

// Many files at once are checked one by one, each opened and closed in turn.
TEST(CommandLine, CheckTakesThousandsOfFiles) {
    std::vector<std::string> Arguments{"check"};
    // All copies name the same sample file; the run must still end with exit 0 and no output at
    // all.
    Arguments.insert(Arguments.end(), 1000, SampleApp);
    const ChildResult Run = FlashTool().Run(Arguments);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out + Run.Err, "");
}

class CommandHelp : public testing::TestWithParam<std::string> {};

TEST_P(CommandHelp, PrintsTheCommandsUsageAndExitsZero) {
    // Help after a command prints that command's usage on stdout, not on stderr.
    const ChildResult Run = FlashTool().Run({GetParam(), "--help"});

    EXPECT_EQ(Run.Status, 0);
    EXPECT_TRUE(StartsWith(Run.Out, "usage: pyxalis-flash " + GetParam())) << Run.Out;
    EXPECT_EQ(Run.Err, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, CommandHelp,
                         testing::Values("check", "blocks", "info", "download", "ports"));

class OutputLost : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(OutputLost, OnAFullDiskIsAFailure) {
    ChildOptions Full;
    // Writes to /dev/full fail with ENOSPC, so the tool has to notice the failed write of its
    // output and report it on stderr.
    Full.StdoutPath = "/dev/full";

    const ChildResult Run = FlashTool().Run(GetParam(), Full);

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Err, "pyxalis-flash: cannot write the output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OutputLost,
                         testing::Values(std::vector<std::string>{"blocks", SampleApp},
                                         std::vector<std::string>{"info", "--crc", SampleApp},
                                         std::vector<std::string>{"ports"},
                                         std::vector<std::string>{"--version"}));

} // namespace

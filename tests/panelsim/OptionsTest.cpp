/*
 * Runs the panel simulator as a child process with command lines that make it end at once, and
 * checks its exit status and both outputs. Help and version exit 0 with their text on stdout.
 * Every bad command line exits 2, prints nothing on stdout and writes the usage to stderr.
 * SimMisuses builds the cases for SimUsageError from lists of option names, and each case also
 * fixes the exact first stderr line: the program's name, the problem, a blank line and then the
 * usage.
 */
#include "tests/support/PanelSimProcess.h"

#include <gtest/gtest.h>

TEST(PanelOptions, HelpDescribesTheFaultSyntax) {
    const ChildResult Run = RunPanelSim({"--help"});
    EXPECT_EQ(Run.Status, 0);
    for (const char* Text : {"Usage: pyxalis-panel-sim", "--nak CODE@N[xK]", "--silent N[xK]",
                             "--wrong-ack N[xK]", "--stop-after N", "--seed S"})
        EXPECT_NE(Run.Out.find(Text), std::string::npos) << Text;
}

TEST(PanelOptions, VersionNamesTheProgram) {
    const ChildResult Run = RunPanelSim({"--version"});
    EXPECT_EQ(Run.Status, 0);
    // rfind with a start position of 0 only matches at the very beginning, so this checks that the
    // output starts with the program's name.
    EXPECT_EQ(Run.Out.rfind("pyxalis-panel-sim ", 0), 0u) << Run.Out;
}

TEST(PanelOptions, BadCommandLinesExitWithUsage) {
    const std::vector<std::vector<std::string>> Lines = {
        {"--bogus"},
        {"device"},
        {"--baud"},
        {"--baud", "0"},
        {"--baud", "96k"},
        {"--erase-ms", "-1"},
        {"--nak", "1"},
        {"--nak", "256@1"},
        {"--nak", "1@0"},
        {"--nak", "@1"},
        {"--silent", "2x0"},
        {"--silent", "x2"},
        {"--wrong-ack", "1x"},
        {"--stop-after", "-1"},
        {"--corrupt", "1.5"},
        {"--drop", "nan"},
        {"--seed", "-3"},
        {"--loop=yes"},
        {"--flash-out="},
    };
    for (const std::vector<std::string>& Line : Lines) {
        // The trace label shows the option and its first value, for example "--baud 96k", so a
        // failure inside the loop names its command line.
        SCOPED_TRACE(Line.front() + (Line.size() > 1 ? " " + Line[1] : ""));
        const ChildResult Run = RunPanelSim(Line);
        EXPECT_EQ(Run.Status, 2);
        EXPECT_EQ(Run.Out, "") << "no device for a bad command line";
        EXPECT_NE(Run.Err.find("Usage: pyxalis-panel-sim"), std::string::npos) << Run.Err;
    }
}

namespace {

struct SimMisuse {
    std::string Name;
    std::vector<std::string> Arguments;
    std::string Problem; // the first stderr line, after the program's name
};

// Makes gtest print only the case name in failure messages, instead of the struct's raw bytes.
void PrintTo(const SimMisuse& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Every option that takes a value without it, empty and with junk; every other one with a value.
std::vector<SimMisuse> SimMisuses() {
    std::vector<SimMisuse> Cases;
    const std::vector<std::string> Paths = {"link", "flash-out"};
    const std::vector<std::string> Numbers = {"erase-ms", "block-ms",  "baud",       "nak",
                                              "silent",   "wrong-ack", "stop-after", "corrupt",
                                              "drop",     "seed"};
    std::vector<std::string> Valued = Paths;
    Valued.insert(Valued.end(), Numbers.begin(), Numbers.end());
    for (const std::string& Option : Valued) {
        const std::string Name = "--" + Option;
        // "--loop" comes first so the valued option is the last argument. For example, "baud"
        // gives the case baudAtTheEnd with the arguments {"--loop", "--baud"} and the problem
        // "--baud needs a value".
        Cases.push_back({Option + "AtTheEnd", {"--loop", Name}, Name + " needs a value"});
        // The "=" form with nothing after it passes an empty value, which the message quotes as
        // ''.
        Cases.push_back({Option + "Empty", {Name + "="}, "bad value '' for " + Name});
    }
    for (const std::string& Option : Numbers) {
        const std::string Name = "--" + Option;
        int Junk = 0;
        // Each value must be refused as the option's value and quoted verbatim: plain text, a lone
        // high byte, a number with a trailing space, a 23-digit number, and another option's name.
        // The counter numbers the cases Junk1 to Junk5.
        for (const std::string Value : {"junk", "\xff", "1 ", "99999999999999999999999", "--loop"})
            Cases.push_back({Option + "Junk" + std::to_string(++Junk),
                             {Name, Value},
                             "bad value '" + Value + "' for " + Name});
    }
    // These options take no value, so the "=1" form must be refused.
    for (const std::string Flag : {"loop", "verbose", "trace", "no-wake", "help", "version"})
        Cases.push_back(
            {Flag + "WithValue", {"--" + Flag + "=1"}, "--" + Flag + " takes no value"});
    // An argument that is not an option, even bytes that are not text, is reported as an unknown
    // option and quoted exactly as given.
    Cases.push_back({"NotUtf8", {"\xff\xfe"}, "unknown option '\xff\xfe'"});
    Cases.push_back({"Empty", {""}, "unknown option ''"});
    return Cases;
}

class SimUsageError : public testing::TestWithParam<SimMisuse> {};

TEST_P(SimUsageError, NamesTheProblemAndExitsTwoWithoutADevice) {
    const ChildResult Run = RunPanelSim(GetParam().Arguments);
    EXPECT_EQ(Run.Status, 2);
    EXPECT_EQ(Run.Out, "");
    // The prefix covers the whole first line, the blank line after it and the start of the usage.
    EXPECT_EQ(Run.Err.rfind(
                  "pyxalis-panel-sim: " + GetParam().Problem + "\n\nUsage: pyxalis-panel-sim", 0),
              0u)
        << Run.Err;
}

// Test names are letters and digits only.
INSTANTIATE_TEST_SUITE_P(PanelOptions, SimUsageError, testing::ValuesIn(SimMisuses()),
                         [](const auto& Case) {
                             std::string name = Case.param.Name;
                             // Option names such as "erase-ms" contain hyphens, so "erase-msEmpty"
                             // becomes "erasemsEmpty".
                             std::erase(name, '-');
                             return name;
                         });

} // namespace

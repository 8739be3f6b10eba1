#include "tests/support/PanelSimProcess.h"

#include <gtest/gtest.h>

TEST(PanelOptions, HelpDescribesTheFaultSyntax) {
    const ChildResult run = RunPanelSim({"--help"});
    EXPECT_EQ(run.Status, 0);
    for (const char* text : {"Usage: pyxalis-panel-sim", "--nak CODE@N[xK]", "--silent N[xK]",
                             "--wrong-ack N[xK]", "--stop-after N", "--seed S"})
        EXPECT_NE(run.Out.find(text), std::string::npos) << text;
}

TEST(PanelOptions, VersionNamesTheProgram) {
    const ChildResult run = RunPanelSim({"--version"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.rfind("pyxalis-panel-sim ", 0), 0u) << run.Out;
}

TEST(PanelOptions, BadCommandLinesExitWithUsage) {
    const std::vector<std::vector<std::string>> lines = {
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
    for (const std::vector<std::string>& line : lines) {
        SCOPED_TRACE(line.front() + (line.size() > 1 ? " " + line[1] : ""));
        const ChildResult run = RunPanelSim(line);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "") << "no device for a bad command line";
        EXPECT_NE(run.Err.find("Usage: pyxalis-panel-sim"), std::string::npos) << run.Err;
    }
}

namespace {

struct SimMisuse {
    std::string Name;
    std::vector<std::string> Arguments;
    std::string Problem; // the first stderr line, after the program's name
};

void PrintTo(const SimMisuse& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Every option that takes a value without it, empty and with junk; every other one with a value.
std::vector<SimMisuse> SimMisuses() {
    std::vector<SimMisuse> cases;
    const std::vector<std::string> paths = {"link", "flash-out"};
    const std::vector<std::string> numbers = {"erase-ms", "block-ms",  "baud",       "nak",
                                              "silent",   "wrong-ack", "stop-after", "corrupt",
                                              "drop",     "seed"};
    std::vector<std::string> valued = paths;
    valued.insert(valued.end(), numbers.begin(), numbers.end());
    for (const std::string& option : valued) {
        const std::string name = "--" + option;
        cases.push_back({option + "AtTheEnd", {"--loop", name}, name + " needs a value"});
        cases.push_back({option + "Empty", {name + "="}, "bad value '' for " + name});
    }
    for (const std::string& option : numbers) {
        const std::string name = "--" + option;
        int junk = 0;
        for (const std::string value : {"junk", "\xff", "1 ", "99999999999999999999999", "--loop"})
            cases.push_back({option + "Junk" + std::to_string(++junk),
                             {name, value},
                             "bad value '" + value + "' for " + name});
    }
    for (const std::string flag : {"loop", "verbose", "trace", "no-wake", "help", "version"})
        cases.push_back(
            {flag + "WithValue", {"--" + flag + "=1"}, "--" + flag + " takes no value"});
    cases.push_back({"NotUtf8", {"\xff\xfe"}, "unknown option '\xff\xfe'"});
    cases.push_back({"Empty", {""}, "unknown option ''"});
    return cases;
}

class SimUsageError : public testing::TestWithParam<SimMisuse> {};

TEST_P(SimUsageError, NamesTheProblemAndExitsTwoWithoutADevice) {
    const ChildResult run = RunPanelSim(GetParam().Arguments);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind(
                  "pyxalis-panel-sim: " + GetParam().Problem + "\n\nUsage: pyxalis-panel-sim", 0),
              0u)
        << run.Err;
}

// Test names are letters and digits only.
INSTANTIATE_TEST_SUITE_P(PanelOptions, SimUsageError, testing::ValuesIn(SimMisuses()),
                         [](const auto& Case) {
                             std::string name = Case.param.Name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace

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

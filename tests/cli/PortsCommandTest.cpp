#include "tests/cli/FlashTool.h"
#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(PortsCommand, ListsTheComPortsMappedInTheSettings) {
    const PseudoTerminal device;
    const FlashTool flash;
    const std::string missing = flash.Config().Path("ttyUSB7");
    flash.WriteSettings("[Ports]\nCOM7=" + device.SlavePath() + "\nCOM12=" + missing +
                        "\nCOM0=/dev/null\nPORT3=/dev/null\n");

    const ChildResult run = flash.Run({"ports"});

    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::size_t comPorts = run.Out.find("COM ports:\n");
    ASSERT_NE(comPorts, std::string::npos) << run.Out;
    const std::string mapping = run.Out.substr(comPorts);
    EXPECT_NE(mapping.find("\n  COM7   " + device.SlavePath() + "  (settings)\n"),
              std::string::npos)
        << mapping;
    EXPECT_NE(mapping.find("\n  COM12  " + missing + "  (settings)  (missing)\n"),
              std::string::npos)
        << mapping;
    // Keys that name no COM port are not ports.
    EXPECT_EQ(mapping.find("/dev/null"), std::string::npos) << mapping;
}

// A device this user may not open is marked, and the tool says what gives access.
TEST(PortsCommand, MarksADeviceWithoutAccessAndPointsToTheUdevRule) {
    const FlashTool flash;
    const TempFolder devices;
    const std::string device = devices.Write("ttyUSB3", "");
    ASSERT_EQ(chmod(device.c_str(), 0), 0);
    ASSERT_EQ(chmod(devices.Root().c_str(), 0755), 0);
    flash.WriteSettings("[Ports]\nCOM3=" + device + "\n");

    const ChildResult run = flash.RunUnprivileged({"ports"});

    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("\n  COM3   " + device + "  (settings)  (no access)\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("70-pyxalis-ftdi.rules"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("usermod -a -G dialout"), std::string::npos) << run.Out;
}

TEST(PortsCommand, SaysNothingAboutAccessWhenEveryDeviceOpens) {
    const PseudoTerminal device;
    const FlashTool flash;
    flash.WriteSettings("[Ports]\nCOM4=" + device.SlavePath() + "\n");

    const ChildResult run = flash.Run({"ports"});

    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.find("no access"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("No access"), std::string::npos) << run.Out;
}

} // namespace

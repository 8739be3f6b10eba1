#include "tests/cli/FlashTool.h"
#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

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

} // namespace

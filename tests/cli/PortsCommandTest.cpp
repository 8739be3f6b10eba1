/*
 * Runs the flash tool's ports command against settings whose [Ports] section maps COM names to
 * device paths, and searches the output for each mapping's row and markers. The cases are a
 * pseudo-terminal that opens, a path that does not exist, a device file the user may not open, and
 * keys that name no COM port.
 */
#include "tests/cli/FlashTool.h"
#include "tests/support/TestPty.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(PortsCommand, ListsTheComPortsMappedInTheSettings) {
    const TestPty Device;
    const FlashTool Flash;
    const std::string Missing = Flash.Config().Path("ttyUSB7");
    // COM12's path in the config folder is never created. COM0 and PORT3 both point at /dev/null,
    // so one absence check covers both.
    Flash.WriteSettings("[Ports]\nCOM7=" + Device.SlavePath() + "\nCOM12=" + Missing +
                        "\nCOM0=/dev/null\nPORT3=/dev/null\n");

    const ChildResult Run = Flash.Run({"ports"});

    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    const std::size_t ComPorts = Run.Out.find("COM ports:\n");
    ASSERT_NE(ComPorts, std::string::npos) << Run.Out;
    const std::string Mapping = Run.Out.substr(ComPorts);
    // Names are padded to seven characters ("COM7" plus three spaces, "COM12" plus two) before two
    // spaces and the path.
    EXPECT_NE(Mapping.find("\n  COM7   " + Device.SlavePath() + "  (settings)\n"),
              std::string::npos)
        << Mapping;
    EXPECT_NE(Mapping.find("\n  COM12  " + Missing + "  (settings)  (missing)\n"),
              std::string::npos)
        << Mapping;
    // Keys that name no COM port are not ports.
    EXPECT_EQ(Mapping.find("/dev/null"), std::string::npos) << Mapping;
}

// A device this user may not open is marked, and the tool says what gives access.
TEST(PortsCommand, MarksADeviceWithoutAccessAndPointsToTheUdevRule) {
    const FlashTool Flash;
    const TempFolder Devices;
    const std::string Device = Devices.Write("ttyUSB3", "");
    // Mode 0 on the device file with a 0755 folder leaves the path reachable but not openable, so
    // the row must read no access rather than missing.
    ASSERT_EQ(chmod(Device.c_str(), 0), 0);
    ASSERT_EQ(chmod(Devices.Root().c_str(), 0755), 0);
    Flash.WriteSettings("[Ports]\nCOM3=" + Device + "\n");

    const ChildResult Run = Flash.RunUnprivileged({"ports"});

    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_NE(Run.Out.find("\n  COM3   " + Device + "  (settings)  (no access)\n"),
              std::string::npos)
        << Run.Out;
    EXPECT_NE(Run.Out.find("70-pyxalis-ftdi.rules"), std::string::npos) << Run.Out;
    EXPECT_NE(Run.Out.find("usermod -a -G dialout"), std::string::npos) << Run.Out;
}

TEST(PortsCommand, SaysNothingAboutAccessWhenEveryDeviceOpens) {
    const TestPty Device;
    const FlashTool Flash;
    Flash.WriteSettings("[Ports]\nCOM4=" + Device.SlavePath() + "\n");

    const ChildResult Run = Flash.Run({"ports"});

    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out.find("no access"), std::string::npos) << Run.Out;
    EXPECT_EQ(Run.Out.find("No access"), std::string::npos) << Run.Out;
}

} // namespace

/*
 * Checks how a COM port number becomes a device path: a number found in the device set takes its
 * mapped path, any other positive number N gives /dev/ttyS(N-1), and zero or negatives give an
 * empty path. Two further tests open CSerial links on pseudo-terminals to show that the device set
 * is asked for again at each Open and that a device given through SetComDevice wins over the set.
 */
#include "link/ComPortPath.h"

#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestPty.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* Name;
    int PortNumber;
    ComPortDevices Set;
    const char* Path;
};

void PrintTo(const PathCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class PortPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PortPath, IsTheDeviceSetElseTheMatchingTtyS) {
    EXPECT_EQ(ComPortPath(GetParam().PortNumber, GetParam().Set).toStdString(), GetParam().Path);
}

// Maps only port 15, so port 14 beside it must still fall back to ttyS13.
const ComPortDevices Com15OnAcm0{{15, "/dev/ttyACM0"}};

INSTANTIATE_TEST_SUITE_P(
    Numbers, PortPath,
    ::testing::Values(PathCase{"Com1", 1, {}, "/dev/ttyS0"},
                      PathCase{"Com15", 15, {}, "/dev/ttyS14"},
                      PathCase{"Com255", 255, {}, "/dev/ttyS254"}, PathCase{"Com0", 0, {}, ""},
                      PathCase{"ComMinus3", -3, {}, ""},
                      PathCase{"SetCom15", 15, Com15OnAcm0, "/dev/ttyACM0"},
                      PathCase{"Com14BesideSetCom15", 14, Com15OnAcm0, "/dev/ttyS13"}),
    [](const ::testing::TestParamInfo<PathCase>& Case) { return Case.param.Name; });

TEST(PortsSet, OpenAsksForTheSetDevicesAfresh) {
    TestPty First;
    TestPty Second;
    ComPortDevices Set;
    CSerial Link(15, 115200, 115200, 50, 500, false);
    // The provider captures Set by reference, so each later change to Set is what the next Open
    // sees.
    Link.SetComPortDevices([&Set] { return Set; });

    Set[15] = QString::fromStdString(First.SlavePath());
    ASSERT_FALSE(OpenError(Link));
    EXPECT_EQ(Link.DevicePath().toStdString(), First.SlavePath());

    // Opening again after changing the entry moves the link to the second terminal, so the path is
    // not kept from the first Open.
    Set[15] = QString::fromStdString(Second.SlavePath());
    ASSERT_FALSE(OpenError(Link));
    EXPECT_EQ(Link.DevicePath().toStdString(), Second.SlavePath());
}

TEST(PortsSet, ComDeviceOverridesTheSetDevice) {
    TestPty Pty;
    const auto Link = LinkOn(Pty.SlavePath());
    Link->SetComPortDevices([] { return ComPortDevices{{15, "/dev/pyxalis-no-such-device"}}; });
    EXPECT_FALSE(OpenError(*Link));

    // Clearing the COM device leaves only the set's entry, which names no device, so the open
    // fails and the path reported is the set's.
    Link->SetComDevice({});
    const auto Error = OpenError(*Link);
    ASSERT_TRUE(Error);
    EXPECT_EQ(Link->DevicePath().toStdString(), "/dev/pyxalis-no-such-device");
}

} // namespace

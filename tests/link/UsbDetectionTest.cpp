/*
 * Checks how a serial link with USB detection on picks its device from a testbed of simulated USB
 * adapters, where vendor 0403 counts as FTDI and others are ignored. The UsbLink fixture pairs
 * that testbed with a pseudo-terminal as the COM port, so where written bytes come out shows which
 * side was opened. CheckUSB counts the FTDI adapters present at each call. Open uses the first
 * FTDI adapter by name at the USB rate, and falls back to the COM port only when there is none.
 * The last test checks that ListSerialPorts describes the same testbed.
 */
#include "link/PortList.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestPty.h"
#include "tests/support/UsbTestbed.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// FTDI vendor and product IDs with a serial that defaults to FT0001; tests adding two of these
// give the second its own serial.
UsbTestbed::Adapter Ftdi(const std::string& Tty, const std::string& Serial = "FT0001") {
    return {Tty, "0403", "6001", Serial};
}

// An adapter of another vendor, used to show that non-FTDI devices are neither counted nor opened.
UsbTestbed::Adapter Arduino(const std::string& Tty) {
    return {Tty, "2341", "0043", "85736323"};
}

// A link whose COM side is a pseudo-terminal, so that choosing the COM port shows.
class UsbLink : public ::testing::Test {
protected:
    // The COM side is the pty slave at 9600; 57600 is the rate the USB device is expected to be
    // opened at, as OpenUsesFirstDeviceByNameAtUsbRate checks with cfgetospeed.
    std::unique_ptr<CSerial> Link(bool DetectUSB) {
        return LinkOn(Com.SlavePath(), 9600, DetectUSB, 57600);
    }

    UsbTestbed Testbed;
    TestPty Com;
};

struct CountCase {
    const char* Name;
    std::vector<UsbTestbed::Adapter> Adapters;
    // One of CSerial's Usb* results: no device, one device or several.
    int Expected;
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const CountCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class CheckUsbCounts : public UsbLink, public ::testing::WithParamInterface<CountCase> {};

// Adapters are added before the link is made; FtdiBesideOtherVendor expects UsbDeviceFound because
// the Arduino adapter is not counted.
TEST_P(CheckUsbCounts, CountsOnlyFtdiDevices) {
    for (const auto& Adapter : GetParam().Adapters)
        Testbed.Add(Adapter);
    EXPECT_EQ(Link(true)->CheckUSB(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, CheckUsbCounts,
    ::testing::Values(
        CountCase{"None", {}, CSerial::UsbNoDevice},
        CountCase{"OneFtdi", {Ftdi("ttyUSB57")}, CSerial::UsbDeviceFound},
        CountCase{"TwoFtdi", {Ftdi("ttyUSB57"), Ftdi("ttyUSB58")}, CSerial::UsbSeveralDevices},
        CountCase{"OtherVendorOnly", {Arduino("ttyACM57")}, CSerial::UsbNoDevice},
        CountCase{"FtdiBesideOtherVendor",
                  {Arduino("ttyACM57"), Ftdi("ttyUSB57")},
                  CSerial::UsbDeviceFound}));

// One link answers differently as adapters come and go, so CheckUSB scans again on each call: 0,
// 1, 2, 1 and then 0 adapters.
TEST_F(UsbLink, CheckUsbFollowsDevicesComingAndGoing) {
    auto Detecting = Link(true);
    EXPECT_EQ(Detecting->CheckUSB(), CSerial::UsbNoDevice);
    Testbed.Add(Ftdi("ttyUSB57"));
    EXPECT_EQ(Detecting->CheckUSB(), CSerial::UsbDeviceFound);
    Testbed.Add(Ftdi("ttyUSB58", "FT0002"));
    EXPECT_EQ(Detecting->CheckUSB(), CSerial::UsbSeveralDevices);
    Testbed.Remove("ttyUSB57");
    EXPECT_EQ(Detecting->CheckUSB(), CSerial::UsbDeviceFound);
    Testbed.Remove("ttyUSB58");
    EXPECT_EQ(Detecting->CheckUSB(), CSerial::UsbNoDevice);
}

// Even with an FTDI adapter attached, detection off gives UsbDetectionOff and the link opens the
// COM path.
TEST_F(UsbLink, DetectionOffIgnoresConnectedDevice) {
    Testbed.Add(Ftdi("ttyUSB57"));
    auto NotDetecting = Link(false);

    EXPECT_EQ(NotDetecting->CheckUSB(), CSerial::UsbDetectionOff);
    ASSERT_FALSE(OpenError(*NotDetecting));
    EXPECT_FALSE(NotDetecting->UsingUSB());
    EXPECT_FALSE(NotDetecting->IsUsbOpen());
    EXPECT_EQ(NotDetecting->DevicePath().toStdString(), Com.SlavePath());
}

// Only a non-FTDI adapter is present, so the byte written must arrive on the pty.
TEST_F(UsbLink, OpenWithoutFtdiDeviceUsesComPort) {
    Testbed.Add(Arduino("ttyACM57"));
    auto Detecting = Link(true);

    ASSERT_FALSE(OpenError(*Detecting));
    EXPECT_FALSE(Detecting->IsUsbOpen());
    EXPECT_EQ(Detecting->Write("c", 1), 1);
    EXPECT_EQ(Com.Receive(1, 2s), "c");
}

TEST_F(UsbLink, OpenUsesFirstDeviceByNameAtUsbRate) {
    // Added out of name order, so the first adapter by name (ttyUSB57) is the third one added, not
    // the first.
    Testbed.Add(Ftdi("ttyUSB58", "FT0002"));
    Testbed.Add(Arduino("ttyACM57"));
    Testbed.Add(Ftdi("ttyUSB57", "FT0001"));
    // Held from before the link opens it, to read the line settings it leaves.
    const int Slave = ::open("/dev/ttyUSB57", O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(Slave, 0);
    auto Detecting = Link(true);

    ASSERT_FALSE(OpenError(*Detecting));
    EXPECT_TRUE(Detecting->UsingUSB());
    EXPECT_TRUE(Detecting->IsUsbOpen());
    EXPECT_EQ(Detecting->DevicePath().toStdString(), "/dev/ttyUSB57");
    termios Line{};
    ASSERT_EQ(::tcgetattr(Slave, &Line), 0);
    // The line carries the USB rate of 57600, not the COM rate of 9600.
    EXPECT_EQ(::cfgetospeed(&Line), speed_t{B57600});

    EXPECT_EQ(Detecting->Write("u", 1), 1);
    EXPECT_EQ(ReadUpTo(Testbed.MasterFd("ttyUSB57"), 1, 2s), "u");
    WriteAll(Testbed.MasterFd("ttyUSB57"), "v");
    char Byte = 0;
    EXPECT_EQ(Detecting->Read(&Byte, 1, 2000), 1);
    EXPECT_EQ(Byte, 'v');

    // The other FTDI adapter and the COM port must both stay silent; the short waits are enough
    // where nothing is expected.
    EXPECT_EQ(ReadUpTo(Testbed.MasterFd("ttyUSB58"), 1, 100ms), "");
    EXPECT_EQ(Com.Receive(1, 100ms), "");
    Detecting->Close();
    EXPECT_FALSE(Detecting->IsUsbOpen());
    ::close(Slave);
}

TEST_F(UsbLink, UsbDeviceThatDoesNotOpenIsNotReplacedByComPort) {
    // The final false makes this adapter fail to open, so Open fails with the COM-port message
    // while the link stays on /dev/ttyUSB59.
    Testbed.Add({"ttyUSB59", "0403", "6001", "FT0003", false});
    auto Detecting = Link(true);

    const auto Error = OpenError(*Detecting);

    ASSERT_TRUE(Error);
    EXPECT_STREQ(Error->what(), "Unable to open Com port");
    EXPECT_TRUE(Detecting->UsingUSB());
    EXPECT_FALSE(Detecting->IsOpen());
    EXPECT_EQ(Detecting->DevicePath().toStdString(), "/dev/ttyUSB59");
    // The COM port was left alone: another link opens it.
    auto Other = LinkOn(Com.SlavePath());
    EXPECT_FALSE(OpenError(*Other));
}

// Entries come sorted by name, whatever the order they were added in. FtdiIndex counts FTDI ports
// in that order from 0 and is -1 for the rest. StableAlias is set only for ttyUSB57, the port with
// a by-id link.
TEST_F(UsbLink, PortListDescribesEachPort) {
    Testbed.Add(Ftdi("ttyUSB58", "FT0002"));
    Testbed.Add(Arduino("ttyACM57"));
    Testbed.Add(Ftdi("ttyUSB57", "FT0001"));
    const std::string Alias = "usb-Maker_0403_Adapter_6001_FT0001-if00-port0";
    Testbed.AddByIdLink(Alias, "ttyUSB57");

    const std::vector<SerialPortEntry> Ports = ListSerialPorts();

    ASSERT_EQ(Ports.size(), 3u);
    EXPECT_EQ(Ports[0].PortName.toStdString(), "ttyACM57");
    EXPECT_EQ(Ports[0].SystemLocation.toStdString(), "/dev/ttyACM57");
    EXPECT_EQ(Ports[0].VendorId, 0x2341);
    EXPECT_EQ(Ports[0].ProductId, 0x0043);
    EXPECT_FALSE(Ports[0].IsFtdi);
    EXPECT_EQ(Ports[0].FtdiIndex, -1);
    EXPECT_EQ(Ports[0].StableAlias.toStdString(), "");

    EXPECT_EQ(Ports[1].PortName.toStdString(), "ttyUSB57");
    EXPECT_EQ(Ports[1].VendorId, 0x0403);
    EXPECT_EQ(Ports[1].ProductId, 0x6001);
    EXPECT_EQ(Ports[1].SerialNumber.toStdString(), "FT0001");
    EXPECT_EQ(Ports[1].Manufacturer.toStdString(), "Maker 0403");
    EXPECT_EQ(Ports[1].Description.toStdString(), "Adapter 6001");
    EXPECT_TRUE(Ports[1].IsFtdi);
    EXPECT_EQ(Ports[1].FtdiIndex, 0);
    EXPECT_EQ(Ports[1].StableAlias.toStdString(), "/dev/serial/by-id/" + Alias);

    EXPECT_EQ(Ports[2].PortName.toStdString(), "ttyUSB58");
    EXPECT_EQ(Ports[2].FtdiIndex, 1);
    EXPECT_EQ(Ports[2].StableAlias.toStdString(), "");
}

} // namespace

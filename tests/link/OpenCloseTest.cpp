/*
 * Tests opening and closing a CSerial link on a pseudo-terminal: the line settings each supported
 * rate leaves on the terminal, opening without modem control lines, how failures to open are
 * reported (missing device, device held by another link, refused settings) and that each failure
 * or Close leaves the device free. Double Open, double Close and destroying an open link are
 * checked by opening the same device again afterwards.
 */
#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestPty.h"

#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>

using namespace std::chrono_literals;

namespace {

// A rate in bits per second and the termios speed constant it must map to.
struct RateCase {
    unsigned Rate;
    speed_t Speed;
};

void PrintTo(const RateCase& Case, std::ostream* Out) {
    *Out << Case.Rate;
}

class OpenAtRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(OpenAtRate, SetsEightDataBitsNoParityOneStopBitNoFlowControl) {
    TestPty Pty;
    auto Link = OpenLinkOn(Pty.SlavePath(), GetParam().Rate);

    termios Line{};
    // Settings are read through the slave descriptor the test holds, which sees what the link set
    // on the same terminal.
    ASSERT_EQ(::tcgetattr(Pty.SlaveFd(), &Line), 0);
    EXPECT_EQ(::cfgetospeed(&Line), GetParam().Speed);
    EXPECT_EQ(::cfgetispeed(&Line), GetParam().Speed);
    EXPECT_EQ(Line.c_cflag & CSIZE, tcflag_t{CS8});
    // Parity, two stop bits and hardware flow control must all be off; one stop bit is the absence
    // of CSTOPB.
    EXPECT_EQ(Line.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t{0});
    EXPECT_EQ(Line.c_iflag & (IXON | IXOFF), tcflag_t{0});
    // Reads return at once with what has arrived.
    EXPECT_EQ(Line.c_cc[VMIN], 0);
    EXPECT_EQ(Line.c_cc[VTIME], 0);
    EXPECT_TRUE(Link->IsOpen());
    // A plain serial device is not counted as USB.
    EXPECT_FALSE(Link->UsingUSB());
    EXPECT_FALSE(Link->IsUsbOpen());
    EXPECT_EQ(Link->DevicePath().toStdString(), Pty.SlavePath());
}

INSTANTIATE_TEST_SUITE_P(LineRates, OpenAtRate,
                         ::testing::Values(RateCase{9600, B9600}, RateCase{19200, B19200},
                                           RateCase{38400, B38400}, RateCase{57600, B57600},
                                           RateCase{115200, B115200}));

TEST(CSerialOpen, OpensDeviceWithoutModemControlLines) {
    TestPty Pty;
    int Lines = TIOCM_DTR | TIOCM_RTS;
    // Raising DTR and RTS fails on a pseudo-terminal, so the open that follows must succeed
    // without setting them.
    ASSERT_EQ(::ioctl(Pty.SlaveFd(), TIOCMBIS, &Lines), -1) << "a pseudo-terminal has no DTR";
    // Either errno is taken as the terminal's refusal.
    EXPECT_TRUE(errno == ENOTTY || errno == EINVAL);

    auto Link = LinkOn(Pty.SlavePath());
    EXPECT_FALSE(OpenError(*Link));
    EXPECT_TRUE(Link->IsOpen());
}

TEST(CSerialOpen, MissingDeviceFailsWithReasonAndHint) {
    const std::string Missing = "/dev/pyxalis-no-such-device";
    auto Link = LinkOn(Missing);

    const auto Error = OpenError(*Link);

    ASSERT_TRUE(Error);
    EXPECT_STREQ(Error->what(), "Unable to open Com port");
    EXPECT_EQ(Error->Reason(), "No such file or directory");
    // The hint must mention the missing path; on failure the hint text itself is printed.
    EXPECT_NE(Error->Hint().find(Missing), std::string::npos) << Error->Hint();
    EXPECT_FALSE(Link->IsOpen());
    EXPECT_EQ(Link->DevicePath().toStdString(), Missing);
}

TEST(CSerialOpen, DeviceHeldByAnotherLinkFailsThenOpensOnceReleased) {
    TestPty Pty;
    auto Holder = OpenLinkOn(Pty.SlavePath());
    auto Link = LinkOn(Pty.SlavePath());

    // The second link fails while Holder has the device; once Holder closes, the same link opens
    // and its byte reaches the far end.
    const auto Error = OpenError(*Link);
    ASSERT_TRUE(Error);
    EXPECT_STREQ(Error->what(), "Unable to open Com port");
    EXPECT_FALSE(Error->Reason().empty());
    EXPECT_FALSE(Error->Hint().empty());

    Holder->Close();
    ASSERT_FALSE(OpenError(*Link));
    EXPECT_EQ(Link->Write("x", 1), 1);
    EXPECT_EQ(Pty.Receive(1, 2s), "x");
}

TEST(CSerialOpen, ConfigurationFailureNamesStepAndReleasesDevice) {
    TestPty Pty;
    // No line runs at 0 bits per second: the line settings are refused.
    auto Refused = LinkOn(Pty.SlavePath(), 0);

    const auto Error = OpenError(*Refused);

    ASSERT_TRUE(Error);
    EXPECT_FALSE(Error->Reason().empty());
    // The message puts the reason between a fixed heading and the link's port number, 15.
    EXPECT_EQ(std::string(Error->what()),
              "WARNING:  SetCommState() Failed with the following error: \n" + Error->Reason() +
                  "\nPort: 15\n");
    EXPECT_FALSE(Refused->IsOpen());
    // Nothing is left held: the same device opens again at once.
    auto Link = LinkOn(Pty.SlavePath());
    EXPECT_FALSE(OpenError(*Link));
}

TEST(CSerialOpen, SecondOpenKeepsOnlyOneHandle) {
    TestPty Pty;
    auto Link = LinkOn(Pty.SlavePath());
    Link->Open();
    Link->Open();

    // The link still writes after the second Open.
    EXPECT_EQ(Link->Write("a", 1), 1);
    EXPECT_EQ(Pty.Receive(1, 2s), "a");
    Link->Close();
    // Had the first handle been lost, the device would still be held.
    auto Other = LinkOn(Pty.SlavePath());
    EXPECT_FALSE(OpenError(*Other));
}

TEST(CSerialClose, DoesNothingOnNeverOpenedOrClosedLink) {
    TestPty Pty;
    auto Link = LinkOn(Pty.SlavePath());
    Link->Close();
    EXPECT_FALSE(Link->IsOpen());

    Link->Open();
    Link->Close();
    Link->Close();
    EXPECT_FALSE(Link->IsOpen());
    // Purging a closed link reports failure.
    EXPECT_FALSE(Link->PurgeRx());
    EXPECT_FALSE(Link->PurgeTx());
}

TEST(CSerialClose, DestroyingOpenLinkReleasesDevice) {
    TestPty Pty;
    // The temporary link is opened and destroyed within this statement; the next link opening the
    // device shows the destructor released it.
    LinkOn(Pty.SlavePath())->Open();
    auto Link = LinkOn(Pty.SlavePath());
    EXPECT_FALSE(OpenError(*Link));
}

} // namespace

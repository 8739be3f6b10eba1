#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestPty.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace std::chrono_literals;

namespace {

// A device that goes away while the link has it open: the far end of the pseudo-terminal closes,
// so the link's side hangs up, as a serial port does when its USB adapter is pulled out. Every
// wait must then end at once, however long it was meant to last.

struct LossCase {
    const char* Name;
    bool HangUpFirst; // before the call; otherwise 100 ms into it
    // The call, on a link at 9600 bit/s with nothing to read; returns whether it reported
    // success (bytes read, bytes written, output drained).
    std::function<bool(CSerial&)> Call;
};

void PrintTo(const LossCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

bool ReadFiveSeconds(CSerial& Link) {
    char Byte = 0;
    return Link.Read(&Byte, 1, 5000) != 0;
}

// 960 bytes are a second on the line at 9600 bit/s; the grace adds another.
bool DrainASecond(CSerial& Link) {
    const std::string Bytes(960, 'x');
    Link.Write(Bytes.data(), int(Bytes.size()));
    return Link.WaitUntilSent(1000);
}

bool WriteOne(CSerial& Link) {
    return Link.Write("x", 1) != 0;
}

class LostDevice : public ::testing::TestWithParam<LossCase> {
protected:
    void SetUp() override { Link = OpenLinkOn(Pty.SlavePath(), 9600); }

    TestPty Pty;
    std::unique_ptr<CSerial> Link;
};

TEST_P(LostDevice, EndsTheCallAtOnceAndSaysWhy) {
    if (GetParam().HangUpFirst)
        Pty.HangUp();
    else
        QTimer::singleShot(100, [this] { Pty.HangUp(); });
    QElapsedTimer Clock;
    Clock.start();

    EXPECT_FALSE(GetParam().Call(*Link));

    // Far below the two seconds and more that the call would otherwise wait.
    EXPECT_LT(Clock.elapsed(), 800);
    EXPECT_TRUE(Link->DeviceLost());
    EXPECT_EQ(Link->LossReason(), "the device was disconnected (" + Pty.SlavePath() + " hung up)");
    EXPECT_FALSE(Link->IsOpen()) << "the device is released";
    // Every later call gives up at once too.
    Clock.restart();
    EXPECT_FALSE(ReadFiveSeconds(*Link));
    EXPECT_FALSE(WriteOne(*Link));
    EXPECT_LT(Clock.elapsed(), 500);
}

INSTANTIATE_TEST_SUITE_P(Calls, LostDevice,
                         ::testing::Values(LossCase{"ReadAfterTheHangUp", true, ReadFiveSeconds},
                                           LossCase{"HangUpWhileReading", false, ReadFiveSeconds},
                                           LossCase{"WriteAfterTheHangUp", true, WriteOne},
                                           LossCase{"HangUpWhileTheOutputDrains", false,
                                                    DrainASecond}),
                         [](const auto& Case) { return std::string(Case.param.Name); });

TEST(LostDeviceLink, SilentDeviceThatIsStillThereIsNotLost) {
    TestPty Pty;
    auto Link = OpenLinkOn(Pty.SlavePath());
    char Byte = 0;
    EXPECT_EQ(Link->Read(&Byte, 1, 200), 0);
    EXPECT_FALSE(Link->DeviceLost());
    EXPECT_TRUE(Link->LossReason().empty());
    EXPECT_TRUE(Link->IsOpen());
}

TEST(LostDeviceLink, OpeningAgainForgetsTheLoss) {
    TestPty Gone;
    TestPty Next;
    auto Link = OpenLinkOn(Gone.SlavePath());
    Gone.HangUp();
    char Byte = 0;
    EXPECT_EQ(Link->Read(&Byte, 1, 1000), 0);
    ASSERT_TRUE(Link->DeviceLost());

    Link->Close();
    EXPECT_FALSE(Link->DeviceLost());
    Link->SetComDevice(QString::fromStdString(Next.SlavePath()));
    Link->Open();
    Next.Send("k");
    EXPECT_EQ(Link->Read(&Byte, 1, 2000), 1);
    EXPECT_EQ(Byte, 'k');
    EXPECT_FALSE(Link->DeviceLost());
}

} // namespace

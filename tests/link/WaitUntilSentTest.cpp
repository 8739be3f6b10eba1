#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestPty.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <string>

using namespace std::chrono_literals;

namespace {

// A pseudo-terminal passes bytes on at once and reports its output drained at once, whatever the
// rate, so everything these tests wait for beyond that is the line time the link works out: ten
// bits a byte at the link's rate.
class WaitUntilSent : public ::testing::Test {
protected:
    void OpenAt(unsigned BaudRate) { Link = OpenLinkOn(Pty.SlavePath(), BaudRate); }

    void WriteBytes(int Count) {
        const std::string Bytes(static_cast<std::size_t>(Count), 'x');
        ASSERT_EQ(Link->Write(Bytes.data(), Count), Count);
    }

    // Milliseconds WaitUntilSent took, and what it returned.
    std::pair<qint64, bool> TimedWait(unsigned GraceMs = 1000) {
        QElapsedTimer Timer;
        Timer.start();
        const bool Sent = Link->WaitUntilSent(GraceMs);
        return {Timer.elapsed(), Sent};
    }

    TestPty Pty;
    std::unique_ptr<CSerial> Link;
};

TEST_F(WaitUntilSent, LastsTheLineTimeOfWhatWasWritten) {
    OpenAt(9600);
    WriteBytes(480); // 500 ms at 9600 bit/s
    const auto [Elapsed, Sent] = TimedWait();
    EXPECT_TRUE(Sent);
    EXPECT_GE(Elapsed, 495);
    EXPECT_LT(Elapsed, 800);
    EXPECT_EQ(Pty.Receive(480, 1s).size(), 480u) << "the bytes themselves are unchanged";
}

TEST_F(WaitUntilSent, WritesQueueBehindThoseStillOnTheLine) {
    OpenAt(9600);
    QElapsedTimer SinceFirst;
    SinceFirst.start();
    WriteBytes(480);
    char Byte = 0;
    EXPECT_EQ(Link->Read(&Byte, 1, 100), 0);
    // The second half starts only when the first has left, at 500 ms, not when it was written.
    WriteBytes(480);
    EXPECT_TRUE(Link->WaitUntilSent(1000));
    EXPECT_GE(SinceFirst.elapsed(), 995);
}

TEST_F(WaitUntilSent, UsesTheRateOfTheChosenDevice) {
    OpenAt(115200);
    WriteBytes(480); // 42 ms at 115200 bit/s
    const auto [Elapsed, Sent] = TimedWait();
    EXPECT_TRUE(Sent);
    EXPECT_GE(Elapsed, 40);
    EXPECT_LT(Elapsed, 300);
}

TEST_F(WaitUntilSent, ReturnsAtOnceOnceTheLineTimeHasPassed) {
    OpenAt(9600);
    WriteBytes(10);
    char Byte = 0;
    EXPECT_EQ(Link->Read(&Byte, 1, 50), 0);
    const auto [Elapsed, Sent] = TimedWait();
    EXPECT_TRUE(Sent);
    EXPECT_LT(Elapsed, 100);
}

TEST_F(WaitUntilSent, DispatchesEventsWithoutUsingTheProcessor) {
    OpenAt(9600);
    WriteBytes(960); // one second
    qint64 FiredAt = -1;
    QElapsedTimer Timer;
    Timer.start();
    QTimer::singleShot(200, Qt::PreciseTimer, [&] { FiredAt = Timer.elapsed(); });
    const double Before = CpuSeconds();
    EXPECT_TRUE(Link->WaitUntilSent(1000));
    EXPECT_LT(CpuSeconds() - Before, 0.1) << "polling would burn the whole second";
    EXPECT_GE(FiredAt, 195) << "a click during the wait is seen while it lasts";
    EXPECT_LT(FiredAt, 700);
}

TEST_F(WaitUntilSent, KeepsWhatArrivesMeanwhileForRead) {
    OpenAt(9600);
    WriteBytes(480);
    QTimer::singleShot(100, Qt::PreciseTimer, [this] { Pty.Send("\x06"); });
    EXPECT_TRUE(Link->WaitUntilSent(1000));
    char Byte = 0;
    EXPECT_EQ(Link->Read(&Byte, 1, 0), 1);
    EXPECT_EQ(Byte, '\x06');
}

TEST_F(WaitUntilSent, PurgedBytesTakeNoLineTime) {
    OpenAt(9600);
    WriteBytes(960);
    EXPECT_TRUE(Link->PurgeTx());
    const auto [Elapsed, Sent] = TimedWait();
    EXPECT_TRUE(Sent);
    EXPECT_LT(Elapsed, 100);
}

TEST_F(WaitUntilSent, GivesUpOnADeviceThatDoesNotTakeTheBytes) {
    // Nobody reads the far end: the pseudo-terminal fills up, and the rest stays in the link.
    OpenAt(921600);
    WriteBytes(46080); // 500 ms of line time
    const auto [Elapsed, Sent] = TimedWait(200);
    EXPECT_FALSE(Sent);
    EXPECT_GE(Elapsed, 695);
    EXPECT_LT(Elapsed, 1200);

    // Once the far end reads, the rest goes out and the wait succeeds.
    std::size_t Received = 0;
    QTimer Reader;
    QObject::connect(&Reader, &QTimer::timeout, [&] { Received += Pty.Receive(4096, 0ms).size(); });
    Reader.start(5);
    EXPECT_TRUE(Link->WaitUntilSent(2000));
    Reader.stop();
    EXPECT_EQ(Received + Pty.Receive(46080, 200ms).size(), 46080u);
}

TEST_F(WaitUntilSent, ClosedLinkReturnsFalseAtOnce) {
    OpenAt(9600);
    WriteBytes(960);
    Link->Close();
    const auto [Elapsed, Sent] = TimedWait();
    EXPECT_FALSE(Sent);
    EXPECT_LT(Elapsed, 100);

    CSerial NeverOpened(1, 9600, 9600, 50, 500, false);
    EXPECT_FALSE(NeverOpened.WaitUntilSent(1000));
}

} // namespace

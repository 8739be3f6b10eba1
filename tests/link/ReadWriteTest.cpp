#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestPty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

class OpenLink : public ::testing::Test {
protected:
    void SetUp() override { Link = OpenLinkOn(Pty.SlavePath()); }

    // Sends Bytes from the far end and waits until they have arrived at the link's side.
    void Arrive(std::string_view Bytes) {
        Pty.Send(Bytes);
        ASSERT_TRUE(WaitForInput(Pty.SlaveFd()));
    }

    // Sends Bytes from the far end after Delay, while the link waits.
    void SendLater(int DelayMs, std::string Bytes) {
        QTimer::singleShot(DelayMs, [this, Bytes] { Pty.Send(Bytes); });
    }

    TestPty Pty;
    std::unique_ptr<CSerial> Link;
    char Buffer[64] = {};
};

TEST_F(OpenLink, WriteOnClosedLinkReturnsZeroAndSendsNothing) {
    Link->Close();
    EXPECT_EQ(Link->Write("abc", 3), 0);
    EXPECT_EQ(Pty.Receive(1, 200ms), "");

    CSerial NeverOpened(1, 9600, 9600, 50, 500, false);
    EXPECT_EQ(NeverOpened.Write("abc", 3), 0);
}

TEST_F(OpenLink, WritesGoOutInOrderWithoutWaitingForTheLine) {
    // Far more than a pseudo-terminal buffers while nobody reads: Write must hand the bytes over
    // and return, and the rest must follow in order once the event loop runs.
    std::string Expected;
    for (char Fill = 'a'; Fill < 'g'; ++Fill) {
        const std::string Chunk(20000, Fill);
        EXPECT_EQ(Link->Write(Chunk.data(), int(Chunk.size())), int(Chunk.size()));
        Expected += Chunk;
    }
    EXPECT_EQ(Link->Write("!", 1), 1);
    Expected += "!";

    std::string Got;
    QElapsedTimer Clock;
    Clock.start();
    while (Got.size() < Expected.size() && Clock.elapsed() < 10000) {
        QCoreApplication::processEvents();
        Got += Pty.Receive(Expected.size() - Got.size(), 10ms);
    }
    EXPECT_TRUE(Got == Expected) << Got.size() << " of " << Expected.size() << " bytes in order";
}

TEST_F(OpenLink, ReadAvailableReturnsAtOnceWithWhatArrived) {
    EXPECT_EQ(Link->ReadAvailable(Buffer, 8), 0);

    // No event loop runs between the bytes' arrival and the call.
    Arrive("abc");
    ASSERT_EQ(Link->ReadAvailable(Buffer, 8), 3);
    EXPECT_EQ(std::string(Buffer, 3), "abc");

    Arrive("def");
    EXPECT_EQ(Link->ReadAvailable(Buffer, 2), 2);
    EXPECT_EQ(Link->ReadAvailable(Buffer + 2, 8), 1);
    EXPECT_EQ(std::string(Buffer, 3), "def");

    Link->Close();
    EXPECT_EQ(Link->ReadAvailable(Buffer, 8), 0);
}

TEST_F(OpenLink, ReadWithNullBufferOrNoCountTakesNothing) {
    Arrive("z");
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(Link->Read(nullptr, 1, 1000), 0);
    EXPECT_EQ(Link->Read(Buffer, 0, 1000), 0);
    EXPECT_LT(Clock.elapsed(), 500);
    // The byte is still there for the next read.
    EXPECT_EQ(Link->ReadAvailable(Buffer, 1), 1);
    EXPECT_EQ(Buffer[0], 'z');
}

TEST_F(OpenLink, ReadWithTimeoutZeroReadsOnceWithoutWaiting) {
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(Link->Read(Buffer, 1, 0), 0);
    Arrive("xy");
    EXPECT_EQ(Link->Read(Buffer, 5, 0), 2);
    EXPECT_EQ(std::string(Buffer, 2), "xy");
    EXPECT_LT(Clock.elapsed(), 500);
}

TEST_F(OpenLink, PartialReadReturnsThePartAtTheDeadline) {
    Arrive("ab");
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(Link->Read(Buffer, 5, 300), 2);
    EXPECT_GE(Clock.elapsed(), 300);
    EXPECT_LT(Clock.elapsed(), 3000);
    EXPECT_EQ(std::string(Buffer, 2), "ab");
}

TEST_F(OpenLink, ReadWakesWhenTheByteComes) {
    SendLater(100, "k");
    QElapsedTimer Clock;
    Clock.start();
    ASSERT_EQ(Link->Read(Buffer, 1, 5000), 1);
    EXPECT_EQ(Buffer[0], 'k');
    // Far from the time-out; the wake-up latency itself is measured by bench_link_read.
    EXPECT_LT(Clock.elapsed(), 2500);
}

TEST_F(OpenLink, ReadGathersBytesThatArriveApart) {
    SendLater(50, "a");
    SendLater(150, "bc");
    ASSERT_EQ(Link->Read(Buffer, 3, 5000), 3);
    EXPECT_EQ(std::string(Buffer, 3), "abc");
}

TEST_F(OpenLink, ReadDispatchesEventsWhileWaiting) {
    bool Fired = false;
    QTimer::singleShot(50, [&Fired] { Fired = true; });
    EXPECT_EQ(Link->Read(Buffer, 1, 300), 0);
    EXPECT_TRUE(Fired);
}

TEST_F(OpenLink, ReadWaitsWithoutUsingTheProcessor) {
    const double Before = CpuSeconds();
    EXPECT_EQ(Link->Read(Buffer, 1, 500), 0);
    // Polling would burn the whole half second.
    EXPECT_LT(CpuSeconds() - Before, 0.1);
}

TEST_F(OpenLink, ReadOnClosedLinkGetsNothing) {
    Link->Close();
    EXPECT_EQ(Link->Read(Buffer, 1, 50), 0);
}

TEST_F(OpenLink, PurgeRxDiscardsWhatArrived) {
    Arrive("old");
    EXPECT_TRUE(Link->PurgeRx());
    EXPECT_EQ(Link->Read(Buffer, 1, 0), 0);
    Arrive("new");
    EXPECT_EQ(Link->Read(Buffer, 3, 1000), 3);
    EXPECT_EQ(std::string(Buffer, 3), "new");
}

TEST_F(OpenLink, TapSeesBytesEachWay) {
    std::vector<std::pair<bool, std::string>> Seen;
    Link->SetTap([&Seen](bool Sent, const std::uint8_t* Data, int Count, auto) {
        Seen.emplace_back(Sent, std::string(reinterpret_cast<const char*>(Data), Count));
    });
    Link->Write("ab", 2);
    Arrive("c");
    Link->Read(Buffer, 1, 1000);
    const std::vector<std::pair<bool, std::string>> Expected{{true, "ab"}, {false, "c"}};
    EXPECT_EQ(Seen, Expected);
}

} // namespace

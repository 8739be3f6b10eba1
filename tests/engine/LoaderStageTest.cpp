#include "engine/TAppLoadFile.h"
#include "tests/support/TestLink.h"
#include "tests/support/TestPty.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The loader's 1536 bytes at 9600 bit/s, ten bits a byte. A pseudo-terminal passes them on at
// once, so only the link's own reckoning of the line keeps the erase wait from starting early.
constexpr int LoaderBytes = 1536;
constexpr int LoaderLineMs = LoaderBytes * 10 * 1000 / 9600;

struct EraseWaitCase {
    const char* Name;
    // What the panel sends, in milliseconds after the loader has left (before it, if negative).
    std::vector<std::pair<int, std::string>> Answers;
    // When the stage ends, in milliseconds after the loader has left.
    int EndsAfter;
};

void PrintTo(const EraseWaitCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class EraseWait : public ::testing::TestWithParam<EraseWaitCase> {
protected:
    void SetUp() override {
        Link = OpenLinkOn(Pty.SlavePath(), 9600);
        Loader.OnProgress = [this](const std::string& Text, int, bool&) {
            Reports.emplace_back(Text, Clock.elapsed());
        };
    }

    TestPty Pty;
    std::unique_ptr<CSerial> Link;
    TAppLoadFile Loader;
    QElapsedTimer Clock;
    std::vector<std::pair<std::string, qint64>> Reports;
};

TEST_P(EraseWait, StartsWhenTheLoaderHasLeftAndEndsAsThePanelAnswers) {
    const EraseWaitCase& C = GetParam();
    Clock.start();
    for (const auto& [at, bytes] : C.Answers)
        QTimer::singleShot(LoaderLineMs + at, Qt::PreciseTimer,
                           [this, Bytes = bytes] { Pty.Send(Bytes); });

    EXPECT_EQ(Loader.Transmit(*Link), 0);
    const qint64 Took = Clock.elapsed();

    EXPECT_GE(Took, LoaderLineMs + C.EndsAfter - 5);
    EXPECT_LT(Took, LoaderLineMs + C.EndsAfter + 300);
    // Told while the loader is still on its way: the erase starts as it arrives.
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports[0].first, "Transmitting application loader");
    EXPECT_EQ(Reports[1].first, "Erasing flash memory");
    EXPECT_LT(Reports[1].second, 200);
    // The wait sends nothing and discards nothing on the line.
    EXPECT_EQ(Pty.Receive(LoaderBytes + 1, 200ms).size(), std::size_t{LoaderBytes});
}

INSTANTIATE_TEST_SUITE_P(
    LoaderStage, EraseWait,
    ::testing::Values(
        EraseWaitCase{"SilenceCostsTwoSecondsThenFourHundredMilliseconds", {}, 2000 + 400},
        // The first 0x06 is only the 2000 ms read's byte; the next one ends the wait.
        EraseWaitCase{"FirstReadyByteIsTakenByTheEraseRead", {{100, "\x06"}, {300, "\x06"}}, 300},
        EraseWaitCase{"OtherBytesKeepTheWaitGoing", {{100, "E"}, {400, "E"}, {700, "\x06"}}, 700},
        // Counted from the writes, the 2000 ms would long be over when this panel is done.
        EraseWaitCase{"EraseIsTimedFromTheLoadersDeparture", {{1900, "E\x06"}}, 1900},
        // A byte that came while the loader was leaving is still there for the erase read.
        EraseWaitCase{"AnswerDuringTheLoaderIsTakenByTheEraseRead", {{-1000, "E"}}, 400}),
    [](const auto& test) { return std::string(test.param.Name); });

} // namespace

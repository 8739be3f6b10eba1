// Prints how soon CSerial::Read returns after a byte reaches the line, and what a Read that
// waits costs in processor time. A sender thread stands in for the panel on a pseudo-terminal.
#include "link/CSerial.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestPty.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    // The link waits in Qt's event loop, so the benchmark needs an application object like the
    // tests do.
    QCoreApplication App(argc, argv);
    constexpr int Rounds = 300;
    TestPty Pty;
    const std::unique_ptr<CSerial> Link = OpenLinkOn(Pty.SlavePath());

    std::vector<Clock::time_point> SentAt(Rounds);
    // Ready holds the round the reader is about to wait in; -1 holds the sender back until the
    // first Read starts.
    std::atomic<int> Ready{-1};
    std::thread Sender([&] {
        // A fixed seed gives the same pauses on every run.
        std::mt19937 Random(7);
        std::uniform_int_distribution<int> Pause(2, 12);
        for (int Round = 0; Round < Rounds; ++Round) {
            while (Ready.load() < Round)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            // The 2 to 12 ms pause lets the reader enter its wait before the byte goes out, so
            // what is measured is the wake-up, not a byte already waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(Pause(Random)));
            SentAt[std::size_t(Round)] = Clock::now();
            Pty.Send("x");
        }
    });

    std::vector<double> Latency;
    const double CpuBefore = CpuSeconds();
    const auto WallBefore = Clock::now();
    for (int Round = 0; Round < Rounds; ++Round) {
        char Byte = 0;
        Ready.store(Round);
        // Ready is stored before Read, so the sender starts its pause only once this round is
        // under way.
        if (Link->Read(&Byte, 1, 1000) != 1) {
            std::fprintf(stderr, "round %d: no byte\n", Round);
            Sender.join();
            return 1;
        }
        const auto Got = Clock::now();
        Latency.push_back(
            std::chrono::duration<double, std::micro>(Got - SentAt[std::size_t(Round)]).count());
    }
    const double Wall = std::chrono::duration<double>(Clock::now() - WallBefore).count();
    const double Cpu = CpuSeconds() - CpuBefore;
    Sender.join();

    std::sort(Latency.begin(), Latency.end());
    // At picks the sorted sample at a share of the count, clamped to the last: with 300 rounds 0.5
    // gives index 150 and 0.99 gives index 297.
    const auto At = [&](double Share) {
        return Latency[std::min(Latency.size() - 1, std::size_t(Share * double(Latency.size())))];
    };
    std::printf("read wake-up after a byte, %d rounds (us): min %.0f  median %.0f  p99 %.0f  "
                "max %.0f\n",
                Rounds, Latency.front(), At(0.5), At(0.99), Latency.back());
    // Processor time covers both threads, the sender's sleeps included, against wall time of the
    // whole loop.
    std::printf("processor time while waiting: %.1f%% of %.2f s (both threads)\n",
                100.0 * Cpu / Wall, Wall);

    char Byte = 0;
    const double IdleBefore = CpuSeconds();
    // A last Read with nothing sent runs its whole second, showing what an idle wait costs.
    Link->Read(&Byte, 1, 1000);
    std::printf("processor time of a 1 s Read with no byte: %.1f ms\n",
                (CpuSeconds() - IdleBefore) * 1000.0);
    return 0;
}

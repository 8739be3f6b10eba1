#include "fuzz/PanelScript.h"

#include "fuzz/Violation.h"

#include <algorithm>

namespace {

// Chunk delays in milliseconds: nothing, the simulator's quiet time, and just under, at and
// just over each of the PC's waits (300 NAK code, 400 ready gap, 450 wake-up, 1100 frame,
// 2000 erase), then late answers that outlast a whole wait.
constexpr VirtualMs Delays[32] = {0,    1,    20,   100,  149,  150,  151,  299,  300,  301,  399,
                                  400,  401,  449,  450,  451,  700,  1000, 1099, 1100, 1101, 1399,
                                  1400, 1401, 1999, 2000, 2001, 2399, 2400, 2401, 3000, 6000};

// Far beyond any download's bound: a download still reading by then would never end, and is
// stopped here rather than by libFuzzer's wall-clock time-out.
constexpr VirtualMs Forever = 3'600'000;

} // namespace

PanelScript::PanelScript(const std::uint8_t* Data, std::size_t Size)
    : Next(Data), End(Data + Size) {}

void PanelScript::Write(const std::uint8_t* Data, int Count, unsigned LineRate) {
    for (int I = 0; I < Count; ++I)
        Record.push_back({true, Data[I], Clock});
    LineFreeAtUs = std::max(LineFreeAtUs, Clock * 1000) + Count * 10'000'000LL / LineRate;
}

int PanelScript::Read(std::uint8_t* Buffer, int Count, unsigned TimeoutMs) {
    if (Buffer == nullptr)
        return 0;
    Require(Clock < Forever, "the download has not ended after an hour");
    const VirtualMs Deadline = Clock + TimeoutMs;
    int Got = 0;
    for (;;) {
        while (Got < Count && !Arrived.empty()) {
            Buffer[Got++] = Arrived.front();
            Record.push_back({false, Arrived.front(), Clock});
            Arrived.pop_front();
        }
        if (Got == Count)
            return Got;
        // A byte due exactly at the deadline still counts as in time.
        if ((!Coming && !TakeChunk()) || Coming->At > Deadline) {
            Clock = Deadline;
            return Got;
        }
        Clock = std::max(Clock, Coming->At);
        DeliverDue();
    }
}

void PanelScript::WaitUntilSent() {
    Clock = std::max(Clock, (LineFreeAtUs + 999) / 1000);
}

void PanelScript::PurgeRx() {
    DeliverDue();
    Arrived.clear();
}

bool PanelScript::TakeChunk() {
    if (Next == End)
        return false;
    const std::uint8_t Header = *Next++;
    const auto Count = std::min<std::ptrdiff_t>(Header & 0x07, End - Next);
    Coming = Chunk{Clock + Delays[Header >> 3], std::vector<std::uint8_t>(Next, Next + Count)};
    Next += Count;
    return true;
}

void PanelScript::DeliverDue() {
    if (Coming && Coming->At <= Clock) {
        Arrived.insert(Arrived.end(), Coming->Bytes.begin(), Coming->Bytes.end());
        Coming.reset();
    }
}

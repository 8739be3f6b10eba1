// libFuzzer target for the download engine: every input is a panel. A whole download of a
// three-block image runs through the real engine, with the loaders from examples/, against the
// panel's bytes from the input on a virtual clock (fuzz/PanelScript.h), and every property of
// fuzz/DownloadOracle.h is checked on its outcome and traffic.
//
// The input's first byte sets the case: bit 0 the "Reset" setting, bit 1 the start/ack pair the
// download begins with, bits 2 to 5 the progress report (from 1) at which the user cancels (0
// never), bits 6 and 7 the line rate. The rest is the panel script.
#include "engine/DownloadRun.h"
#include "engine/FrameExchange.h"
#include "fuzz/DownloadOracle.h"
#include "fuzz/FrameTraffic.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/LinkStandIn.h"
#include "fuzz/PanelScript.h"
#include "link/CSerial.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr unsigned LineRates[4] = {9600, 19200, 57600, 115200};

// The application file, written once into memory.
const std::string& ApplicationPath() {
    static const std::string Path = [] {
        const int Fd = memfd_create("fuzz-engine-app", 0);
        const std::string Text = FuzzImageHex();
        if (Fd < 0 || write(Fd, Text.data(), Text.size()) != static_cast<ssize_t>(Text.size()))
            std::abort();
        return "/proc/self/fd/" + std::to_string(Fd);
    }();
    return Path;
}

FuzzCase CaseOf(std::uint8_t Byte) {
    FuzzCase C;
    C.Reset = (Byte & 0x01) != 0;
    C.StartsAlternate = (Byte & 0x02) != 0;
    C.CancelAt = (Byte >> 2) & 0x0F;
    C.LineRate = LineRates[Byte >> 6];
    return C;
}

// The start/ack pair is program-wide and carries over from one input to the next. One frame
// that nobody answers switches it, so every input begins with the pair it asks for.
void BeginWithPair(bool Alternate) {
    if ((CurrentSequence().StartByte == AlternateStart) == Alternate)
        return;
    PanelScript Silence(nullptr, 0);
    UsePanelScript(&Silence);
    CSerial Link(1, 115200, 115200, 4096, 4096, false);
    const std::uint8_t Reset = ResetCommand;
    SendFrame(Link, &Reset, 1);
}

// Records what the download shows and grants the cancel request at the chosen report.
class FuzzView : public DownloadView {
public:
    FuzzView(const PanelScript& Panel, int CancelAt, FuzzRecord& Record)
        : Panel(Panel), CancelAt(CancelAt), Record(Record) {}

    void ShowLinkKind(const std::string&) override {}
    void ShowProgress(DownloadStep, const std::string&, int) override { ++Reports; }
    bool TakeCancelRequest() override {
        if (Reports != CancelAt)
            return false;
        Record.CancelGranted = true;
        Record.TrafficAtCancel = Panel.Traffic().size();
        return true;
    }
    void ShowOutcome(const std::string& Message) override {
        ++Record.OutcomesShown;
        Record.ShownMessage = Message;
    }

private:
    const PanelScript& Panel;
    int CancelAt;
    FuzzRecord& Record;
    int Reports = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0)
        return 0;
    const FuzzCase FuzzCase = CaseOf(Data[0]);
    BeginWithPair(FuzzCase.StartsAlternate);

    PanelScript Panel(Data + 1, Size - 1);
    UsePanelScript(&Panel);
    CSerial Link(1, FuzzCase.LineRate, FuzzCase.LineRate, 4096, 4096, false);
    FuzzRecord Record;
    FuzzView View(Panel, FuzzCase.CancelAt, Record);
    const DownloadSettings Settings{[] { return false; }, [&FuzzCase] { return FuzzCase.Reset; }};
    Record.Outcome = RunDownload(ApplicationPath(), PYXALIS_EXAMPLES, Link, Settings, View);
    Record.Traffic = Panel.Traffic();
    Record.Duration = Panel.Now();
    CheckDownload(FuzzCase, Record);
    return 0;
}

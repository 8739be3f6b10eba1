#include "fuzz/DownloadOracle.h"

#include "fuzz/FrameTraffic.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/Violation.h"

namespace {

constexpr int MaxAttempts = 5;

// The PC's waits, in milliseconds: the wake-up's answer, the erase, each further ready byte, a
// frame's reply and a NAK's code.
constexpr VirtualMs WakeWait = 450;
constexpr VirtualMs EraseWait = 2000;
constexpr VirtualMs ReadyGap = 400;
constexpr VirtualMs ReplyWait = 1100;
constexpr VirtualMs NakCodeWait = 300;

std::uint16_t CrcX25(const std::array<std::uint8_t, 256>& Data) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : Data) {
        crc = static_cast<std::uint16_t>(crc ^ byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1);
    }
    return static_cast<std::uint16_t>(~crc);
}

// The payloads of a complete download, in order: write every block, verify every block, and
// the reset frame when it is set.
std::vector<std::vector<std::uint8_t>> ExpectedFrames(bool Reset) {
    std::vector<std::vector<std::uint8_t>> frames;
    const auto addressed = [](std::uint8_t command, std::uint32_t address) {
        return std::vector<std::uint8_t>{command, static_cast<std::uint8_t>(address >> 16),
                                         static_cast<std::uint8_t>(address >> 8)};
    };
    for (const ImageBlock& block : FuzzImageBlocks()) {
        std::vector<std::uint8_t> write = addressed(WriteCommand, block.Address);
        write.insert(write.end(), block.Data.begin(), block.Data.end());
        unsigned sum = 0xFFFF;
        for (std::size_t i = 1; i < write.size(); ++i)
            sum += write[i];
        write.push_back(static_cast<std::uint8_t>(sum));
        frames.push_back(write);
    }
    for (const ImageBlock& block : FuzzImageBlocks()) {
        std::vector<std::uint8_t> verify = addressed(VerifyCommand, block.Address);
        verify.insert(verify.end(), {0x00, 0x01, static_cast<std::uint8_t>(CrcX25(block.Data))});
        frames.push_back(verify);
    }
    if (Reset)
        frames.push_back({ResetCommand});
    return frames;
}

std::string ApplicationMessage(int Code) {
    switch (Code) {
    case 1:
        return "Bad checksum when transmitting application";
    case 2:
        return "Bad application checksum";
    case 3:
        return "Bad buffer size when transmitting application";
    case 4:
        return "Bad flash memory when transmitting application";
    case 5:
        return "Bad command recieved when transmitting application";
    case 6:
        return "Receive timeout when transmitting application";
    case 10:
        return "Bad acknowledge when transmitting application";
    default:
        return "Panel refused a frame with error code " + std::to_string(Code) +
               " when transmitting application";
    }
}

// The consecutive attempts of one frame.
struct Exchange {
    const FrameAttempt* First;
    int Attempts;
    int Code; // of the last attempt
};

// Groups the attempts into exchanges and checks each against the frame it must be: the right
// payload and start byte, at most five attempts, a repeat only after a reply that is retried,
// a new frame only after an accepted one.
std::vector<Exchange> CheckFrames(const FuzzCase& Case, const DownloadTraffic& Traffic,
                                  const std::vector<std::vector<std::uint8_t>>& Expected) {
    std::vector<Exchange> exchanges;
    for (const FrameAttempt& attempt : Traffic.Attempts) {
        const bool repeat = !exchanges.empty() && exchanges.back().First->Start == attempt.Start &&
                            exchanges.back().First->Payload == attempt.Payload;
        if (repeat) {
            Require(IsRetried(exchanges.back().Code), "a frame sent again after a final reply");
            Require(++exchanges.back().Attempts <= MaxAttempts, "a frame sent more than 5 times");
        } else {
            Require(exchanges.empty() || exchanges.back().Code == 0,
                    "a new frame after a frame that was not accepted");
            Require(exchanges.size() < Expected.size(), "more frames than the download has");
            Require(attempt.Payload == Expected[exchanges.size()],
                    "a frame that is not the download's next one");
            const bool alternate = Case.StartsAlternate != (exchanges.size() % 2 == 1);
            Require(attempt.Start == (alternate ? 0x0E : 0x02),
                    "a frame with the wrong start byte");
            exchanges.push_back({&attempt, 1, 0});
        }
        exchanges.back().Code = ReplyCode(attempt);
    }
    return exchanges;
}

void CheckOutcome(const FuzzRecord& Record, const DownloadTraffic& Traffic,
                  const std::vector<Exchange>& Exchanges, std::size_t FrameCount) {
    const DownloadOutcome& outcome = Record.Outcome;
    Require(Record.OutcomesShown == 1 && Record.ShownMessage == outcome.Message,
            "the view was not shown the outcome exactly once");
    const int lastCode = Exchanges.empty() ? 0 : Exchanges.back().Code;
    if (outcome.Complete) {
        Require(outcome.Code == 0 && outcome.Message == "Download complete",
                "a complete download with another code or message");
        Require(!Record.CancelGranted, "a complete download although it was cancelled");
        Require(Exchanges.size() == FrameCount && lastCode == 0,
                "\"Download complete\" without every block written and verified");
        return;
    }
    if (Record.CancelGranted) {
        Require(outcome.Code == 0 && outcome.Message == "Download aborted by user!",
                "a cancelled download with another code or message");
        Require(Record.TrafficAtCancel == Record.Traffic.size(), "traffic after the cancel");
        Require(lastCode == 0, "a cancel that cut a frame's exchange short");
        return;
    }
    if (!Traffic.WakeAnswered) {
        Require(outcome.Code == 6 && outcome.Message == "No response, reset panel and try again",
                "an unanswered wake-up with another code or message");
        Require(Traffic.Sent == 1, "more sent after an unanswered wake-up");
        return;
    }
    Require(!Exchanges.empty() && lastCode != 0, "a failure without a refused frame");
    Require(outcome.Code == lastCode, "a failure whose code is not its frame's");
    Require(outcome.Message == ApplicationMessage(lastCode), "a failure with a wrong message");
    Require(!IsRetried(lastCode) || Exchanges.back().Attempts == MaxAttempts,
            "a failure with a retried code before the fifth attempt");
}

// Every wait of the PC ends within the protocol's time for it, and the whole download within
// the protocol's bound: the wake-up's wait; the boot bytes' line time; the erase wait, and a
// ready gap for every byte read after the loader plus the silence that ends the ready wait (a
// byte may come just after the erase wait and then open the ready wait, which lasts as long as
// bytes keep coming); then every frame with all its attempts at their longest.
void CheckTimes(const FuzzCase& Case, const FuzzRecord& Record, const DownloadTraffic& Traffic,
                std::size_t FrameCount) {
    Require(Traffic.WakeWaited <= WakeWait, "the wake-up's answer awaited too long");
    const VirtualMs lineTime = static_cast<VirtualMs>(BootBytes * 10'000 / Case.LineRate) + 1;
    const VirtualMs eraseBound = lineTime + EraseWait + ReadyGap * (Traffic.LoaderReplies + 1);
    Require(Traffic.EraseWaited <= eraseBound, "the erase awaited too long");
    for (const FrameAttempt& attempt : Traffic.Attempts) {
        const bool nak = !attempt.Reply.empty() && attempt.Reply[0] == 0x15;
        Require(attempt.Waited <= ReplyWait + (nak ? NakCodeWait : 0),
                "a frame's reply awaited too long");
    }
    const VirtualMs bound =
        WakeWait + eraseBound +
        static_cast<VirtualMs>(FrameCount) * MaxAttempts * (ReplyWait + NakCodeWait);
    Require(Record.Duration <= bound, "the download outlasted the protocol's bound");
}

} // namespace

void CheckDownload(const FuzzCase& Case, const FuzzRecord& Record) {
    const DownloadTraffic traffic = ParseTraffic(Record.Traffic, Record.Duration);
    Require(traffic.Sent <= 1 + 32 || traffic.Sent >= BootBytes,
            "the application loader sent in part");
    Require(traffic.Sent <= 1 || traffic.WakeAnswered,
            "the preloader sent without a wake-up answer");
    const auto expected = ExpectedFrames(Case.Reset);
    const std::vector<Exchange> exchanges = CheckFrames(Case, traffic, expected);
    CheckOutcome(Record, traffic, exchanges, expected.size());
    CheckTimes(Case, Record, traffic, expected.size());
}

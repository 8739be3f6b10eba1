#include "fuzz/DownloadOracle.h"

#include "fuzz/FrameTraffic.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/Violation.h"

namespace {

// Like the bytes in fuzz/FrameTraffic.h, the attempts, waits, CRC and messages here are the
// oracle's own copies, not the engine's definitions.
constexpr int MaxAttempts = 5;

// The PC's waits, in milliseconds: the wake-up's answer, the erase, each further ready byte, a
// frame's reply and a NAK's code.
constexpr VirtualMs WakeWait = 450;
constexpr VirtualMs EraseWait = 2000;
constexpr VirtualMs ReadyGap = 400;
constexpr VirtualMs ReplyWait = 1100;
constexpr VirtualMs NakCodeWait = 300;

std::uint16_t CrcX25(const std::array<std::uint8_t, 256>& Data) {
    std::uint16_t Crc = 0xFFFF;
    for (const std::uint8_t Byte : Data) {
        Crc = static_cast<std::uint16_t>(Crc ^ Byte);
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = static_cast<std::uint16_t>((Crc & 1) ? (Crc >> 1) ^ 0x8408 : Crc >> 1);
    }
    return static_cast<std::uint16_t>(~Crc);
}

// The payloads of a complete download, in order: write every block, verify every block, and
// the reset frame when it is set.
std::vector<std::vector<std::uint8_t>> ExpectedFrames(bool Reset) {
    std::vector<std::vector<std::uint8_t>> Frames;
    const auto Addressed = [](std::uint8_t Command, std::uint32_t Address) {
        return std::vector<std::uint8_t>{Command, static_cast<std::uint8_t>(Address >> 16),
                                         static_cast<std::uint8_t>(Address >> 8)};
    };
    for (const ImageBlock& Block : FuzzImageBlocks()) {
        std::vector<std::uint8_t> Write = Addressed(WriteCommand, Block.Address);
        Write.insert(Write.end(), Block.Data.begin(), Block.Data.end());
        unsigned Sum = 0xFFFF;
        for (std::size_t I = 1; I < Write.size(); ++I)
            Sum += Write[I];
        Write.push_back(static_cast<std::uint8_t>(Sum));
        Frames.push_back(Write);
    }
    for (const ImageBlock& Block : FuzzImageBlocks()) {
        std::vector<std::uint8_t> Verify = Addressed(VerifyCommand, Block.Address);
        Verify.insert(Verify.end(), {0x00, 0x01, static_cast<std::uint8_t>(CrcX25(Block.Data))});
        Frames.push_back(Verify);
    }
    if (Reset)
        Frames.push_back({ResetCommand});
    return Frames;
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
    std::vector<Exchange> Exchanges;
    for (const FrameAttempt& Attempt : Traffic.Attempts) {
        const bool Repeat = !Exchanges.empty() && Exchanges.back().First->Start == Attempt.Start &&
                            Exchanges.back().First->Payload == Attempt.Payload;
        if (Repeat) {
            Require(IsRetried(Exchanges.back().Code), "a frame sent again after a final reply");
            Require(++Exchanges.back().Attempts <= MaxAttempts, "a frame sent more than 5 times");
        } else {
            Require(Exchanges.empty() || Exchanges.back().Code == 0,
                    "a new frame after a frame that was not accepted");
            Require(Exchanges.size() < Expected.size(), "more frames than the download has");
            Require(Attempt.Payload == Expected[Exchanges.size()],
                    "a frame that is not the download's next one");
            const bool Alternate = Case.StartsAlternate != (Exchanges.size() % 2 == 1);
            Require(Attempt.Start == (Alternate ? AlternateStart : PlainStart),
                    "a frame with the wrong start byte");
            Exchanges.push_back({&Attempt, 1, 0});
        }
        Exchanges.back().Code = ReplyCode(Attempt);
    }
    return Exchanges;
}

void CheckOutcome(const FuzzRecord& Record, const DownloadTraffic& Traffic,
                  const std::vector<Exchange>& Exchanges, std::size_t FrameCount) {
    const DownloadOutcome& Outcome = Record.Outcome;
    Require(Record.OutcomesShown == 1 && Record.ShownMessage == Outcome.Message,
            "the view was not shown the outcome exactly once");
    const int LastCode = Exchanges.empty() ? 0 : Exchanges.back().Code;
    if (Outcome.Complete) {
        Require(Outcome.Code == 0 && Outcome.Message == "Download complete",
                "a complete download with another code or message");
        Require(!Record.CancelGranted, "a complete download although it was cancelled");
        Require(Exchanges.size() == FrameCount && LastCode == 0,
                "\"Download complete\" without every block written and verified");
        return;
    }
    if (Record.CancelGranted) {
        Require(Outcome.Code == 0 && Outcome.Message == "Download aborted by user!",
                "a cancelled download with another code or message");
        Require(Record.TrafficAtCancel == Record.Traffic.size(), "traffic after the cancel");
        Require(LastCode == 0, "a cancel that cut a frame's exchange short");
        return;
    }
    if (!Traffic.WakeAnswered) {
        Require(Outcome.Code == 6 && Outcome.Message == "No response, reset panel and try again",
                "an unanswered wake-up with another code or message");
        Require(Traffic.Sent == 1, "more sent after an unanswered wake-up");
        return;
    }
    Require(!Exchanges.empty() && LastCode != 0, "a failure without a refused frame");
    Require(Outcome.Code == LastCode, "a failure whose code is not its frame's");
    Require(Outcome.Message == ApplicationMessage(LastCode), "a failure with a wrong message");
    Require(!IsRetried(LastCode) || Exchanges.back().Attempts == MaxAttempts,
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
    const VirtualMs LineTime = static_cast<VirtualMs>(BootBytes * 10'000 / Case.LineRate) + 1;
    const VirtualMs EraseBound = LineTime + EraseWait + ReadyGap * (Traffic.LoaderReplies + 1);
    Require(Traffic.EraseWaited <= EraseBound, "the erase awaited too long");
    for (const FrameAttempt& Attempt : Traffic.Attempts) {
        const bool Refused = !Attempt.Reply.empty() && Attempt.Reply[0] == Nak;
        Require(Attempt.Waited <= ReplyWait + (Refused ? NakCodeWait : 0),
                "a frame's reply awaited too long");
    }
    const VirtualMs Bound =
        WakeWait + EraseBound +
        static_cast<VirtualMs>(FrameCount) * MaxAttempts * (ReplyWait + NakCodeWait);
    Require(Record.Duration <= Bound, "the download outlasted the protocol's bound");
}

} // namespace

void CheckDownload(const FuzzCase& Case, const FuzzRecord& Record) {
    const DownloadTraffic Traffic = ParseTraffic(Record.Traffic, Record.Duration);
    Require(Traffic.Sent <= 1 + 32 || Traffic.Sent >= BootBytes,
            "the application loader sent in part");
    Require(Traffic.Sent <= 1 || Traffic.WakeAnswered,
            "the preloader sent without a wake-up answer");
    const auto Expected = ExpectedFrames(Case.Reset);
    const std::vector<Exchange> Exchanges = CheckFrames(Case, Traffic, Expected);
    CheckOutcome(Record, Traffic, Exchanges, Expected.size());
    CheckTimes(Case, Record, Traffic, Expected.size());
}

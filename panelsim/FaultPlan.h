#pragma once

#include <optional>
#include <string_view>
#include <vector>

// Misbehaviour the simulated panel shows on request. Frames are counted from 1 in each download
// (from each wake-up); a retransmission is another attempt of the same frame, not a new frame.
enum class FaultKind { Nak, Silent, WrongAck };

struct FaultRule {
    FaultKind Kind = FaultKind::Nak;
    int Code = 0;      // the NAK code, for FaultKind::Nak
    long Frame = 1;    // the frame it applies to
    long Attempts = 0; // the first Attempts attempts of that frame; 0 means every attempt
};

// How the panel answers one attempt of one frame.
struct FaultAnswer {
    enum class Kind { Normal, Nak, Silent, WrongAck };
    Kind Action = Kind::Normal;
    int Code = 0;
};

class FaultPlan {
public:
    std::vector<FaultRule> Rules;
    bool NoWake = false;
    std::optional<long> StopAfter; // answer nothing at all once a later frame arrives

    // The first rule, in the order given, that covers this attempt; Normal when none does.
    FaultAnswer ForFrame(long Frame, long Attempt) const;
    bool StopsAt(long Frame) const { return StopAfter && Frame > *StopAfter; }
};

// Parses "N[xK]" (Kind Silent or WrongAck) or "CODE@N[xK]" (Kind Nak): N and K from 1, CODE
// from 0 to 255. Returns nothing when Text does not have that form.
std::optional<FaultRule> ParseFaultRule(FaultKind Kind, std::string_view Text);

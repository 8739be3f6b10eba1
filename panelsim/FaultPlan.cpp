/*
 * Parses fault rules from text and picks the answer a simulated panel gives to a frame and
 * attempt. Rules are tried in stored order and the first match wins. With no match, the default
 * FaultAnswer is returned.
 */
#include "panelsim/FaultPlan.h"

#include <charconv>

namespace {

// A whole decimal number from Low up, nothing else in Text.
std::optional<long> ParseCount(std::string_view Text, long Low) {
    long Value = 0;
    const char* End = Text.data() + Text.size();
    // ptr != End rejects trailing characters. Values below Low, negatives included, are rejected
    // too.
    const auto [ptr, ec] = std::from_chars(Text.data(), End, Value);
    if (Text.empty() || ec != std::errc() || ptr != End || Value < Low)
        return std::nullopt;
    return Value;
}

} // namespace

FaultAnswer FaultPlan::ForFrame(long Frame, long Attempt) const {
    for (const FaultRule& Rule : Rules) {
        // Attempts 0 means every attempt. Otherwise only attempts 1 to Attempts match: with
        // Attempts 2, attempt 3 goes on to later rules or the default.
        if (Rule.Frame != Frame || (Rule.Attempts != 0 && Attempt > Rule.Attempts))
            continue;
        switch (Rule.Kind) {
        case FaultKind::Nak:
            return {FaultAnswer::Kind::Nak, Rule.Code};
        case FaultKind::Silent:
            return {FaultAnswer::Kind::Silent, 0};
        case FaultKind::WrongAck:
            return {FaultAnswer::Kind::WrongAck, 0};
        }
    }
    return {};
}

std::optional<FaultRule> ParseFaultRule(FaultKind Kind, std::string_view Text) {
    FaultRule Rule;
    Rule.Kind = Kind;
    // Nak text is code@frame with an optional xattempts. For example, "21@7x2" gives code 21,
    // frame 7 and the first two attempts.
    if (Kind == FaultKind::Nak) {
        const std::size_t At = Text.find('@');
        if (At == std::string_view::npos)
            return std::nullopt;
        const std::optional<long> Code = ParseCount(Text.substr(0, At), 0);
        if (!Code || *Code > 255)
            return std::nullopt;
        Rule.Code = static_cast<int>(*Code);
        Text.remove_prefix(At + 1);
    }
    // Without an x, substr(0, npos) takes the whole text and Attempts keeps the value FaultRule
    // starts with.
    const std::size_t Times = Text.find('x');
    const std::optional<long> Frame = ParseCount(Text.substr(0, Times), 1);
    if (!Frame)
        return std::nullopt;
    Rule.Frame = *Frame;
    if (Times != std::string_view::npos) {
        const std::optional<long> Attempts = ParseCount(Text.substr(Times + 1), 1);
        if (!Attempts)
            return std::nullopt;
        Rule.Attempts = *Attempts;
    }
    return Rule;
}

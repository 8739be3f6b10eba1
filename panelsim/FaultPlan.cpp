#include "panelsim/FaultPlan.h"

#include <charconv>

namespace {

// A whole decimal number from Low up, nothing else in Text.
std::optional<long> ParseCount(std::string_view Text, long Low) {
    long value = 0;
    const char* end = Text.data() + Text.size();
    const auto [ptr, ec] = std::from_chars(Text.data(), end, value);
    if (Text.empty() || ec != std::errc() || ptr != end || value < Low)
        return std::nullopt;
    return value;
}

} // namespace

FaultAnswer FaultPlan::ForFrame(long Frame, long Attempt) const {
    for (const FaultRule& rule : Rules) {
        if (rule.Frame != Frame || (rule.Attempts != 0 && Attempt > rule.Attempts))
            continue;
        switch (rule.Kind) {
        case FaultKind::Nak:
            return {FaultAnswer::Kind::Nak, rule.Code};
        case FaultKind::Silent:
            return {FaultAnswer::Kind::Silent, 0};
        case FaultKind::WrongAck:
            return {FaultAnswer::Kind::WrongAck, 0};
        }
    }
    return {};
}

std::optional<FaultRule> ParseFaultRule(FaultKind Kind, std::string_view Text) {
    FaultRule rule;
    rule.Kind = Kind;
    if (Kind == FaultKind::Nak) {
        const std::size_t at = Text.find('@');
        if (at == std::string_view::npos)
            return std::nullopt;
        const std::optional<long> code = ParseCount(Text.substr(0, at), 0);
        if (!code || *code > 255)
            return std::nullopt;
        rule.Code = static_cast<int>(*code);
        Text.remove_prefix(at + 1);
    }
    const std::size_t times = Text.find('x');
    const std::optional<long> frame = ParseCount(Text.substr(0, times), 1);
    if (!frame)
        return std::nullopt;
    rule.Frame = *frame;
    if (times != std::string_view::npos) {
        const std::optional<long> attempts = ParseCount(Text.substr(times + 1), 1);
        if (!attempts)
            return std::nullopt;
        rule.Attempts = *attempts;
    }
    return rule;
}

/*
 * Parses one subcommand's arguments in a single pass, putting each known option and its value into
 * Given and everything else into the positional list. It stops at the first error and leaves
 * ErrorText set. Has and Value then search Given.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>

CommandLine::CommandLine(std::vector<std::string> Args, std::vector<Option> Known) {
    // Added to this copy so that every command accepts --help without listing it.
    Known.push_back({"help"});
    bool OptionsEnded = false;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& Arg = Args[I];
        // A lone "-", anything after "--", and text not starting with a dash are all positional.
        if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
            PositionalArgs.push_back(Arg);
            continue;
        }
        if (Arg == "--") {
            OptionsEnded = true;
            continue;
        }
        std::string Name = Arg;
        std::optional<std::string> Value;
        // The split is at the first '=', so --port=a=b gives the value a=b.
        if (const auto Eq = Arg.find('='); Eq != std::string::npos) {
            Name = Arg.substr(0, Eq);
            Value = Arg.substr(Eq + 1);
        }
        // Names are matched with their two dashes, so a single-dash form such as -p is an unknown
        // option.
        const auto Found = std::find_if(Known.begin(), Known.end(),
                                        [&](const Option& O) { return "--" + O.Name == Name; });
        if (Found == Known.end()) {
            ErrorText = "unknown option " + Name;
            return;
        }
        // An empty value, or an option where the value should stand, leaves the option without
        // one: "--port --usb" must not go looking for a device named "--usb".
        if (Found->TakesValue && !Value && I + 1 < Args.size() && !Args[I + 1].starts_with("--"))
            Value = Args[++I];
        if (Found->TakesValue && (!Value || Value->empty())) {
            ErrorText = "option " + Name + " needs a value";
            return;
        }
        if (!Found->TakesValue && Value) {
            ErrorText = "option " + Name + " takes no value";
            return;
        }
        // A valueless option is stored with an empty string, and a repeated option is stored once
        // for each occurrence.
        Given.emplace_back(Found->Name, Value.value_or(std::string()));
    }
}

bool CommandLine::Has(const std::string& Name) const {
    return std::any_of(Given.begin(), Given.end(), [&](const auto& G) { return G.first == Name; });
}

std::optional<std::string> CommandLine::Value(const std::string& Name) const {
    // The last occurrence wins, as users expect when they repeat an option.
    for (auto It = Given.rbegin(); It != Given.rend(); ++It)
        if (It->first == Name)
            return It->second;
    return std::nullopt;
}

std::optional<long> ParseNumber(const std::string& Text) {
    long Value = 0;
    const char* End = Text.data() + Text.size();
    // from_chars takes an optional minus but no plus sign or spaces. Trailing text such as "12x",
    // or a number too large for long, gives nullopt.
    const auto [ptr, ec] = std::from_chars(Text.data(), End, Value);
    if (Text.empty() || ec != std::errc() || ptr != End)
        return std::nullopt;
    return Value;
}

#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>

CommandLine::CommandLine(std::vector<std::string> Args, std::vector<Option> Known) {
    Known.push_back({"help"});
    bool optionsEnded = false;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const auto known = std::find_if(Known.begin(), Known.end(),
                                        [&](const Option& o) { return "--" + o.Name == name; });
        if (known == Known.end()) {
            error = "unknown option " + name;
            return;
        }
        // An empty value, or an option where the value should stand, leaves the option without
        // one: "--port --usb" must not go looking for a device named "--usb".
        if (known->TakesValue && !value && i + 1 < Args.size() && !Args[i + 1].starts_with("--"))
            value = Args[++i];
        if (known->TakesValue && (!value || value->empty())) {
            error = "option " + name + " needs a value";
            return;
        }
        if (!known->TakesValue && value) {
            error = "option " + name + " takes no value";
            return;
        }
        given.emplace_back(known->Name, value.value_or(std::string()));
    }
}

bool CommandLine::Has(const std::string& Name) const {
    return std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == Name; });
}

std::optional<std::string> CommandLine::Value(const std::string& Name) const {
    // The last occurrence wins, as users expect when they repeat an option.
    for (auto it = given.rbegin(); it != given.rend(); ++it)
        if (it->first == Name)
            return it->second;
    return std::nullopt;
}

std::optional<long> ParseNumber(const std::string& Text) {
    long value = 0;
    const char* end = Text.data() + Text.size();
    const auto [ptr, ec] = std::from_chars(Text.data(), end, value);
    if (Text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

#pragma once

#include <optional>
#include <string>
#include <vector>

// A small command-line reader for one subcommand: options of the form --name, --name VALUE or
// --name=VALUE, and positional arguments. --help is always known; other unknown options are
// errors, and so is an option without its value: none given, an empty one, or the next option
// where the value should be (--name=--VALUE takes a value that starts with two dashes).
class CommandLine {
public:
    struct Option {
        std::string Name;
        bool TakesValue = false;
    };

    CommandLine(std::vector<std::string> Args, std::vector<Option> Known);

    // Empty when the arguments are good, otherwise what is wrong.
    const std::string& Error() const { return ErrorText; }

    bool Has(const std::string& Name) const;
    std::optional<std::string> Value(const std::string& Name) const;
    const std::vector<std::string>& Positional() const { return PositionalArgs; }

private:
    std::vector<std::pair<std::string, std::string>> Given;
    std::vector<std::string> PositionalArgs;
    std::string ErrorText;
};

// Parses a whole decimal number; nullopt for anything else.
std::optional<long> ParseNumber(const std::string& Text);

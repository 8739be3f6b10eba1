#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// A failure to open or configure the link. what() is the text the user is shown ("Unable to
// open Com port", or the configuration warning naming the failed step); Reason() is the
// system's own words for the cause and Hint() what the user can do about it, both possibly
// empty.
class CSerialError : public std::runtime_error {
public:
    explicit CSerialError(const std::string& Message, std::string Reason = {},
                          std::string Hint = {})
        : std::runtime_error(Message), SystemReason(std::move(Reason)), UserHint(std::move(Hint)) {}

    const std::string& Reason() const noexcept { return SystemReason; }
    const std::string& Hint() const noexcept { return UserHint; }
    // What lies behind the message: the reason and the hint, one a line, the empty ones left
    // out.
    std::string Detail() const {
        if (SystemReason.empty() || UserHint.empty())
            return SystemReason + UserHint;
        return SystemReason + '\n' + UserHint;
    }

private:
    std::string SystemReason;
    std::string UserHint;
};

#include "tests/support/ScriptedPanel.h"

#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// The protocol's bytes are written out here rather than taken from the engine, on purpose: the
// scripted panel checks the engine independently, so a wrong constant cannot pass on both sides.
int PayloadLength(std::uint8_t command) {
    switch (command) {
    case 0x41:
        return 260;
    case 0x42:
        return 6;
    case 0x52:
        return 1;
    default:
        return -1;
    }
}

} // namespace

ScriptedPanel::ScriptedPanel()
    : notifier(std::make_unique<QSocketNotifier>(terminal.MasterFd(), QSocketNotifier::Read)) {
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

void ScriptedPanel::OnReadable() {
    std::uint8_t buffer[1024];
    for (;;) {
        const ssize_t n = read(terminal.MasterFd(), buffer, sizeof buffer);
        if (n <= 0)
            break;
        const bool first = Received.empty();
        Received.insert(Received.end(), buffer, buffer + n);
        if (first && !ParseFrames && !WakeAnswer.empty())
            (void)!write(terminal.MasterFd(), WakeAnswer.data(), WakeAnswer.size());
    }
    if (ParseFrames)
        Parse();
}

void ScriptedPanel::Drain(int QuietMs) {
    pollfd p{terminal.MasterFd(), POLLIN, 0};
    while (poll(&p, 1, QuietMs) > 0 && (p.revents & POLLIN))
        OnReadable();
}

void ScriptedPanel::Parse() {
    const auto reply = [this](const std::vector<std::uint8_t>& bytes) {
        if (!bytes.empty())
            (void)!write(terminal.MasterFd(), bytes.data(), bytes.size());
    };
    while (parsed < Received.size()) {
        const std::uint8_t first = Received[parsed];
        if (first != 0x02 && first != 0x0E) {
            ++parsed;
            reply(WakeAnswer);
            continue;
        }
        if (parsed + 1 >= Received.size())
            return;
        const int length = PayloadLength(Received[parsed + 1]);
        if (length < 0)
            throw std::runtime_error("unknown command in frame");
        const std::size_t total = static_cast<std::size_t>(length) + 2;
        if (Received.size() - parsed < total)
            return;
        const auto begin = Received.begin() + static_cast<std::ptrdiff_t>(parsed);
        Frames.push_back({first, std::vector<std::uint8_t>(begin + 1, begin + length + 1),
                          Received[parsed + total - 1]});
        parsed += total;
        if (!Replies.empty()) {
            const auto next = Replies.front();
            Replies.pop_front();
            reply(next);
        }
    }
}

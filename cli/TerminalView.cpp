#include "cli/TerminalView.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int BarWidth = 30;

// "Transmitting application 33" belongs to the stage "Transmitting application"; a text that
// does not end in a separate number ("Reading .../preload.h86") is a stage of its own, and so is
// every "Reading ...", whose file name may end in a number of its own ("Reading fw/app 2").
std::string StageOf(const std::string& text) {
    if (text.rfind("Reading ", 0) == 0)
        return text;
    const auto end = text.find_last_not_of("0123456789");
    if (end == std::string::npos || end + 1 == text.size() || text[end] != ' ')
        return text;
    return text.substr(0, end);
}

// Fits text into room columns. A long text loses its middle, not its end: of "Reading <path>"
// the file name at the end tells the reader most.
std::string Fit(const std::string& text, int room) {
    if (room <= 0)
        return {};
    const auto columns = static_cast<std::size_t>(room);
    if (text.size() <= columns)
        return text;
    if (columns <= 3)
        return text.substr(0, columns);
    const std::size_t head = std::min(text.find(' ') + 1, (columns - 3) / 2);
    return text.substr(0, head) + "..." + text.substr(text.size() - (columns - 3 - head));
}

int TerminalColumns(std::FILE* out) {
    winsize size = {};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

TerminalView::TerminalView(Mode ViewMode, std::FILE* Out, std::function<bool()> CancelRequest)
    : mode(ViewMode), out(Out), cancelRequest(std::move(CancelRequest)) {}

TerminalView::Mode TerminalView::ModeFor(std::FILE* Out, bool Quiet) {
    if (Quiet)
        return Mode::Quiet;
    return isatty(fileno(Out)) ? Mode::Bar : Mode::Lines;
}

void TerminalView::ShowLinkKind(const std::string& Text) {
    if (OnReport)
        OnReport(Text);
    if (mode == Mode::Quiet)
        return;
    EndBar();
    std::fprintf(out, "%s\n", Text.c_str());
    std::fflush(out);
}

void TerminalView::ShowProgress(const std::string& Text, int Position) {
    if (OnReport)
        OnReport(Text);
    if (mode == Mode::Lines) {
        const std::string stage = StageOf(Text);
        if (stage != lastStage) {
            std::fprintf(out, "%s\n", stage.c_str());
            std::fflush(out);
            lastStage = stage;
        }
    } else if (mode == Mode::Bar) {
        const int filled = Position * BarWidth / 100;
        const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                                std::string(static_cast<std::size_t>(BarWidth - filled), '-');
        // Fit the text to the terminal so the line never wraps and the redraw stays put.
        const std::string text = Fit(Text, TerminalColumns(out) - BarWidth - 9);
        std::fprintf(out, "\r[%s] %3d%% %s\033[K", bar.c_str(), Position, text.c_str());
        std::fflush(out);
        barShown = true;
    }
}

void TerminalView::ShowOutcome(const std::string& Message) {
    if (OnReport)
        OnReport(Message);
    EndBar();
    std::fprintf(out, "%s\n", Message.c_str());
    std::fflush(out);
}

void TerminalView::EndBar() {
    if (barShown)
        std::fputc('\n', out);
    barShown = false;
}

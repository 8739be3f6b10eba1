#include "cli/TerminalView.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int BarWidth = 30;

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
        OnReport(std::nullopt, Text);
    if (mode == Mode::Quiet)
        return;
    EndBar();
    std::fprintf(out, "%s\n", Text.c_str());
    std::fflush(out);
}

void TerminalView::ShowProgress(DownloadStep Step, const std::string& Text, int Position) {
    if (OnReport)
        OnReport(Step, Text);
    if (mode == Mode::Lines) {
        // One line a step; every file read gets its own.
        if (Step == DownloadStep::ReadingFile || !lastStep || Step != *lastStep) {
            const char* heading = StepHeading(Step);
            std::fprintf(out, "%s\n", *heading ? heading : Text.c_str());
            std::fflush(out);
            lastStep = Step;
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
        OnReport(std::nullopt, Message);
    EndBar();
    std::fprintf(out, "%s\n", Message.c_str());
    std::fflush(out);
}

void TerminalView::EndBar() {
    if (barShown)
        std::fputc('\n', out);
    barShown = false;
}

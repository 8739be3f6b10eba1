#include "cli/TerminalView.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int BarWidth = 30;

// Fits text into room columns. A long text loses its middle, not its end: of "Reading <path>"
// the file name at the end tells the reader most.
std::string Fit(const std::string& Text, int Room) {
    if (Room <= 0)
        return {};
    const auto Columns = static_cast<std::size_t>(Room);
    if (Text.size() <= Columns)
        return Text;
    if (Columns <= 3)
        return Text.substr(0, Columns);
    const std::size_t Head = std::min(Text.find(' ') + 1, (Columns - 3) / 2);
    return Text.substr(0, Head) + "..." + Text.substr(Text.size() - (Columns - 3 - Head));
}

int TerminalColumns(std::FILE* Out) {
    winsize Size = {};
    if (ioctl(fileno(Out), TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0)
        return Size.ws_col;
    return 80;
}

} // namespace

TerminalView::TerminalView(Mode ViewMode, std::FILE* Out, std::function<bool()> CancelRequest)
    : ViewMode(ViewMode), Out(Out), CancelRequest(std::move(CancelRequest)) {}

TerminalView::Mode TerminalView::ModeFor(std::FILE* Out, bool Quiet) {
    if (Quiet)
        return Mode::Quiet;
    return isatty(fileno(Out)) ? Mode::Bar : Mode::Lines;
}

void TerminalView::ShowLinkKind(const std::string& Text) {
    if (OnReport)
        OnReport(std::nullopt, Text);
    if (ViewMode == Mode::Quiet)
        return;
    EndBar();
    std::fprintf(Out, "%s\n", Text.c_str());
    std::fflush(Out);
}

void TerminalView::ShowProgress(DownloadStep Step, const std::string& Text, int Position) {
    if (OnReport)
        OnReport(Step, Text);
    if (ViewMode == Mode::Lines) {
        // One line a step; every file read gets its own.
        if (Step == DownloadStep::ReadingFile || !LastStep || Step != *LastStep) {
            const char* Heading = StepHeading(Step);
            std::fprintf(Out, "%s\n", *Heading ? Heading : Text.c_str());
            std::fflush(Out);
            LastStep = Step;
        }
    } else if (ViewMode == Mode::Bar) {
        const int Filled = Position * BarWidth / 100;
        const std::string Bar = std::string(static_cast<std::size_t>(Filled), '#') +
                                std::string(static_cast<std::size_t>(BarWidth - Filled), '-');
        // Fit the text to the terminal so the line never wraps and the redraw stays put.
        const std::string Shown = Fit(Text, TerminalColumns(Out) - BarWidth - 9);
        std::fprintf(Out, "\r[%s] %3d%% %s\033[K", Bar.c_str(), Position, Shown.c_str());
        std::fflush(Out);
        BarShown = true;
    }
}

void TerminalView::ShowOutcome(const std::string& Message) {
    if (OnReport)
        OnReport(std::nullopt, Message);
    EndBar();
    std::fprintf(Out, "%s\n", Message.c_str());
    std::fflush(Out);
}

void TerminalView::EndBar() {
    if (BarShown)
        std::fputc('\n', Out);
    BarShown = false;
}

#pragma once

#include "engine/DownloadView.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

// Shows a download on the terminal. On a terminal the report text and a progress bar redraw in
// place; otherwise each stage gets one line, so that logs are not flooded. Quiet shows nothing
// but the outcome line.
class TerminalView : public DownloadView {
public:
    enum class Mode { Bar, Lines, Quiet };

    TerminalView(Mode ViewMode, std::FILE* Out, std::function<bool()> CancelRequest);

    // Bar on a terminal, Lines otherwise (or Quiet when asked).
    static Mode ModeFor(std::FILE* Out, bool Quiet);

    void ShowLinkKind(const std::string& Text) override;
    void ShowProgress(DownloadStep Step, const std::string& Text, int Position) override;
    bool TakeCancelRequest() override { return CancelRequest(); }
    void ShowOutcome(const std::string& Message) override;

    // Receives every progress report too (for the trace), and with no step the link kind and
    // the outcome.
    std::function<void(std::optional<DownloadStep>, const std::string&)> OnReport;

private:
    void EndBar();

    Mode ViewMode;
    std::FILE* Out;
    std::function<bool()> CancelRequest;
    std::optional<DownloadStep> LastStep;
    bool BarShown = false;
};

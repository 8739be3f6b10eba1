#pragma once

#include "engine/DownloadView.h"

#include <string>
#include <vector>

// Records what a download shows; asks to cancel at the first report whose text starts with
// CancelAt.
class RecordingView : public DownloadView {
public:
    void Open() override { ++opened; }
    void Close() override { ++closed; }
    void ShowLinkKind(const std::string& Text) override { LinkKind = Text; }
    void ShowProgress(DownloadStep Step, const std::string& Text, int Position) override {
        Reports.emplace_back(Text, Position);
        Steps.push_back(Step);
        if (!CancelAt.empty() && Text.rfind(CancelAt, 0) == 0)
            cancelPending = true;
    }
    bool TakeCancelRequest() override {
        const bool pending = cancelPending;
        cancelPending = false;
        return pending;
    }
    void ShowOutcome(const std::string& Message) override { Outcome = Message; }
    void AnnounceFailure() override { ++Failures; }

    std::string CancelAt;
    std::string LinkKind;
    std::string Outcome;
    std::vector<std::pair<std::string, int>> Reports;
    std::vector<DownloadStep> Steps; // one for each report
    int Failures = 0;
    int opened = 0;
    int closed = 0;

private:
    bool cancelPending = false;
};

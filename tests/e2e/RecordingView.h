/*
 * Stands in for the download's view in tests: each callback is recorded in public fields that a
 * test reads after the run. A report whose text starts with CancelAt sets a pending cancel, which
 * the next TakeCancelRequest hands over once.
 */
#pragma once

#include "engine/DownloadView.h"

#include <string>
#include <vector>

// Records what a download shows; asks to cancel at the first report whose text starts with
// CancelAt.
class RecordingView : public DownloadView {
public:
    void Open() override { ++Opened; }
    void Close() override { ++Closed; }
    void ShowLinkKind(const std::string& Text) override { LinkKind = Text; }
    void ShowProgress(DownloadStep Step, const std::string& Text, int Position) override {
        Reports.emplace_back(Text, Position);
        Steps.push_back(Step);
        // Prefix test: rfind at position 0 matches only at the start, and an empty CancelAt never
        // asks to cancel.
        if (!CancelAt.empty() && Text.rfind(CancelAt, 0) == 0)
            CancelPending = true;
    }
    bool TakeCancelRequest() override {
        // Cleared on reading, so one matching report yields one request.
        const bool Pending = CancelPending;
        CancelPending = false;
        return Pending;
    }
    void ShowOutcome(const std::string& Message) override { Outcome = Message; }
    void AnnounceFailure() override { ++Failures; }

    std::string CancelAt;
    std::string LinkKind;
    std::string Outcome;
    std::vector<std::pair<std::string, int>> Reports;
    std::vector<DownloadStep> Steps; // one for each report
    int Failures = 0;
    int Opened = 0;
    int Closed = 0;

private:
    bool CancelPending = false;
};

#pragma once

#include "engine/DownloadSettings.h"
#include "engine/DownloadStage.h"
#include "engine/DownloadView.h"

#include <string>

class CSerial;

struct DownloadOutcome {
    bool Complete = false;
    int Code = 0;        // 0 when complete, else the error's code (0 also for a cancel)
    std::string Message; // "Download complete" or the error's message
    DownloadStage Stage = DownloadStage::Files; // where it stopped
    // For a firmware file that could not be used: which file, the refused line (0 when no line
    // applies, e.g. a missing file) and the reason in plain words. The message line shows none
    // of them; diagnostics do.
    std::string File;
    int Line = 0;
    std::string Reason;
    // Why the link failed under the download, when it did: "the device was disconnected (...)".
    // The message line keeps the stage's own message; this says what lies behind it.
    std::string LinkFailure;
};

// Runs one download: reads "preload.h86" and "appload.h86" from LoaderFolder and the application
// file, purges the link, then sends the preloader, the application loader and the application.
// The link must be open. Reports through View; a cancel request takes effect at the next
// progress report. A device lost on the way ends the download at once, whatever the stage.
// Errors other than the download's own pass through, the view closed.
DownloadOutcome RunDownload(const std::string& AppFileName, const std::string& LoaderFolder,
                            CSerial& Link, const DownloadSettings& Settings, DownloadView& View);

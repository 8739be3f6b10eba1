#pragma once

#include "engine/DownloadSettings.h"
#include "engine/DownloadView.h"

#include <string>

class CSerial;

// Where a download stopped.
enum class DownloadStage { Files, Preloader, ApplicationLoader, Application, Done };

struct DownloadOutcome {
    bool Complete = false;
    int Code = 0;        // 0 when complete, else the error's code (0 also for a cancel)
    std::string Message; // "Download complete" or the error's message
    DownloadStage Stage = DownloadStage::Files;
};

// Runs one download: reads "preload.h86" and "appload.h86" from LoaderFolder and the application
// file, purges the link, then sends the preloader, the application loader and the application.
// The link must be open. Reports through View; a cancel request takes effect at the next
// progress report. Errors other than the download's own pass through, the view closed.
DownloadOutcome RunDownload(const std::string& AppFileName, const std::string& LoaderFolder,
                            CSerial& Link, const DownloadSettings& Settings, DownloadView& View);

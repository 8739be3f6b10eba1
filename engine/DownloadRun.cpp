#include "engine/DownloadRun.h"

#include "engine/TAppLoadFile.h"
#include "engine/TApplicationFile.h"
#include "engine/TPreLoadFile.h"
#include "link/CSerial.h"

namespace {

// Closes the view on every way out, including errors that are not the download's own.
class ViewSession {
public:
    explicit ViewSession(DownloadView& View) : view(View) { view.Open(); }
    ~ViewSession() { view.Close(); }
    ViewSession(const ViewSession&) = delete;
    ViewSession& operator=(const ViewSession&) = delete;

private:
    DownloadView& view;
};

// The step a report belongs to. The stages report at fixed positions: the loader stage at 2 while
// sending and at 5 once it erases; the application stage below 96 while writing and from 96 on
// while verifying.
DownloadStep StepOf(DownloadStage Stage, int Position) {
    switch (Stage) {
    case DownloadStage::Files:
        return DownloadStep::ReadingFile;
    case DownloadStage::Preloader:
        return DownloadStep::SendingPreloader;
    case DownloadStage::ApplicationLoader:
        return Position < 5 ? DownloadStep::SendingLoader : DownloadStep::Erasing;
    case DownloadStage::Application:
    case DownloadStage::Done:
        break;
    }
    return Position < 96 ? DownloadStep::Writing : DownloadStep::Verifying;
}

std::string WithTrailingSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

} // namespace

DownloadOutcome RunDownload(const std::string& AppFileName, const std::string& LoaderFolder,
                            CSerial& Link, const DownloadSettings& Settings, DownloadView& View) {
    ViewSession session(View);
    const std::string folder = WithTrailingSeparator(LoaderFolder);
    const std::string preloaderPath = folder + "preload.h86";
    const std::string loaderPath = folder + "appload.h86";

    // Declared in this order, so destroyed application image first on every way out.
    TPreLoadFile preloader;
    TAppLoadFile loader;
    TApplicationFile application;
    DownloadOutcome outcome;
    const THexProgressEvent progress = [&View, &outcome](const std::string& Text, int Position,
                                                         bool& Continue) {
        View.ShowProgress(StepOf(outcome.Stage, Position), Text, Position);
        if (View.TakeCancelRequest())
            Continue = false;
    };
    preloader.OnProgress = progress;
    loader.OnProgress = progress;
    application.OnProgress = progress;

    std::string reading; // the file being read, for a file error
    try {
        View.ShowLinkKind(Settings.GetDetectUSB() && Link.IsUsbOpen()
                              ? "Downloading on USB"
                              : "Downloading on serial COM");
        reading = preloaderPath;
        preloader.LoadFromFile(preloaderPath);
        reading = loaderPath;
        loader.LoadFromFile(loaderPath);
        reading = AppFileName;
        application.LoadFromFile(AppFileName);

        Link.PurgeRx();
        Link.PurgeTx();

        outcome.Stage = DownloadStage::Preloader;
        preloader.Transmit(Link);
        outcome.Stage = DownloadStage::ApplicationLoader;
        loader.Transmit(Link);
        outcome.Stage = DownloadStage::Application;
        application.Transmit(Link, Settings);

        outcome.Stage = DownloadStage::Done;
        outcome.Complete = true;
        outcome.Message = "Download complete";
        View.ShowOutcome(outcome.Message);
    } catch (const TIntelHexFileError& error) {
        outcome.Code = error.Code;
        outcome.Message = error.Message;
        if (outcome.Stage == DownloadStage::Files && error.Code == ErrorFile) {
            outcome.File = reading;
            outcome.Line = error.Line;
            outcome.Reason = error.Reason;
        }
        outcome.LinkFailure = Link.LossReason();
        View.AnnounceFailure();
        View.ShowOutcome(outcome.Message);
    }
    return outcome;
}

/*
 * Runs one download. ViewSession opens the view and closes it on every exit. The three images are
 * read in order, the link is purged, and each image is transmitted in turn, with Outcome.Stage
 * moved forward before each so that a TIntelHexFileError records where the download stopped. Each
 * image's progress callback passes its reports to the view with the image's step and polls for a
 * cancel. Any other exception passes through, and ViewSession's destructor still closes the view.
 */
#include "engine/DownloadRun.h"

#include "engine/TAppLoadFile.h"
#include "engine/TApplicationFile.h"
#include "engine/TPreLoadFile.h"
#include "link/CSerial.h"

namespace {

// Closes the view on every way out, including errors that are not the download's own.
class ViewSession {
public:
    explicit ViewSession(DownloadView& View) : View(View) { View.Open(); }
    ~ViewSession() { View.Close(); }
    ViewSession(const ViewSession&) = delete;
    ViewSession& operator=(const ViewSession&) = delete;

private:
    DownloadView& View;
};

// Both slash kinds count as a separator. An empty folder stays empty, so the paths become the bare
// names "preload.h86" and "appload.h86".
std::string WithTrailingSeparator(std::string Folder) {
    if (!Folder.empty() && Folder.back() != '/' && Folder.back() != '\\')
        Folder += '/';
    return Folder;
}

} // namespace

DownloadOutcome RunDownload(const std::string& AppFileName, const std::string& LoaderFolder,
                            CSerial& Link, const DownloadSettings& Settings, DownloadView& View) {
    ViewSession Session(View);
    const std::string Folder = WithTrailingSeparator(LoaderFolder);
    const std::string PreloaderPath = Folder + "preload.h86";
    const std::string LoaderPath = Folder + "appload.h86";

    // Declared in this order, so destroyed application image first on every way out.
    TPreLoadFile Preloader;
    TAppLoadFile Loader;
    TApplicationFile Application;
    DownloadOutcome Outcome;
    // Each image's reports go to the view with the step the image says they belong to.
    const auto ProgressOf = [&View](const TStageFile& Image) -> THexProgressEvent {
        return [&View, &Image](const std::string& Text, int Position, bool& Continue) {
            View.ShowProgress(Image.Step(), Text, Position);
            // Continue is only ever cleared here, so once a cancel request is taken it stays false
            // for that report.
            if (View.TakeCancelRequest())
                Continue = false;
        };
    };
    Preloader.OnProgress = ProgressOf(Preloader);
    Loader.OnProgress = ProgressOf(Loader);
    Application.OnProgress = ProgressOf(Application);

    // Reading is updated before each LoadFromFile, so a file error can name the file that failed.
    std::string Reading; // the file being read, for a file error
    try {
        View.ShowLinkKind(Settings.GetDetectUSB() && Link.IsUsbOpen()
                              ? "Downloading on USB"
                              : "Downloading on serial COM");
        Reading = PreloaderPath;
        Preloader.LoadFromFile(PreloaderPath);
        Reading = LoaderPath;
        Loader.LoadFromFile(LoaderPath);
        Reading = AppFileName;
        Application.LoadFromFile(AppFileName);

        // Any bytes already queued in either direction are discarded before the first transmit.
        Link.PurgeRx();
        Link.PurgeTx();

        Outcome.Stage = DownloadStage::Preloader;
        Preloader.Transmit(Link);
        Outcome.Stage = DownloadStage::ApplicationLoader;
        Loader.Transmit(Link);
        Outcome.Stage = DownloadStage::Application;
        Application.Transmit(Link, Settings);

        Outcome.Stage = DownloadStage::Done;
        Outcome.Complete = true;
        Outcome.Message = "Download complete";
        View.ShowOutcome(Outcome.Message);
    } catch (const TIntelHexFileError& Error) {
        Outcome.Code = Error.Code;
        Outcome.Message = Error.Message;
        // File, Line and Reason are filled only for an ErrorFile raised while the files are still
        // being read; errors during transmission leave them empty.
        if (Outcome.Stage == DownloadStage::Files && Error.Code == ErrorFile) {
            Outcome.File = Reading;
            Outcome.Line = Error.Line;
            Outcome.Reason = Error.Reason;
        }
        // This is filled from the link whatever the error, and it stays empty when the link
        // reports no loss.
        Outcome.LinkFailure = Link.LossReason();
        View.AnnounceFailure();
        View.ShowOutcome(Outcome.Message);
    }
    return Outcome;
}

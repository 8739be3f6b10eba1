/*
 * Implements the download subcommand. It checks the command line before Qt starts, then builds the
 * serial link from the stored settings with the options laid over them. It can attach a byte
 * trace, installs the Ctrl-C handler and runs the download with a terminal view that polls for
 * cancel. Finally it maps the outcome to an exit status. Link and trace failures before the run go
 * through ReportLinkFailure, which prints the outcome line on stdout.
 */
#include "cli/CancelRequest.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ErrorReport.h"
#include "cli/ExitStatus.h"
#include "cli/TerminalView.h"
#include "cli/TraceLog.h"
#include "engine/DownloadRun.h"
#include "hexfile/TIntelHexFileError.h"
#include "link/CSerial.h"
#include "linksetup/LinkSetup.h"
#include "settings/RateList.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const char* const DownloadUsage =
    "usage: pyxalis-flash download FILE [--port DEVICE | --com N | --usb] [--baud RATE]\n"
    "                                    [--loaders DIR] [--reset | --no-reset] [--trace FILE]\n"
    "                                    [--quiet]";

const char* const DownloadHelp = R"(usage: pyxalis-flash download FILE [OPTIONS]

Downloads the application in the Intel HEX file FILE to the panel: wakes the panel, sends the
preloader and the application loader, waits for the flash erase, writes and verifies every
256-byte block and, if set, restarts the panel. Without options the link and the reset come from
the settings the GUI keeps.

Link (one of):
  --port DEVICE   the serial device to use, e.g. /dev/ttyUSB0 or /dev/serial/by-id/...
  --com N         serial port COMN (mapped to a device in the settings' [Ports] group,
                  else /dev/ttyS<N-1>)
  --usb           the FTDI USB-serial adapter (exactly one must be connected)
Options:
  --baud RATE     line speed: 9600, 19200, 38400, 57600 or 115200
  --loaders DIR   folder holding preload.h86 and appload.h86 (default: the program's folder)
  --reset         restart the panel after a successful download
  --no-reset      do not restart it
  --trace FILE    write every byte each way, with millisecond times and decoded frames
  --quiet         print only the outcome

On a terminal the progress redraws in place; otherwise each stage prints one line. The last line
on stdout is the outcome: "Download complete" or the error's message. Ctrl-C cancels at the next
step (a second Ctrl-C quits at once, leaving the panel to be downloaded again).

Exit status:
  0  download complete          4  the panel did not answer the wake-up
  1  the link could not be used 5  the panel refused or did not answer a frame
  2  bad command line           6  cancelled
  3  a firmware file is missing, unreadable or malformed
A device that goes away during the download (the USB adapter pulled out) ends it at once with
status 1; stderr says so, and the last line is the message of the stage it stopped in.
)";

// Order matters: a link failure comes before the outcome's code, so a cancelled run whose device
// vanished still exits with status 1. File errors, cancellation and the stage are told apart only
// after that.
int StatusOf(const DownloadOutcome& Outcome) {
    if (Outcome.Complete)
        return ExitOk;
    // Not the panel's doing: retrying the same command will not help until the device is back.
    if (!Outcome.LinkFailure.empty())
        return ExitFailure;
    if (Outcome.Code == ErrorFile)
        return ExitFileError;
    if (Outcome.Code == ErrorCancelled)
        return ExitCancelled;
    // The stage decides between an unanswered wake-up and a refused or unanswered frame.
    if (Outcome.Stage == DownloadStage::Preloader)
        return ExitNoResponse;
    if (Outcome.Stage == DownloadStage::Application)
        return ExitFrameFailed;
    return ExitFailure;
}

// Says on stderr why a firmware file was refused, as `check` does, and for a loader where the
// loaders are looked for.
void ExplainFileError(const DownloadOutcome& Outcome, const std::string& Loaders,
                      bool LoadersGiven) {
    ReportRefusedFile(Outcome.File, Outcome.Line, Outcome.Reason);
    // The loaders are recognised by file name, so only they get the hint about the loaders folder.
    if (Outcome.File.ends_with("preload.h86") || Outcome.File.ends_with("appload.h86")) {
        std::fprintf(stderr,
                     "pyxalis-flash: the loaders preload.h86 and appload.h86 are looked for in "
                     "%s%s; --loaders DIR names another folder\n",
                     LoadersGiven ? "" : "the program's folder ", Loaders.c_str());
    }
}

} // namespace

int DownloadCommand(const std::vector<std::string>& Args) {
    const CommandLine Line(Args, {{"port", true},
                                  {"com", true},
                                  {"usb"},
                                  {"baud", true},
                                  {"loaders", true},
                                  {"reset"},
                                  {"no-reset"},
                                  {"trace", true},
                                  {"quiet"}});
    if (const auto Done = UsageOrHelp(Line, DownloadUsage, DownloadHelp))
        return *Done;
    if (Line.Positional().size() != 1)
        return UsageError("name exactly one application file", DownloadUsage);
    // Converting each bool to int counts the link choices; more than one is a usage error.
    if (int(Line.Has("port")) + int(Line.Has("com")) + int(Line.Has("usb")) > 1)
        return UsageError("choose one of --port, --com and --usb", DownloadUsage);
    if (Line.Has("reset") && Line.Has("no-reset"))
        return UsageError("choose one of --reset and --no-reset", DownloadUsage);

    std::optional<long> ComPort;
    if (const auto Com = Line.Value("com")) {
        ComPort = ParseNumber(*Com);
        // The number is checked here, before any Qt or settings work, so a bad one is a usage
        // error with status 2.
        if (!ComPort || *ComPort < 1 || *ComPort > 255)
            return UsageError("--com takes a port number from 1 to 255", DownloadUsage);
    }
    std::optional<unsigned> Baud;
    if (const auto Text = Line.Value("baud")) {
        const auto Rate = ParseNumber(*Text);
        // Only the rates that IndexFromRate knows are accepted.
        if (!Rate || !IndexFromRate(static_cast<std::int32_t>(*Rate)))
            return UsageError("--baud takes 9600, 19200, 38400, 57600 or 115200", DownloadUsage);
        Baud = static_cast<unsigned>(*Rate);
    }

    int Argc = 1;
    char Name[] = "pyxalis-flash";
    char* Argv[] = {Name, nullptr};
    // Qt gets its own argv holding just the program name, so the subcommand's arguments never
    // reach it. The application object must exist for the settings and for applicationDirPath
    // below.
    QCoreApplication App(Argc, Argv);

    SettingsStore Settings;
    LinkOverrides Overrides;
    // --com gives the port number. --port sets it to 0, and the device is named on the link after
    // the link is created.
    if (ComPort)
        Overrides.PortNumber = static_cast<int>(*ComPort);
    else if (Line.Has("port"))
        Overrides.PortNumber = 0;
    Overrides.Rate = Baud;
    // --usb forces USB detection on, and --com or --port forces it off. With none of them, the
    // stored settings decide.
    if (Line.Has("usb"))
        Overrides.DetectUSB = true;
    else if (ComPort || Line.Has("port"))
        Overrides.DetectUSB = false;

    std::unique_ptr<CSerial> Link;
    LinkParameters Parameters{};
    // Any exception while reading the settings or creating the link is reported with the detail
    // that the stored line settings cannot be used.
    try {
        Parameters = ReadLinkParameters(Settings, Overrides);
        Link = CreateLink(Parameters);
        if (const auto Device = Line.Value("port"))
            Link->SetComDevice(QString::fromStdString(*Device));
    } catch (const std::exception& Error) {
        return ReportLinkFailure(Error.what(), "the stored line settings cannot be used");
    }

    // The USB detection result and whether --usb was asked for decide whether to stop before the
    // link is opened.
    if (const auto Refusal = UsbRefusal(DetectUsb(*Link), Line.Has("usb")))
        return ReportLinkFailure(*Refusal);

    std::unique_ptr<TraceLog> Trace;
    if (const auto Path = Line.Value("trace")) {
        Trace = std::make_unique<TraceLog>(*Path);
        // A trace file that cannot be opened stops the command before the link is opened, with
        // strerror of the saved error as the detail.
        if (!Trace->IsOpen())
            return ReportLinkFailure("Cannot write the trace file " + *Path,
                                     "the trace file " + *Path + ": " +
                                         std::strerror(Trace->OpenError()));
        // Attached before the link is opened and before the run starts.
        Trace->Attach(*Link);
    }

    try {
        Link->Open();
    } catch (const std::exception& Error) {
        return ReportLinkFailure(Error);
    }

    // Installed only now, so a Ctrl-C during setup still ends the program the default way.
    InstallCancelHandler();
    // The mode comes from stdout and --quiet, and the view polls TakeCancelRequest to learn of a
    // cancel.
    TerminalView View(TerminalView::ModeFor(stdout, Line.Has("quiet")), stdout, TakeCancelRequest);
    if (Trace)
        View.OnReport = [&Trace](std::optional<DownloadStep> Step, const std::string& Text) {
            Trace->Note(Step, Text);
        };

    const bool ResetGiven = Line.Has("reset") || Line.Has("no-reset");
    const bool ResetWanted = Line.Has("reset");
    // Both lambdas are read when the download asks for them. The USB choice is the one already
    // resolved into Parameters, and the stored reset setting applies only when neither --reset nor
    // --no-reset was given.
    DownloadSettings DownloadSettings{
        [&Parameters] { return Parameters.DetectUSB; },
        [&] { return ResetGiven ? ResetWanted : Settings.GetReset(); }};
    // The default is the executable's folder, which QCoreApplication can give only because App
    // exists.
    const std::string Loaders =
        Line.Value("loaders").value_or(QCoreApplication::applicationDirPath().toStdString());

    try {
        const DownloadOutcome Outcome =
            RunDownload(Line.Positional().front(), Loaders, *Link, DownloadSettings, View);
        // The link is closed before any reporting, on this path and in the catch below.
        Link->Close();
        // A non-empty File names the firmware file that was refused.
        if (!Outcome.File.empty())
            ExplainFileError(Outcome, Loaders, Line.Has("loaders"));
        if (!Outcome.LinkFailure.empty())
            std::fprintf(stderr, "pyxalis-flash: %s\n", Outcome.LinkFailure.c_str());
        return StatusOf(Outcome);
    } catch (const std::exception& Error) {
        // Not the download's own error (a settings value it could not read): still a failure
        // that must not pass silently.
        Link->Close();
        // Only the message is shown, with no detail line on stderr.
        return ReportLinkFailure(Error.what());
    }
}

#include "cli/CancelRequest.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/TerminalView.h"
#include "cli/TraceLog.h"
#include "engine/DownloadRun.h"
#include "hexfile/TIntelHexFileError.h"
#include "link/CSerial.h"
#include "link/CSerialError.h"
#include "linksetup/LinkSetup.h"
#include "settings/RateList.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const char* const Usage =
    "usage: pyxalis-flash download FILE [--port DEVICE | --com N | --usb] [--baud RATE]\n"
    "                                    [--loaders DIR] [--reset | --no-reset] [--trace FILE]\n"
    "                                    [--quiet]";

const char* const Help = R"(usage: pyxalis-flash download FILE [OPTIONS]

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

int StatusOf(const DownloadOutcome& outcome) {
    if (outcome.Complete)
        return ExitOk;
    // Not the panel's doing: retrying the same command will not help until the device is back.
    if (!outcome.LinkFailure.empty())
        return ExitFailure;
    if (outcome.Code == ErrorFile)
        return ExitFileError;
    if (outcome.Code == ErrorCancelled)
        return ExitCancelled;
    if (outcome.Stage == DownloadStage::Preloader)
        return ExitNoResponse;
    if (outcome.Stage == DownloadStage::Application)
        return ExitFrameFailed;
    return ExitFailure;
}

// Says on stderr why a firmware file was refused, as `check` does, and for a loader where the
// loaders are looked for.
void ExplainFileError(const DownloadOutcome& outcome, const std::string& loaders,
                      bool loadersGiven) {
    std::fprintf(stderr, "%s:%d: %s\n", outcome.File.c_str(), outcome.Line, outcome.Reason.c_str());
    if (outcome.File.ends_with("preload.h86") || outcome.File.ends_with("appload.h86")) {
        std::fprintf(stderr,
                     "pyxalis-flash: the loaders preload.h86 and appload.h86 are looked for in "
                     "%s%s; --loaders DIR names another folder\n",
                     loadersGiven ? "" : "the program's folder ", loaders.c_str());
    }
}

// Prints the message line and the reasons behind it on stderr; returns the failure status.
int LinkFailure(const std::string& message, const std::string& detail = {}) {
    if (!detail.empty())
        std::fprintf(stderr, "pyxalis-flash: %s\n", detail.c_str());
    std::printf("%s\n", message.c_str());
    return ExitFailure;
}

} // namespace

int DownloadCommand(const std::vector<std::string>& Args) {
    const CommandLine line(Args, {{"port", true},
                                  {"com", true},
                                  {"usb"},
                                  {"baud", true},
                                  {"loaders", true},
                                  {"reset"},
                                  {"no-reset"},
                                  {"trace", true},
                                  {"quiet"}});
    if (const auto done = UsageOrHelp(line, Usage, Help))
        return *done;
    if (line.Positional().size() != 1)
        return UsageError("name exactly one application file", Usage);
    if (int(line.Has("port")) + int(line.Has("com")) + int(line.Has("usb")) > 1)
        return UsageError("choose one of --port, --com and --usb", Usage);
    if (line.Has("reset") && line.Has("no-reset"))
        return UsageError("choose one of --reset and --no-reset", Usage);

    std::optional<long> comPort;
    if (const auto com = line.Value("com")) {
        comPort = ParseNumber(*com);
        if (!comPort || *comPort < 1 || *comPort > 255)
            return UsageError("--com takes a port number from 1 to 255", Usage);
    }
    std::optional<unsigned> baud;
    if (const auto text = line.Value("baud")) {
        const auto rate = ParseNumber(*text);
        if (!rate || !IndexFromRate(static_cast<std::int32_t>(*rate)))
            return UsageError("--baud takes 9600, 19200, 38400, 57600 or 115200", Usage);
        baud = static_cast<unsigned>(*rate);
    }

    int argc = 1;
    char name[] = "pyxalis-flash";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    SettingsStore settings;
    LinkOverrides overrides;
    if (comPort)
        overrides.PortNumber = static_cast<int>(*comPort);
    else if (line.Has("port"))
        overrides.PortNumber = 0;
    overrides.Rate = baud;
    if (line.Has("usb"))
        overrides.DetectUSB = true;
    else if (comPort || line.Has("port"))
        overrides.DetectUSB = false;

    std::unique_ptr<CSerial> link;
    LinkParameters parameters;
    try {
        parameters = ReadLinkParameters(settings, overrides);
        link = CreateLink(parameters);
        if (const auto device = line.Value("port"))
            link->SetComDevice(QString::fromStdString(*device));
    } catch (const std::exception& error) {
        return LinkFailure(error.what(), "the stored line settings cannot be used");
    }

    if (const auto refusal = UsbRefusal(DetectUsb(*link), line.Has("usb")))
        return LinkFailure(*refusal);

    std::unique_ptr<TraceLog> trace;
    if (const auto path = line.Value("trace")) {
        trace = std::make_unique<TraceLog>(*path);
        if (!trace->IsOpen())
            return LinkFailure("Cannot write the trace file " + *path,
                               "the trace file " + *path + ": " +
                                   std::strerror(trace->OpenError()));
        trace->Attach(*link);
    }

    try {
        link->Open();
    } catch (const CSerialError& error) {
        std::string detail = error.Reason();
        if (!error.Hint().empty())
            detail += "\n" + error.Hint();
        return LinkFailure(error.what(), detail);
    } catch (const std::exception& error) {
        return LinkFailure(error.what());
    }

    InstallCancelHandler();
    TerminalView view(TerminalView::ModeFor(stdout, line.Has("quiet")), stdout, TakeCancelRequest);
    if (trace)
        view.OnReport = [&trace](std::optional<DownloadStep> step, const std::string& text) {
            trace->Note(step, text);
        };

    const bool resetGiven = line.Has("reset") || line.Has("no-reset");
    const bool reset = line.Has("reset");
    DownloadSettings downloadSettings{[&parameters] { return parameters.DetectUSB; },
                                      [&] { return resetGiven ? reset : settings.GetReset(); }};
    const std::string loaders =
        line.Value("loaders").value_or(QCoreApplication::applicationDirPath().toStdString());

    try {
        const DownloadOutcome outcome =
            RunDownload(line.Positional().front(), loaders, *link, downloadSettings, view);
        link->Close();
        if (!outcome.File.empty())
            ExplainFileError(outcome, loaders, line.Has("loaders"));
        if (!outcome.LinkFailure.empty())
            std::fprintf(stderr, "pyxalis-flash: %s\n", outcome.LinkFailure.c_str());
        return StatusOf(outcome);
    } catch (const std::exception& error) {
        // Not the download's own error (a settings value it could not read): still a failure
        // that must not pass silently.
        link->Close();
        return LinkFailure(error.what());
    }
}

/*
 * Runs the flash tool as a child process against a simulated panel, a pseudo-terminal or unusable
 * paths, and checks how each failing download ends: its exit status, its last stdout line, the
 * reason on stderr and whether anything reached the panel. Each parameterised suite pairs a plain
 * struct of case data with a gtest fixture, and the lambda closing each instantiation makes the
 * case's Name the test name, so names must be unique identifiers. The statuses expected are 1 for
 * the link, 2 for usage, 3 for files, 4 and 5 for panel faults, 6 for a cancel and 130 for a
 * second interrupt. ChildOptions.OnLine callbacks see each stdout line of the tool, which lets a
 * test act at a chosen stage of the download.
 */
#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"
#include "tests/support/OddPaths.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/TestPty.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

// The panel answers, then fails the download.
struct PanelFault {
    // Becomes the test's name suffix through the instantiation's name lambda.
    const char* Name;
    // Passed to the simulator to make it misbehave in this case's way.
    std::vector<std::string> SimOptions;
    int Status;
    std::string Outcome;
};

class PanelFailure : public testing::TestWithParam<PanelFault> {};

TEST_P(PanelFailure, EndsWithItsMessageAndStatus) {
    PanelSimProcess Panel(GetParam().SimOptions);

    // DownloadArguments adds the port and the example loaders, so only the simulator's options
    // differ between cases.
    const ChildResult Run = FlashTool().Run(DownloadArguments(SampleApp, Panel.Device()));

    // Stdout, stderr and the simulator's log are printed only when the check fails, to show where
    // the session went.
    EXPECT_EQ(Run.Status, GetParam().Status) << Run.Out << Run.Err << Panel.Log();
    EXPECT_EQ(LastLine(Run.Out), GetParam().Outcome);
    // A matching status and last line are not enough: a completion line printed before the failure
    // would also be wrong.
    EXPECT_EQ(Run.Out.find("Download complete"), std::string::npos);
}

// The first case never answers the wake-up and expects status 4; the second lets the application
// stage fail and expects status 5.
INSTANTIATE_TEST_SUITE_P(
    Download, PanelFailure,
    testing::Values(
        PanelFault{"NoWakeUpAnswer", {"--no-wake"}, 4, "No response, reset panel and try again"},
        PanelFault{"BadFlashMemory",
                   {"--erase-ms", "100", "--nak", "4@1"},
                   5,
                   "Bad flash memory when transmitting application"}),
    [](const testing::TestParamInfo<PanelFault>& Case) { return Case.param.Name; });

// The device goes away during the download (the simulator is killed, so the line hangs up):
// pyxalis-flash ends at once with status 1, the stage's message as its last line and the reason
// on stderr.
struct Vanish {
    const char* Name;
    // Options that hold the simulator in the stage the device is pulled out in.
    std::vector<std::string> SimOptions;
    std::string At; // the stdout line after which the device is pulled out...
    int AfterMs;    // ...this long after it
    std::string Outcome;
};

class DeviceVanishes : public testing::TestWithParam<Vanish> {};

TEST_P(DeviceVanishes, EndsAtOnceWithStatusOneAndTheReason) {
    PanelSimProcess Sim(GetParam().SimOptions);
    // Empty until the kill, so the callback acts on the first matching line only and the test can
    // tell whether it acted at all.
    std::optional<std::chrono::steady_clock::time_point> Unplugged;
    ChildOptions Options;
    Options.OnLine = [&](const std::string& Line, pid_t) {
        if (Unplugged || Line != GetParam().At)
            return;
        // Waits AfterMs so the kill lands inside the stage that At announces rather than at its
        // first line.
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().AfterMs));
        Sim.Signal(SIGKILL);
        // Taken after the kill, so the bound below measures from the hang-up to the moment Run has
        // returned.
        Unplugged = std::chrono::steady_clock::now();
    };

    const ChildResult Run = FlashTool().Run(DownloadArguments(SampleApp, Sim.Device()), Options);

    // ASSERT rather than EXPECT: the time check below dereferences Unplugged, and an At line that
    // never appeared means the scenario did not happen.
    ASSERT_TRUE(Unplugged) << Run.Out << Run.Err;
    // The protocol's own time-outs would take 5.5 s and more from here.
    EXPECT_LT(std::chrono::steady_clock::now() - *Unplugged, std::chrono::seconds(2));
    EXPECT_EQ(Run.Status, 1) << Run.Out << Run.Err;
    EXPECT_EQ(LastLine(Run.Out), GetParam().Outcome);
    // The reason must name the device path the tool was given.
    EXPECT_NE(
        Run.Err.find("pyxalis-flash: the device was disconnected (" + Sim.Device() + " hung up)\n"),
        std::string::npos)
        << Run.Err;
}

// The cases kill the simulator 100 ms after the preloader starts with no wake answer, 500 ms into
// a 1500 ms erase, and 300 ms after the application starts going out; each outcome names the stage
// that was running.
INSTANTIATE_TEST_SUITE_P(
    Download, DeviceVanishes,
    testing::Values(Vanish{"WhileWaitingForTheWakeAnswer",
                           {"--no-wake"},
                           "Transmitting preloader",
                           100,
                           "No response, reset panel and try again"},
                    Vanish{"DuringTheEraseWait",
                           {"--erase-ms", "1500"},
                           "Erasing flash memory",
                           500,
                           "Receive timeout when transmitting application loader"},
                    Vanish{"BeforeAFramesReply",
                           {"--erase-ms", "100", "--silent", "1"},
                           "Transmitting application",
                           300,
                           "Receive timeout when transmitting application"}),
    [](const testing::TestParamInfo<Vanish>& Case) { return Case.param.Name; });

// A firmware file the download cannot use: nothing may reach the panel.
struct FileFault {
    const char* Name;
    std::string App;     // in the work folder, or a full path
    std::string Loaders; // in the work folder; empty: the example loaders
    std::string Named;   // in the work folder: the file the outcome names
    int Line;            // the refused line stderr names, 0 (none) for a file that does not open
    bool AboutLoaders;   // stderr says where the loaders are looked for
};

// The constructor writes the inputs into a TempFolder of its own before each case, so cases share
// no files.
class FileFailure : public testing::TestWithParam<FileFault> {
protected:
    FileFailure() {
        Work.Write("bad.hex", HexFile({DataRecord(0, {1}), ":0100000001FF", EndRecord}));
        // Creates the folder with no loader files in it.
        Work.Write("no-loaders/README", "");
        // Copies only the preloader, so the application loader is the one file missing.
        Work.Write("preload-only/preload.h86", ReadWholeFile(Examples + "/preload.h86"));
    }

    TempFolder Work;
};

TEST_P(FileFailure, ExitsThreeBeforeSendingAnything) {
    const FileFault& Fault = GetParam();
    // Only values beginning with "/" are used as given; every other value is taken inside the work
    // folder.
    const std::string App = Fault.App.starts_with("/") ? Fault.App : Work.Path(Fault.App);
    // An empty Loaders picks the example loaders.
    const std::string Loaders = Fault.Loaders.empty() ? Examples : Work.Path(Fault.Loaders);
    const std::string Named = Work.Path(Fault.Named);
    // The simulator's log is searched for " RX " below, to show that no byte arrived.
    PanelSimProcess Panel({"--trace"});

    // Built by hand rather than through DownloadArguments because the loaders folder differs per
    // case.
    const ChildResult Run = FlashTool().Run(
        {"download", App, "--port", Panel.Device(), "--loaders", Loaders, "--no-reset"});

    EXPECT_EQ(Run.Status, 3) << Run.Out << Run.Err;
    EXPECT_EQ(LastLine(Run.Out), "Can't open file " + Named);
    // The "Reading" line proves the tool got as far as the file it then refuses.
    EXPECT_NE(Run.Out.find("\nReading " + Named + "\n"), std::string::npos) << Run.Out;
    EXPECT_EQ(Run.Err.rfind(RefusalPrefix(Named, Fault.Line), 0), 0u) << Run.Err;
    // The hint about --loaders must appear exactly for the loader cases, not for a bad application
    // file.
    EXPECT_EQ(Run.Err.find("--loaders DIR") != std::string::npos, Fault.AboutLoaders) << Run.Err;
    if (Fault.AboutLoaders) {
        EXPECT_NE(Run.Err.find(Loaders), std::string::npos) << Run.Err;
    }
    // The panel's session never started: it still waits for its wake-up and got no byte.
    EXPECT_FALSE(Panel.WaitExit(300));
    EXPECT_EQ(Panel.Log().find(" RX "), std::string::npos) << Panel.Log();
}

// The loader cases download the sample application, so only the missing loader can cause status 3.
INSTANTIATE_TEST_SUITE_P(
    Download, FileFailure,
    testing::Values(
        // A name that ends in a number of its own.
        FileFault{"MissingApplication", "firmware 2", "", "firmware 2", 0, false},
        FileFault{"MalformedApplication", "bad.hex", "", "bad.hex", 2, false},
        FileFault{"MissingPreloader", SampleApp, "no-loaders", "no-loaders/preload.h86", 0, true},
        FileFault{"MissingApplicationLoader", SampleApp, "preload-only", "preload-only/appload.h86",
                  0, true}),
    [](const testing::TestParamInfo<FileFault>& Case) { return Case.param.Name; });

// Ctrl-C while the panel erases: the first cancels at the next step, a second quits at once.
struct Interrupt {
    const char* Name;
    // The number of SIGINTs sent to the tool.
    int Presses;
    int Status;
    std::string LastLine;
    std::string Notice; // on stderr
};

class Interrupted : public testing::TestWithParam<Interrupt> {};

TEST_P(Interrupted, DuringTheEraseWait) {
    // The 1500 ms erase leaves room for both presses, 100 ms apart.
    PanelSimProcess Panel({"--erase-ms", "1500"});
    ChildOptions Options;
    // Presses is captured by value; Child is the tool's process, not the simulator's.
    Options.OnLine = [Presses = GetParam().Presses](const std::string& Line, pid_t Child) {
        if (Line != "Erasing flash memory")
            return;
        for (int Press = 0; Press < Presses; ++Press) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // The signal goes to the tool, as a terminal's Ctrl-C would.
            kill(Child, SIGINT);
        }
    };

    const ChildResult Run = FlashTool().Run(DownloadArguments(SampleApp, Panel.Device()), Options);

    EXPECT_EQ(Run.Status, GetParam().Status) << Run.Out << Run.Err;
    // After two presses the tool quits without an outcome line, so the stage line stays last.
    EXPECT_EQ(LastLine(Run.Out), GetParam().LastLine);
    EXPECT_NE(Run.Err.find(GetParam().Notice), std::string::npos) << Run.Err;
    // Not one frame of the application went out.
    ASSERT_TRUE(Panel.WaitExit(5000)) << Panel.Log();
    EXPECT_NE(Panel.Log().find(" 1 wake-ups, 0 frames,"), std::string::npos) << Panel.Log();
}

// 130 is 128 plus SIGINT's number 2, the usual status of a process ended by an interrupt.
INSTANTIATE_TEST_SUITE_P(
    Download, Interrupted,
    testing::Values(Interrupt{"Once", 1, 6, "Download aborted by user!",
                              "Cancelling at the next step"},
                    Interrupt{"Twice", 2, 130, "Erasing flash memory", "Interrupted."}),
    [](const testing::TestParamInfo<Interrupt>& Case) { return Case.param.Name; });

TEST(DownloadLink, DeviceThatDoesNotExistCannotBeOpened) {
    const TempFolder Work;
    // The path lies inside a fresh folder and is never created, so opening it fails with "No such
    // file or directory".
    const std::string Device = Work.Path("ttyUSB9");

    const ChildResult Run = FlashTool().Run(DownloadArguments(SampleApp, Device));

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "Unable to open Com port\n");
    EXPECT_NE(Run.Err.find("No such file or directory"), std::string::npos) << Run.Err;
}

TEST(DownloadLink, DeviceWithoutAccessPointsToTheUdevRuleAndDialout) {
    const TempFolder Work;
    // Creates an empty file to stand as the device.
    const std::string Device = Work.Write("ttyUSB9", "");
    // Mode 0 denies every user but root.
    ASSERT_EQ(chmod(Device.c_str(), 0), 0);
    // The folder stays searchable, so the refusal comes from the file's own mode, with "Permission
    // denied".
    ASSERT_EQ(chmod(Work.Root().c_str(), 0755), 0);

    // Run unprivileged, since root would open the file regardless of its mode.
    const ChildResult Run = FlashTool().RunUnprivileged(DownloadArguments(SampleApp, Device));

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "Unable to open Com port\n");
    EXPECT_NE(Run.Err.find("Permission denied"), std::string::npos) << Run.Err;
    EXPECT_NE(Run.Err.find("70-pyxalis-ftdi.rules"), std::string::npos) << Run.Err;
    EXPECT_NE(Run.Err.find("usermod -a -G dialout"), std::string::npos) << Run.Err;
}

TEST(DownloadLink, TraceFileThatCannotBeWrittenStopsBeforeTheLinkIsOpened) {
    const TempFolder Work;
    // Its folder does not exist, so the trace file cannot be created.
    const std::string Trace = Work.Path("no-such-folder/trace.txt");

    // The device path does not exist either; only the trace message appearing shows the trace file
    // is checked first.
    const ChildResult Run =
        FlashTool().Run(DownloadArguments(SampleApp, Work.Path("ttyUSB9"), {"--trace", Trace}));

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "Cannot write the trace file " + Trace + "\n");
}

TEST(DownloadLink, UsbWithoutAnAdapterFindsNone) {
    const FlashTool Flash;
    // Skips when the tool's port listing shows an adapter, since --usb would then find it.
    if (Flash.Run({"ports"}).Out.find("[FTDI device") != std::string::npos)
        GTEST_SKIP() << "an FTDI adapter is connected";

    const ChildResult Run =
        Flash.Run({"download", SampleApp, "--usb", "--loaders", Examples, "--no-reset"});

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "No USB device found\n");
}

// Option values of the right form that name nothing usable: the download stops at once with the
// reason, before a byte is sent.
struct JunkValue {
    const char* Name;
    // Options added to a download of the sample application to a terminal nobody answers on.
    std::function<std::vector<std::string>(const TempFolder& Work)> Options;
    int Status;
    std::function<std::string(const TempFolder& Work)> Outcome; // the last line on stdout
    std::string Reason;                                         // on stderr
};

// gtest prints parameter values in failure messages; with std::function members it would dump raw
// bytes, so the case's name is printed instead.
void PrintTo(const JunkValue& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class JunkOptionValue : public testing::TestWithParam<JunkValue> {};

TEST_P(JunkOptionValue, StopsTheDownloadWithTheReason) {
    const TempFolder Work;
    // A pseudo-terminal that nobody answers on, read below for anything the tool sent.
    const TestPty Device;
    const ChildResult Run =
        FlashTool().Run(DownloadArguments(SampleApp, Device.SlavePath(), GetParam().Options(Work)));

    EXPECT_EQ(Run.Status, GetParam().Status) << Run.Out << Run.Err;
    EXPECT_EQ(LastLine(Run.Out), GetParam().Outcome(Work));
    EXPECT_NE(Run.Err.find(GetParam().Reason), std::string::npos) << Run.Err;
    // Reads one byte without waiting; an empty result means nothing was written to the terminal.
    EXPECT_EQ(Device.Receive(1, std::chrono::milliseconds(0)), "");
}

// Wraps an outcome that needs no path from the work folder.
std::function<std::string(const TempFolder&)> Says(const std::string& Outcome) {
    return [Outcome](const TempFolder&) { return Outcome; };
}

// /dev/null and a FIFO open but are not terminals, so setting up the line fails; the trace cases
// cannot open their file for writing; the loader cases end with status 3 like other unreadable
// files.
INSTANTIATE_TEST_SUITE_P(
    Download, JunkOptionValue,
    testing::Values(
        JunkValue{"PortIsNotATerminal",
                  [](const TempFolder&) {
                      return std::vector<std::string>{"--port", "/dev/null"};
                  },
                  1, Says("Unable to open Com port"), "Inappropriate ioctl for device"},
        JunkValue{"PortIsAFifo",
                  [](const TempFolder& w) {
                      return std::vector<std::string>{"--port", MakeFifo(w.Path("fifo"))};
                  },
                  1, Says("Unable to open Com port"), "Inappropriate ioctl for device"},
        JunkValue{
            "TraceIntoFifoWithoutReader",
            [](const TempFolder& w) {
                return std::vector<std::string>{"--trace", MakeFifo(w.Path("trace"))};
            },
            1, [](const TempFolder& w) { return "Cannot write the trace file " + w.Path("trace"); },
            "No such device or address"},
        JunkValue{"TraceIntoDirectory",
                  [](const TempFolder& w) {
                      return std::vector<std::string>{"--trace", w.Root()};
                  },
                  1, [](const TempFolder& w) { return "Cannot write the trace file " + w.Root(); },
                  "Is a directory"},
        JunkValue{"LoadersInAFile",
                  [](const TempFolder&) {
                      // SampleApp is a file, so the preloader path beneath it gives "Not a
                      // directory".
                      return std::vector<std::string>{"--loaders", SampleApp};
                  },
                  3, Says("Can't open file " + SampleApp + "/preload.h86"), "Not a directory"},
        JunkValue{
            "LoadersWithAFifo",
            [](const TempFolder& w) {
                // A real application loader, so the FIFO preloader is the only fault.
                w.Write("loaders/appload.h86", ReadWholeFile(Examples + "/appload.h86"));
                MakeFifo(w.Path("loaders/preload.h86"));
                return std::vector<std::string>{"--loaders", w.Path("loaders")};
            },
            3,
            [](const TempFolder& w) { return "Can't open file " + w.Path("loaders/preload.h86"); },
            "a FIFO, not a regular file"}),
    [](const testing::TestParamInfo<JunkValue>& Case) { return Case.param.Name; });

struct BadOptions {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Problem;
};

class DownloadUsage : public testing::TestWithParam<BadOptions> {};

// Status 2 with empty stdout and a usage text on stderr shows the arguments were rejected before
// any file or device was used.
TEST_P(DownloadUsage, ExitsTwoWithoutTouchingTheLink) {
    const ChildResult Run = FlashTool().Run(GetParam().Arguments);

    EXPECT_EQ(Run.Status, 2);
    EXPECT_EQ(Run.Out, "");
    // Stderr must begin with the tool's name and the problem, then the usage line.
    EXPECT_EQ(Run.Err.rfind("pyxalis-flash: " + GetParam().Problem +
                                "\nusage: pyxalis-flash download FILE ",
                            0),
              0u)
        << Run.Err;
}

// The device named in these exists nowhere: a command line that got as far as opening it would
// fail with status 1 instead.
const std::string NoDevice = "/nonexistent/ttyS99";

// Because NoDevice cannot be opened, status 2 rather than 1 proves the arguments were rejected
// first.
INSTANTIATE_TEST_SUITE_P(
    Download, DownloadUsage,
    testing::Values(BadOptions{"RateNotOffered",
                               DownloadArguments(SampleApp, NoDevice, {"--baud", "1234"}),
                               "--baud takes 9600, 19200, 38400, 57600 or 115200"},
                    BadOptions{"PortAndUsb", DownloadArguments(SampleApp, NoDevice, {"--usb"}),
                               "choose one of --port, --com and --usb"},
                    BadOptions{"PortAndCom", DownloadArguments(SampleApp, NoDevice, {"--com", "2"}),
                               "choose one of --port, --com and --usb"},
                    BadOptions{"ResetAndNoReset",
                               DownloadArguments(SampleApp, NoDevice, {"--reset", "--no-reset"}),
                               "choose one of --reset and --no-reset"},
                    BadOptions{"ComZero",
                               {"download", SampleApp, "--com", "0"},
                               "--com takes a port number from 1 to 255"},
                    BadOptions{"NoFile",
                               {"download", "--port", NoDevice, "--loaders", Examples},
                               "name exactly one application file"},
                    BadOptions{"TwoFiles", DownloadArguments(SampleApp, NoDevice, {SampleApp}),
                               "name exactly one application file"},
                    BadOptions{"PortWithoutDevice",
                               {"download", SampleApp, "--port"},
                               "option --port needs a value"}),
    [](const testing::TestParamInfo<BadOptions>& Case) { return Case.param.Name; });

} // namespace

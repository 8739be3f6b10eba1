#include "tests/cli/FlashTool.h"
#include "tests/support/HexText.h"
#include "tests/support/OddPaths.h"
#include "tests/support/PanelSimProcess.h"
#include "tests/support/PseudoTerminal.h"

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
    const char* Name;
    std::vector<std::string> SimOptions;
    int Status;
    std::string Outcome;
};

class PanelFailure : public testing::TestWithParam<PanelFault> {};

TEST_P(PanelFailure, EndsWithItsMessageAndStatus) {
    PanelSimProcess panel(GetParam().SimOptions);

    const ChildResult run = FlashTool().Run(DownloadArguments(SampleApp, panel.Device()));

    EXPECT_EQ(run.Status, GetParam().Status) << run.Out << run.Err << panel.Log();
    EXPECT_EQ(LastLine(run.Out), GetParam().Outcome);
    EXPECT_EQ(run.Out.find("Download complete"), std::string::npos);
}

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
    std::vector<std::string> SimOptions;
    std::string At; // the stdout line after which the device is pulled out...
    int AfterMs;    // ...this long after it
    std::string Outcome;
};

class DeviceVanishes : public testing::TestWithParam<Vanish> {};

TEST_P(DeviceVanishes, EndsAtOnceWithStatusOneAndTheReason) {
    PanelSimProcess panel(GetParam().SimOptions);
    std::optional<std::chrono::steady_clock::time_point> unplugged;
    ChildOptions options;
    options.OnLine = [&](const std::string& Line, pid_t) {
        if (unplugged || Line != GetParam().At)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().AfterMs));
        panel.Signal(SIGKILL);
        unplugged = std::chrono::steady_clock::now();
    };

    const ChildResult run = FlashTool().Run(DownloadArguments(SampleApp, panel.Device()), options);

    ASSERT_TRUE(unplugged) << run.Out << run.Err;
    // The protocol's own time-outs would take 5.5 s and more from here.
    EXPECT_LT(std::chrono::steady_clock::now() - *unplugged, std::chrono::seconds(2));
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_EQ(LastLine(run.Out), GetParam().Outcome);
    EXPECT_NE(run.Err.find("pyxalis-flash: the device was disconnected (" + panel.Device() +
                           " hung up)\n"),
              std::string::npos)
        << run.Err;
}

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
    int Line;            // the refused line stderr names, 0 for a file that does not open
    bool AboutLoaders;   // stderr says where the loaders are looked for
};

class FileFailure : public testing::TestWithParam<FileFault> {
protected:
    FileFailure() {
        work.Write("bad.hex", HexFile({DataRecord(0, {1}), ":0100000001FF", EndRecord}));
        work.Write("no-loaders/README", "");
        work.Write("preload-only/preload.h86", ReadWholeFile(Examples + "/preload.h86"));
    }

    TempFolder work;
};

TEST_P(FileFailure, ExitsThreeBeforeSendingAnything) {
    const FileFault& fault = GetParam();
    const std::string app = fault.App.starts_with("/") ? fault.App : work.Path(fault.App);
    const std::string loaders = fault.Loaders.empty() ? Examples : work.Path(fault.Loaders);
    const std::string named = work.Path(fault.Named);
    PanelSimProcess panel({"--trace"});

    const ChildResult run = FlashTool().Run(
        {"download", app, "--port", panel.Device(), "--loaders", loaders, "--no-reset"});

    EXPECT_EQ(run.Status, 3) << run.Out << run.Err;
    EXPECT_EQ(LastLine(run.Out), "Can't open file " + named);
    EXPECT_NE(run.Out.find("\nReading " + named + "\n"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err.rfind(named + ":" + std::to_string(fault.Line) + ": ", 0), 0u) << run.Err;
    EXPECT_EQ(run.Err.find("--loaders DIR") != std::string::npos, fault.AboutLoaders) << run.Err;
    if (fault.AboutLoaders) {
        EXPECT_NE(run.Err.find(loaders), std::string::npos) << run.Err;
    }
    // The panel's session never started: it still waits for its wake-up and got no byte.
    EXPECT_FALSE(panel.WaitExit(300));
    EXPECT_EQ(panel.Log().find(" RX "), std::string::npos) << panel.Log();
}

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
    int Presses;
    int Status;
    std::string LastLine;
    std::string Notice; // on stderr
};

class Interrupted : public testing::TestWithParam<Interrupt> {};

TEST_P(Interrupted, DuringTheEraseWait) {
    PanelSimProcess panel({"--erase-ms", "1500"});
    ChildOptions options;
    options.OnLine = [presses = GetParam().Presses](const std::string& Line, pid_t Child) {
        if (Line != "Erasing flash memory")
            return;
        for (int press = 0; press < presses; ++press) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(Child, SIGINT);
        }
    };

    const ChildResult run = FlashTool().Run(DownloadArguments(SampleApp, panel.Device()), options);

    EXPECT_EQ(run.Status, GetParam().Status) << run.Out << run.Err;
    EXPECT_EQ(LastLine(run.Out), GetParam().LastLine);
    EXPECT_NE(run.Err.find(GetParam().Notice), std::string::npos) << run.Err;
    // Not one frame of the application went out.
    ASSERT_TRUE(panel.WaitExit(5000)) << panel.Log();
    EXPECT_NE(panel.Log().find(" 1 wake-ups, 0 frames,"), std::string::npos) << panel.Log();
}

INSTANTIATE_TEST_SUITE_P(
    Download, Interrupted,
    testing::Values(Interrupt{"Once", 1, 6, "Download aborted by user!",
                              "Cancelling at the next step"},
                    Interrupt{"Twice", 2, 130, "Erasing flash memory", "Interrupted."}),
    [](const testing::TestParamInfo<Interrupt>& Case) { return Case.param.Name; });

TEST(DownloadLink, DeviceThatDoesNotExistCannotBeOpened) {
    const TempFolder work;
    const std::string device = work.Path("ttyUSB9");

    const ChildResult run = FlashTool().Run(DownloadArguments(SampleApp, device));

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "Unable to open Com port\n");
    EXPECT_NE(run.Err.find("No such file or directory"), std::string::npos) << run.Err;
}

TEST(DownloadLink, DeviceWithoutAccessPointsToTheUdevRuleAndDialout) {
    const TempFolder work;
    const std::string device = work.Write("ttyUSB9", "");
    ASSERT_EQ(chmod(device.c_str(), 0), 0);
    ASSERT_EQ(chmod(work.Root().c_str(), 0755), 0);

    const ChildResult run = FlashTool().RunUnprivileged(DownloadArguments(SampleApp, device));

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "Unable to open Com port\n");
    EXPECT_NE(run.Err.find("Permission denied"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("70-pyxalis-ftdi.rules"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("usermod -a -G dialout"), std::string::npos) << run.Err;
}

TEST(DownloadLink, TraceFileThatCannotBeWrittenStopsBeforeTheLinkIsOpened) {
    const TempFolder work;
    const std::string trace = work.Path("no-such-folder/trace.txt");

    const ChildResult run =
        FlashTool().Run(DownloadArguments(SampleApp, work.Path("ttyUSB9"), {"--trace", trace}));

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "Cannot write the trace file " + trace + "\n");
}

TEST(DownloadLink, UsbWithoutAnAdapterFindsNone) {
    const FlashTool flash;
    if (flash.Run({"ports"}).Out.find("[FTDI device") != std::string::npos)
        GTEST_SKIP() << "an FTDI adapter is connected";

    const ChildResult run =
        flash.Run({"download", SampleApp, "--usb", "--loaders", Examples, "--no-reset"});

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "No USB device found\n");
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

void PrintTo(const JunkValue& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class JunkOptionValue : public testing::TestWithParam<JunkValue> {};

TEST_P(JunkOptionValue, StopsTheDownloadWithTheReason) {
    const TempFolder work;
    const PseudoTerminal device;
    const ChildResult run =
        FlashTool().Run(DownloadArguments(SampleApp, device.SlavePath(), GetParam().Options(work)));

    EXPECT_EQ(run.Status, GetParam().Status) << run.Out << run.Err;
    EXPECT_EQ(LastLine(run.Out), GetParam().Outcome(work));
    EXPECT_NE(run.Err.find(GetParam().Reason), std::string::npos) << run.Err;
    EXPECT_EQ(device.Receive(1, std::chrono::milliseconds(0)), "");
}

std::function<std::string(const TempFolder&)> Says(const std::string& Outcome) {
    return [Outcome](const TempFolder&) { return Outcome; };
}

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
                      return std::vector<std::string>{"--loaders", SampleApp};
                  },
                  3, Says("Can't open file " + SampleApp + "/preload.h86"), "Not a directory"},
        JunkValue{
            "LoadersWithAFifo",
            [](const TempFolder& w) {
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

TEST_P(DownloadUsage, ExitsTwoWithoutTouchingTheLink) {
    const ChildResult run = FlashTool().Run(GetParam().Arguments);

    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind("pyxalis-flash: " + GetParam().Problem +
                                "\nusage: pyxalis-flash download FILE ",
                            0),
              0u)
        << run.Err;
}

// The device named in these exists nowhere: a command line that got as far as opening it would
// fail with status 1 instead.
const std::string NoDevice = "/nonexistent/ttyS99";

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

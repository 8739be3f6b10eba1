/*
 * Runs the panel simulator as a child process in its own TempFolder, with stdout and stderr going
 * to files there. The constructor adds a flash output path unless one is given, starts the
 * process, and polls the stdout file until its first line, the device path, appears.
 * FinishAndFlash stops the process with SIGTERM and returns the flash path.
 */
#include "tests/support/PanelSimProcess.h"

#include "tests/support/Descriptor.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <thread>

namespace {

// The simulator executable of this build.
const std::string PanelSim = PYXALIS_PANEL_SIM;

int CreateFile(const std::string& Path) {
    // Truncates any earlier file, and close-on-exec keeps the descriptor from being inherited
    // across exec.
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0)
        throw std::runtime_error("cannot create " + Path);
    return Fd;
}

} // namespace

PanelSimProcess::PanelSimProcess(const std::vector<std::string>& Options) {
    std::vector<std::string> Arguments = Options;
    // When --flash-out is the last option and has no value, FlashPath stays empty.
    const auto Named = std::find(Arguments.begin(), Arguments.end(), "--flash-out");
    if (Named == Arguments.end()) {
        FlashPath = Folder.Path("flash.hex");
        Arguments.insert(Arguments.end(), {"--flash-out", FlashPath});
    } else if (Named + 1 != Arguments.end()) {
        FlashPath = *(Named + 1);
    }
    // Stdout goes to a file rather than a pipe, so whatever the simulator prints after the device
    // line never meets a closed reader.
    const std::string OutPath = Folder.Path("out.txt");
    {
        // Both descriptors close at the end of this block, once the process has been started with
        // them.
        const Descriptor Out(CreateFile(OutPath));
        const Descriptor Err(CreateFile(Folder.Path("log.txt")));
        Process.emplace(PanelSim, Arguments, Out.Get(), Err.Get());
    }

    // Gives up after five seconds; each pass rereads the whole file and then sleeps 10 ms.
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const std::string Text = ReadWholeFile(OutPath);
        if (const auto LineEnd = Text.find('\n'); LineEnd != std::string::npos) {
            DevicePath = Text.substr(0, LineEnd);
            break;
        }
        // WaitExit(0) only checks and does not wait, so a simulator that ended without printing a
        // line is reported at once, with its log.
        if (Process->WaitExit(0) || std::chrono::steady_clock::now() > End)
            throw std::runtime_error("the panel simulator printed no device; its log:\n" + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string PanelSimProcess::Log() const {
    return ReadWholeFile(Folder.Path("log.txt"));
}

std::string PanelSimProcess::FinishAndFlash() {
    Process->Signal(SIGTERM);
    // Waits at most five seconds; the status is not looked at, and FlashPath is returned in either
    // case.
    Process->WaitExit(5000);
    return FlashPath;
}

ChildResult RunPanelSim(const std::vector<std::string>& Arguments) {
    return RunChild(PanelSim, Arguments);
}

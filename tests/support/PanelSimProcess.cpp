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
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + Path);
    return fd;
}

} // namespace

PanelSimProcess::PanelSimProcess(const std::vector<std::string>& Options) {
    std::vector<std::string> arguments = Options;
    const auto named = std::find(arguments.begin(), arguments.end(), "--flash-out");
    if (named == arguments.end()) {
        flashFile = folder.Path("flash.hex");
        arguments.insert(arguments.end(), {"--flash-out", flashFile});
    } else if (named + 1 != arguments.end()) {
        flashFile = *(named + 1);
    }
    // Stdout goes to a file rather than a pipe, so whatever the simulator prints after the device
    // line never meets a closed reader.
    const std::string outPath = folder.Path("out.txt");
    {
        const Descriptor out(CreateFile(outPath));
        const Descriptor err(CreateFile(folder.Path("log.txt")));
        process.emplace(PanelSim, arguments, out.Get(), err.Get());
    }

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const std::string text = ReadWholeFile(outPath);
        if (const auto lineEnd = text.find('\n'); lineEnd != std::string::npos) {
            device = text.substr(0, lineEnd);
            break;
        }
        if (process->WaitExit(0) || std::chrono::steady_clock::now() > end)
            throw std::runtime_error("the panel simulator printed no device; its log:\n" + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string PanelSimProcess::Log() const {
    return ReadWholeFile(folder.Path("log.txt"));
}

std::string PanelSimProcess::FinishAndFlash() {
    process->Signal(SIGTERM);
    process->WaitExit(5000);
    return flashFile;
}

ChildResult RunPanelSim(const std::vector<std::string>& Arguments) {
    return RunChild(PanelSim, Arguments);
}

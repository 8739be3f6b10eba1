#include "tests/cli/PanelSim.h"

#include "tests/cli/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

PanelSim::PanelSim(const std::vector<std::string>& Options) {
    std::vector<std::string> arguments = Options;
    arguments.insert(arguments.end(), {"--flash-out", FlashFile()});
    const std::string outPath = folder.Path("out.txt");
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err =
        ::open(folder.Path("log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0)
        throw std::runtime_error("cannot create the simulator's output files");
    pid = SpawnChild(PYXALIS_PANEL_SIM, arguments, {}, out, err);
    ::close(out);
    ::close(err);

    // The device path is the first line on stdout.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const std::string text = ReadWholeFile(outPath);
        if (const auto lineEnd = text.find('\n'); lineEnd != std::string::npos) {
            device = text.substr(0, lineEnd);
            break;
        }
        if (WaitExit(0) || std::chrono::steady_clock::now() > end)
            throw std::runtime_error("the panel simulator printed no device; its log:\n" + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

PanelSim::~PanelSim() {
    if (!status) {
        kill(pid, SIGKILL);
        int raw = 0;
        waitpid(pid, &raw, 0);
    }
}

std::optional<int> PanelSim::WaitExit(int TimeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!status) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid)
            status = DecodeWaitStatus(raw);
        else if (std::chrono::steady_clock::now() >= end)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

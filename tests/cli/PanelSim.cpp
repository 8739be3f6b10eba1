/*
 * Starts the panel simulator as a child process with stdout and stderr sent to files in its own
 * temporary folder. It then polls the stdout file for the device path that the simulator prints as
 * its first line.
 */
#include "tests/cli/PanelSim.h"

#include "tests/support/Descriptor.h"

#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <thread>

PanelSim::PanelSim(const std::vector<std::string>& Options) {
    std::vector<std::string> arguments = Options;
    // --flash-out goes after the caller's options and points at FlashFile() in the same folder.
    arguments.insert(arguments.end(), {"--flash-out", FlashFile()});
    const std::string outPath = folder.Path("out.txt");
    {
        const Descriptor out(
            ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        const Descriptor err(
            ::open(folder.Path("log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (out.Get() < 0 || err.Get() < 0)
            throw std::runtime_error("cannot create the simulator's output files");
        process.emplace(PYXALIS_PANEL_SIM, arguments, out.Get(), err.Get());
    }

    // The device path is the first line on stdout.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every 10 ms for up to 5 s; if the simulator exits or the deadline passes first, it
    // throws with the simulator's log.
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

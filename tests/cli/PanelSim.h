#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <optional>
#include <string>
#include <vector>

// The panel simulator as a child process. Its log (stderr) goes to a file; at the end of its
// session it writes the blocks it was sent to FlashFile().
class PanelSim {
public:
    // Starts pyxalis-panel-sim with Options and waits for the device path it prints. Throws
    // std::runtime_error when it prints none.
    explicit PanelSim(const std::vector<std::string>& Options = {});
    PanelSim(const PanelSim&) = delete;
    PanelSim& operator=(const PanelSim&) = delete;

    const std::string& Device() const { return device; }
    std::string FlashFile() const { return folder.Path("flash.hex"); }
    std::string Log() const { return ReadWholeFile(folder.Path("log.txt")); }

    // The exit status once the simulator ended within TimeoutMs, nothing while it still runs.
    std::optional<int> WaitExit(int TimeoutMs) { return process->WaitExit(TimeoutMs); }

private:
    TempFolder folder;
    std::optional<ChildProcess> process;
    std::string device;
};

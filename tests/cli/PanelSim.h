#pragma once

#include "tests/support/TempFolder.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The panel simulator as a child process. Its log (stderr) goes to a file; at the end of its
// session it writes the blocks it was sent to FlashFile().
class PanelSim {
public:
    // Starts pyxalis-panel-sim with Options and waits for the device path it prints. Throws
    // std::runtime_error when it prints none.
    explicit PanelSim(const std::vector<std::string>& Options = {});
    // Kills the simulator if it still runs.
    ~PanelSim();
    PanelSim(const PanelSim&) = delete;
    PanelSim& operator=(const PanelSim&) = delete;

    const std::string& Device() const { return device; }
    std::string FlashFile() const { return folder.Path("flash.hex"); }
    std::string Log() const { return ReadWholeFile(folder.Path("log.txt")); }

    // The exit status once the simulator ended within TimeoutMs, nothing while it still runs.
    std::optional<int> WaitExit(int TimeoutMs);

private:
    TempFolder folder;
    pid_t pid = -1;
    std::optional<int> status;
    std::string device;
};

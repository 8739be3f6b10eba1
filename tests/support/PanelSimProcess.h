#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <optional>
#include <string>
#include <vector>

// The panel simulator as a child process with a folder of its own. It prints its device on the
// first line of stdout and logs to stderr, which goes to a file that Log() returns; at the end
// of each session it writes the blocks it was sent to FlashFile().
class PanelSimProcess {
public:
    // Starts pyxalis-panel-sim with Options, plus `--flash-out` into its folder unless Options
    // name a flash file of their own, and waits for the device path. Throws std::runtime_error
    // when it prints none.
    explicit PanelSimProcess(const std::vector<std::string>& Options = {});
    PanelSimProcess(const PanelSimProcess&) = delete;
    PanelSimProcess& operator=(const PanelSimProcess&) = delete;

    const std::string& Device() const { return DevicePath; }
    const std::string& FlashFile() const { return FlashPath; }
    std::string Log() const;

    void Signal(int Number) const { Process->Signal(Number); }
    // The exit status once the simulator ended within TimeoutMs (128 + the signal when a signal
    // ended it), nothing while it still runs.
    std::optional<int> WaitExit(int TimeoutMs) { return Process->WaitExit(TimeoutMs); }
    // Stops a simulator that still runs with SIGTERM (it ends its session and writes its flash),
    // waits for it and returns FlashFile().
    std::string FinishAndFlash();

private:
    TempFolder Folder;
    std::string FlashPath;
    std::optional<ChildProcess> Process;
    std::string DevicePath;
};

// Runs pyxalis-panel-sim with Arguments to its end (options that make it exit at once).
ChildResult RunPanelSim(const std::vector<std::string>& Arguments);

#pragma once

#include "tests/panelsim/PanelClient.h"
#include "tests/support/PanelSimProcess.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Erase time of the test panels: short, the simulator's own setting, not a PC time-out.
constexpr int TestEraseMs = 50;

// A simulator started with Options plus a short erase, and a client that has taken it through
// the boot stages.
struct BootedPanel {
    explicit BootedPanel(const std::vector<std::string>& Options = {});

    PanelSimProcess Sim;
    PanelClient Client;
};

// The blocks of an Intel HEX file, read with the project's own reader.
std::map<std::uint32_t, Block> ReadFlashFile(const std::string& Path);

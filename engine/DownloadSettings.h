#pragma once

#include <functional>

// The settings a download reads, each at the moment it needs it: whether USB detection is on
// (for the status text) and whether the panel is reset after a successful download.
struct DownloadSettings {
    std::function<bool()> GetDetectUSB;
    std::function<bool()> GetReset;
};

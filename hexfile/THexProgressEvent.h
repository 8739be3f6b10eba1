#pragma once

#include <functional>
#include <string>

// Progress handler: called with the text to show, a bar position from 0 to 100, and a
// continue flag that is true on entry; the handler clears it to stop the download.
using THexProgressEvent =
    std::function<void(const std::string& Text, int Position, bool& Continue)>;

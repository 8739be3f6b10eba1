#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/Examples.h"
#include "tests/support/TempFolder.h"

#include <string>
#include <vector>

// pyxalis-flash as a child process. Every run gets a fresh settings folder of its own as
// XDG_CONFIG_HOME, so the developer's own settings are never read or written.
class FlashTool {
public:
    ChildResult Run(const std::vector<std::string>& Arguments, ChildOptions Options = {}) const;

    // Runs the tool as a user whom file modes bind: root may open anything, so as root it runs
    // as nobody, with its settings folder opened to every user.
    ChildResult RunUnprivileged(const std::vector<std::string>& Arguments) const;

    // Writes the settings file the tool reads, in the form QSettings keeps it.
    void WriteSettings(const std::string& Text) const;

    const TempFolder& Config() const { return ConfigFolder; }

private:
    TempFolder ConfigFolder;
};

// The arguments of a download of App to Device with the example loaders, then Extra.
std::vector<std::string> DownloadArguments(const std::string& App, const std::string& Device,
                                           const std::vector<std::string>& Extra = {});

// The last line of Text; the outcome line of a download.
std::string LastLine(const std::string& Text);

// How a refused file's line on stderr begins: "FILE:LINE: ", or "FILE: " when no line applies
// (Line 0).
std::string RefusalPrefix(const std::string& File, int Line);

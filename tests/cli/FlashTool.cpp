/*
 * Runs the tool under test with XDG_CONFIG_HOME pointed at this object's own temporary folder, so
 * the settings it reads and writes stay there. It also builds the argument lists and expected
 * texts the download tests compare against.
 */
#include "tests/cli/FlashTool.h"

#include <sys/stat.h>
#include <unistd.h>

// Options is taken by value, so the added variable never reaches the caller's copy.
ChildResult FlashTool::Run(const std::vector<std::string>& Arguments, ChildOptions Options) const {
    Options.Environment.emplace_back("XDG_CONFIG_HOME", ConfigFolder.Root());
    return RunChild(PYXALIS_FLASH, Arguments, Options);
}

ChildResult FlashTool::RunUnprivileged(const std::vector<std::string>& Arguments) const {
    // A user other than root is already bound by file modes.
    if (geteuid() != 0)
        return Run(Arguments);
    // Lets nobody reach the settings folder root owns.
    chmod(ConfigFolder.Root().c_str(), 0755);
    // Drops to nobody and nogroup with no supplementary groups before running the tool.
    std::vector<std::string> Command{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                     PYXALIS_FLASH};
    Command.insert(Command.end(), Arguments.begin(), Arguments.end());
    ChildOptions Options;
    Options.Environment.emplace_back("XDG_CONFIG_HOME", ConfigFolder.Root());
    return RunChild("/usr/bin/setpriv", Command, Options);
}

void FlashTool::WriteSettings(const std::string& Text) const {
    ConfigFolder.Write("Corvane/Pyxalis AppLoader.conf", Text);
}

std::vector<std::string> DownloadArguments(const std::string& App, const std::string& Device,
                                           const std::vector<std::string>& Extra) {
    std::vector<std::string> Arguments{"download", App, "--port", Device, "--loaders", Examples};
    Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
    return Arguments;
}

std::string LastLine(const std::string& Text) {
    const std::vector<std::string> Lines = SplitLines(Text);
    // An empty Text gives an empty string.
    return Lines.empty() ? std::string() : Lines.back();
}

std::string RefusalPrefix(const std::string& File, int Line) {
    return Line == 0 ? File + ": " : File + ":" + std::to_string(Line) + ": ";
}

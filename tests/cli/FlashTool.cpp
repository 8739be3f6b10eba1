#include "tests/cli/FlashTool.h"

#include <sys/stat.h>
#include <unistd.h>

ChildResult FlashTool::Run(const std::vector<std::string>& Arguments, ChildOptions Options) const {
    Options.Environment.emplace_back("XDG_CONFIG_HOME", config.Root());
    return RunChild(PYXALIS_FLASH, Arguments, Options);
}

ChildResult FlashTool::RunUnprivileged(const std::vector<std::string>& Arguments) const {
    if (geteuid() != 0)
        return Run(Arguments);
    chmod(config.Root().c_str(), 0755);
    std::vector<std::string> command{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                     PYXALIS_FLASH};
    command.insert(command.end(), Arguments.begin(), Arguments.end());
    ChildOptions options;
    options.Environment.emplace_back("XDG_CONFIG_HOME", config.Root());
    return RunChild("/usr/bin/setpriv", command, options);
}

void FlashTool::WriteSettings(const std::string& Text) const {
    config.Write("Corvane/Pyxalis AppLoader.conf", Text);
}

std::vector<std::string> DownloadArguments(const std::string& App, const std::string& Device,
                                           const std::vector<std::string>& Extra) {
    std::vector<std::string> arguments{"download", App, "--port", Device, "--loaders", Examples};
    arguments.insert(arguments.end(), Extra.begin(), Extra.end());
    return arguments;
}

std::string LastLine(const std::string& Text) {
    const std::vector<std::string> lines = SplitLines(Text);
    return lines.empty() ? std::string() : lines.back();
}

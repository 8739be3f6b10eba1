#include "tests/cli/FlashTool.h"

ChildResult FlashTool::Run(const std::vector<std::string>& Arguments, ChildOptions Options) const {
    Options.Environment.emplace_back("XDG_CONFIG_HOME", config.Root());
    return RunChild(PYXALIS_FLASH, Arguments, Options);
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

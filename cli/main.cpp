/*
 * Entry point: it dispatches on the first argument to the command functions, passes the remaining
 * arguments as Args, and defines UsageError and UsageOrHelp, which the commands share. Help,
 * version, blocks, info and ports are wrapped in WithOutputChecked, so a failed write to stdout
 * turns success into failure. Check and download return their status unwrapped.
 */
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const Usage = "usage: pyxalis-flash COMMAND [OPTIONS] [ARGS]";

const char* const Help = R"(usage: pyxalis-flash COMMAND [OPTIONS] [ARGS]

Loads firmware into a Pyxalis fire-alarm control panel and checks firmware files.

Commands:
  check FILE...       check Intel HEX files exactly as a download reads them
  blocks FILE         print the 256-byte blocks a download would send
  info [--crc] FILE   summarise a file: blocks, supplied address ranges, CRCs
  download FILE       download an application to the panel
  ports               list serial ports, USB-serial adapters and the COMn mapping

Run "pyxalis-flash COMMAND --help" for a command's options.

  --help              show this help and exit
  --version           show the version and exit
)";

// Output that did not reach its reader is a failure: a script must not take a cut-off block list
// for the whole image.
int WithOutputChecked(int Status) {
    // errno is cleared first so that a failure reported only by ferror prints no stale reason.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return Status;
    std::fprintf(stderr, "pyxalis-flash: cannot write the output%s%s\n", errno ? ": " : "",
                 errno ? std::strerror(errno) : "");
    // A command's own failure status is kept; only ExitOk is turned into ExitFailure.
    return Status == ExitOk ? ExitFailure : Status;
}

} // namespace

int UsageError(const std::string& Problem, const char* CommandUsage) {
    std::fprintf(stderr, "pyxalis-flash: %s\n%s\n", Problem.c_str(), CommandUsage);
    return ExitUsage;
}

std::optional<int> UsageOrHelp(const CommandLine& Line, const char* CommandUsage,
                               const char* CommandHelp) {
    // A parse error wins over --help, so "--help --bogus" gives a usage error.
    if (!Line.Error().empty())
        return UsageError(Line.Error(), CommandUsage);
    if (Line.Has("help")) {
        std::fputs(CommandHelp, stdout);
        return ExitOk;
    }
    return std::nullopt;
}

int main(int argc, char** argv) {
    // Running with no command at all gives ExitUsage.
    if (argc < 2)
        return UsageError("no command given", Usage);
    const std::string Command = argv[1];
    const std::vector<std::string> Args(argv + 2, argv + argc);

    // These spellings are recognised only in the command position; after a command, help goes
    // through each command's own UsageOrHelp.
    if (Command == "--help" || Command == "-h" || Command == "help") {
        std::fputs(Help, stdout);
        return WithOutputChecked(ExitOk);
    }
    if (Command == "--version") {
        std::printf("pyxalis-flash %s\n", PYXALIS_VERSION);
        return WithOutputChecked(ExitOk);
    }
    if (Command == "check")
        return CheckCommand(Args);
    if (Command == "blocks")
        return WithOutputChecked(BlocksCommand(Args));
    if (Command == "info")
        return WithOutputChecked(InfoCommand(Args));
    if (Command == "download")
        return DownloadCommand(Args);
    if (Command == "ports")
        return WithOutputChecked(PortsCommand(Args));
    return UsageError("unknown command " + Command, Usage);
}

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "hexfile/TIntelHexFile.h"

#include <cstdio>

namespace {

const char* const Usage = "usage: pyxalis-flash check FILE...";

const char* const Help = R"(usage: pyxalis-flash check FILE...

Reads each Intel HEX file exactly as a download would and reports every file that a download
would refuse, one line each on stderr: FILE:LINE: reason (LINE is 0 when no line applies).

Exit status: 0 when every file is accepted, 1 when any file is refused, 2 for a bad command line.
)";

} // namespace

int CheckCommand(const std::vector<std::string>& Args) {
    const CommandLine line(Args, {});
    if (const auto done = UsageOrHelp(line, Usage, Help))
        return *done;
    if (line.Positional().empty())
        return UsageError("no file named", Usage);

    int status = ExitOk;
    for (const std::string& name : line.Positional()) {
        try {
            TIntelHexFile image;
            image.LoadFromFile(name);
        } catch (const TIntelHexFileError& error) {
            std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), error.Line, error.Reason.c_str());
            status = ExitFailure;
        }
    }
    return status;
}

/*
 * Implements the check subcommand: it loads each named file with the reader a download uses and
 * reports each refused file in compiler style. After a refusal it goes on to the next file. The
 * status becomes failure once any file is refused and stays that way.
 */
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ErrorReport.h"
#include "cli/ExitStatus.h"
#include "hexfile/TIntelHexFile.h"

#include <cstdio>

namespace {

const char* const CheckUsage = "usage: pyxalis-flash check FILE...";

const char* const CheckHelp = R"(usage: pyxalis-flash check FILE...

Reads each Intel HEX file exactly as a download would and reports every file that a download
would refuse, one line each on stderr: FILE:LINE: reason, or FILE: reason when no line applies
(a file that is no regular file or cannot be opened).

Exit status: 0 when every file is accepted, 1 when any file is refused, 2 for a bad command line.
)";

} // namespace

int CheckCommand(const std::vector<std::string>& Args) {
    const CommandLine Line(Args, {});
    if (const auto Done = UsageOrHelp(Line, CheckUsage, CheckHelp))
        return *Done;
    if (Line.Positional().empty())
        return UsageError("no file named", CheckUsage);

    int Status = ExitOk;
    for (const std::string& Name : Line.Positional()) {
        try {
            // A fresh image for each file, so nothing loaded from one file carries into the next.
            TIntelHexFile Image;
            Image.LoadFromFile(Name);
        } catch (const TIntelHexFileError& Error) {
            // Refusals go to stderr only; an accepted file prints nothing.
            ReportRefusedFile(Name, Error.Line, Error.Reason);
            Status = ExitFailure;
        }
    }
    return Status;
}

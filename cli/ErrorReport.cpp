/*
 * Formats the tool's error output. Refused files go to stderr in compiler style. Link failures put
 * their reasons on stderr and the outcome message on stdout.
 */
#include "cli/ErrorReport.h"

#include "cli/ExitStatus.h"
#include "link/CSerialError.h"

#include <cstdio>

void ReportRefusedFile(const std::string& File, int Line, const std::string& Reason) {
    if (Line == 0)
        std::fprintf(stderr, "%s: %s\n", File.c_str(), Reason.c_str());
    else
        std::fprintf(stderr, "%s:%d: %s\n", File.c_str(), Line, Reason.c_str());
}

int ReportLinkFailure(const std::string& Message, const std::string& Detail) {
    if (!Detail.empty())
        std::fprintf(stderr, "pyxalis-flash: %s\n", Detail.c_str());
    std::printf("%s\n", Message.c_str());
    return ExitFailure;
}

int ReportLinkFailure(const std::exception& Error) {
    // Only a CSerialError supplies a Detail; any other exception shows just its message.
    const auto* LinkError = dynamic_cast<const CSerialError*>(&Error);
    return ReportLinkFailure(Error.what(), LinkError ? LinkError->Detail() : std::string());
}

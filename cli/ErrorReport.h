#pragma once

#include <exception>
#include <string>

// How pyxalis-flash tells the user what went wrong, the same way in every command.

// Why a firmware file was refused, one line on stderr as compilers put it: "FILE:LINE: reason",
// or "FILE: reason" when no line applies (Line 0: the file is no regular file or does not open).
void ReportRefusedFile(const std::string& File, int Line, const std::string& Reason);

// A link that cannot be used: the reasons behind it on stderr after "pyxalis-flash: " (Detail,
// when there is one), then Message on stdout as the download's outcome line. Returns the
// failure status.
int ReportLinkFailure(const std::string& Message, const std::string& Detail = {});

// The same for an error met while building or opening the link: its message, and for a link
// error the system's reason and the hint, one a line.
int ReportLinkFailure(const std::exception& Error);

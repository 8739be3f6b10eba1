#pragma once

#include <optional>
#include <string>
#include <vector>

// The subcommands of pyxalis-flash. Each takes the arguments after its name and returns the
// process exit status.
int CheckCommand(const std::vector<std::string>& Args);
int BlocksCommand(const std::vector<std::string>& Args);
int InfoCommand(const std::vector<std::string>& Args);
int DownloadCommand(const std::vector<std::string>& Args);
int PortsCommand(const std::vector<std::string>& Args);

// Prints "pyxalis-flash: <Problem>" and the usage line of a subcommand to stderr; returns the
// usage exit status.
int UsageError(const std::string& Problem, const char* Usage);

class CommandLine;

// What every subcommand does first: a bad command line is a usage error, --help prints Help.
// Returns the exit status when the command is done with that, nothing when it goes on.
std::optional<int> UsageOrHelp(const CommandLine& Line, const char* Usage, const char* Help);

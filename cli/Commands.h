#pragma once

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

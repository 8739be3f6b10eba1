#pragma once

#include <string>
#include <vector>

// The subcommands of pyxalis-flash. Each takes the arguments after its name and returns the
// process exit status.
int RunCheck(const std::vector<std::string>& Args);
int RunBlocks(const std::vector<std::string>& Args);
int RunInfo(const std::vector<std::string>& Args);
int RunDownload(const std::vector<std::string>& Args);
int RunPorts(const std::vector<std::string>& Args);

// Prints "pyxalis-flash: <Problem>" and the usage line of a subcommand to stderr; returns the
// usage exit status.
int UsageError(const std::string& Problem, const char* Usage);

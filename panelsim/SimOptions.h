#pragma once

#include "panelsim/ErasingInput.h"
#include "panelsim/FaultPlan.h"

#include <cstdint>
#include <string>
#include <vector>

// The command line of pyxalis-panel-sim.
struct SimOptions {
    std::string LinkPath;
    std::string FlashOut;
    long EraseMs = 1500;
    long BlockMs = 2;
    long Baud = 0; // 0: no pacing
    ErasingInput WhileErasing = ErasingInput::Drop;
    bool Loop = false;
    bool Verbose = false;
    bool Trace = false;
    FaultPlan Faults;
    double CorruptRate = 0.0;
    double DropRate = 0.0;
    std::uint64_t Seed = 1;
    bool Help = false;
    bool Version = false;
};

struct SimOptionsResult {
    SimOptions Options;
    std::string Error; // empty when the command line was good
};

// Parses the arguments after the program name. "--name value" and "--name=value" are both
// accepted; --nak, --silent and --wrong-ack may be given more than once.
SimOptionsResult ParseSimOptions(const std::vector<std::string>& Arguments);

// The --help text.
std::string SimUsage();

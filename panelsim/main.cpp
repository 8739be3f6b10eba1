#include "panelsim/PanelSimulator.h"
#include "panelsim/SimLog.h"
#include "panelsim/SimOptions.h"

#include <cstdio>
#include <string>
#include <sys/prctl.h>
#include <vector>

int main(int argc, char** argv) {
    const SimOptionsResult Parsed =
        ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!Parsed.Error.empty()) {
        std::fprintf(stderr, "pyxalis-panel-sim: %s\n\n%s", Parsed.Error.c_str(),
                     SimUsage().c_str());
        return 2;
    }
    if (Parsed.Options.Help) {
        std::fputs(SimUsage().c_str(), stdout);
        return 0;
    }
    if (Parsed.Options.Version) {
        std::printf("pyxalis-panel-sim %s\n", PYXALIS_VERSION);
        return 0;
    }
    // The kernel may otherwise let a timed wait run up to 50 us late, which on a paced line
    // would add to every answer the panel gives.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const SimLog Log(Parsed.Options.Verbose, Parsed.Options.Trace);
    PanelSimulator Simulator(Parsed.Options, Log);
    return Simulator.Run();
}

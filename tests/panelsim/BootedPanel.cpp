/*
 * Boots a panel simulator for tests and reads back the flash file it writes. BootedPanel appends a
 * short erase time to the caller's options and waits that same time in Client.Boot. ReadFlashFile
 * turns an Intel HEX image into blocks keyed by 24-bit address.
 */
#include "tests/panelsim/BootedPanel.h"

#include "hexfile/TIntelHexFile.h"

namespace {

std::vector<std::string> WithTestErase(std::vector<std::string> Options) {
    Options.insert(Options.end(), {"--erase-ms", std::to_string(TestEraseMs)});
    return Options;
}

} // namespace

// Sim must be built before Client, because Client opens Sim.Device(); the header declares them in
// that order.
BootedPanel::BootedPanel(const std::vector<std::string>& Options)
    : Sim(WithTestErase(Options)), Client(Sim.Device()) {
    Client.Boot(TestEraseMs);
}

std::map<std::uint32_t, Block> ReadFlashFile(const std::string& Path) {
    TIntelHexFile Image;
    Image.LoadFromFile(Path);
    std::map<std::uint32_t, Block> Blocks;
    // The reader sign-extends upper addresses from 0x800000 up; the panel only sees bits 23 to 8.
    for (IntelRecord* Record = Image.Records.GetFirst(); Record; Record = Record->GetNext())
        Blocks[static_cast<std::uint32_t>(Record->Address) & 0xFFFFFF] = Record->Data;
    return Blocks;
}

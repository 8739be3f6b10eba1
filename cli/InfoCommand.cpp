#include "checkvalues/CheckValues.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/SuppliedRanges.h"
#include "hexfile/IntelHexParser.h"
#include "hexfile/TIntelHexFile.h"

#include <cinttypes>
#include <cstdio>

namespace {

const char* const Usage = "usage: pyxalis-flash info [--crc] FILE";

const char* const Help = R"(usage: pyxalis-flash info [--crc] FILE

Summarises the image that a download would send: the number of 256-byte blocks, the address
ranges the file supplies and how many bytes that is.

  --crc   also list every block with its address and CRC-16/X-25, the check value the panel
          verifies (the download sends its low byte)

Exit status: 0 on success, 1 when the file is refused or the output cannot be written, 2 for a
bad command line.
)";

} // namespace

int InfoCommand(const std::vector<std::string>& Args) {
    const CommandLine line(Args, {{"crc"}});
    if (const auto done = UsageOrHelp(line, Usage, Help))
        return *done;
    if (line.Positional().size() != 1)
        return UsageError("name exactly one file", Usage);
    const std::string& name = line.Positional().front();

    // One pass fills the image exactly as the download's reader does and notes what each data
    // record supplies.
    TIntelHexFile image;
    SuppliedRanges supplied;
    try {
        ParseIntelHexFile(name, [&](std::uint32_t Address, int Count, const std::uint8_t* Bytes) {
            supplied.Add(Address, Count);
            image.StoreData(Address, Count, Bytes);
        });
    } catch (const HexRejection& rejection) {
        std::fprintf(stderr, "Can't open file %s\n%s:%d: %s\n", name.c_str(), name.c_str(),
                     rejection.Line, rejection.Reason.c_str());
        return ExitFailure;
    }

    int blocks = 0;
    for (const IntelRecord* b = image.Records.GetFirst(); b; b = b->GetNext())
        ++blocks;
    const auto ranges = supplied.Merged();
    std::uint64_t bytes = 0;
    for (const auto& r : ranges)
        bytes += r.End - r.Begin;

    std::printf("File:      %s\n", name.c_str());
    std::printf("Blocks:    %d (%d bytes sent to the panel)\n", blocks, blocks * IntelRecord::Size);
    std::printf("Supplied:  %" PRIu64 " bytes in %zu range%s\n", bytes, ranges.size(),
                ranges.size() == 1 ? "" : "s");
    for (const auto& r : ranges)
        std::printf("  %08" PRIX64 "-%08" PRIX64 "  %" PRIu64 " bytes\n", r.Begin, r.End - 1,
                    r.End - r.Begin);
    if (line.Has("crc")) {
        std::printf("Block     CRC-16/X-25\n");
        for (const IntelRecord* b = image.Records.GetFirst(); b; b = b->GetNext())
            std::printf("%08" PRIX32 "  %04" PRIX32 "\n", static_cast<std::uint32_t>(b->Address),
                        BlockCrc(b->Data.data()));
    }
    return ExitOk;
}

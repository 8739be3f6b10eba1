/*
 * Implements the info subcommand. It parses the file once, filling the same block image the
 * download builds while SuppliedRanges notes each data record's bytes. It then prints the block
 * count, the merged supplied ranges and, with --crc, each block's CRC. Blocks count whole 256-byte
 * blocks, so their byte total can differ from the supplied bytes, which count only the data the
 * records carry.
 */
#include "checkvalues/CheckValues.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ErrorReport.h"
#include "cli/ExitStatus.h"
#include "cli/SuppliedRanges.h"
#include "hexfile/IntelHexParser.h"
#include "hexfile/TIntelHexFile.h"

#include <cinttypes>
#include <cstdio>

namespace {

const char* const InfoUsage = "usage: pyxalis-flash info [--crc] FILE";

const char* const InfoHelp = R"(usage: pyxalis-flash info [--crc] FILE

Summarises the image that a download would send: the number of 256-byte blocks, the address
ranges the file supplies and how many bytes that is.

  --crc   also list every block with its address and CRC-16/X-25, the check value the panel
          verifies (the download sends its low byte)

Exit status: 0 on success, 1 when the file is refused or the output cannot be written, 2 for a
bad command line.
)";

} // namespace

int InfoCommand(const std::vector<std::string>& Args) {
    const CommandLine Line(Args, {{"crc"}});
    if (const auto Done = UsageOrHelp(Line, InfoUsage, InfoHelp))
        return *Done;
    if (Line.Positional().size() != 1)
        return UsageError("name exactly one file", InfoUsage);
    const std::string& Name = Line.Positional().front();

    // One pass fills the image exactly as the download's reader does and notes what each data
    // record supplies.
    TIntelHexFile FileImage;
    SuppliedRanges Supplied;
    try {
        // The callback gets each data record's absolute address. The range is noted and the bytes
        // are stored in the same call, so both see the same records in the same order.
        ParseIntelHexFile(Name, [&](std::uint32_t Address, int Count, const std::uint8_t* Bytes) {
            Supplied.Add(Address, Count);
            FileImage.StoreData(Address, Count, Bytes);
        });
    } catch (const HexRejection& Rejection) {
        // HexRejection carries the same line and reason that the check command reports.
        std::fprintf(stderr, "Can't open file %s\n", Name.c_str());
        ReportRefusedFile(Name, Rejection.Line, Rejection.Reason);
        return ExitFailure;
    }

    int Blocks = 0;
    for (const IntelRecord* B = FileImage.Records.GetFirst(); B; B = B->GetNext())
        ++Blocks;
    const auto Ranges = Supplied.Merged();
    // Merged ranges have an exclusive End, so End - Begin is the length; a range from 0x100 to
    // 0x200 gives 256 bytes.
    std::uint64_t Bytes = 0;
    for (const auto& R : Ranges)
        Bytes += R.End - R.Begin;

    std::printf("File:      %s\n", Name.c_str());
    std::printf("Blocks:    %d (%d bytes sent to the panel)\n", Blocks, Blocks * IntelRecord::Size);
    std::printf("Supplied:  %" PRIu64 " bytes in %zu range%s\n", Bytes, Ranges.size(),
                Ranges.size() == 1 ? "" : "s");
    // End - 1 prints the last address, so that range shows as 00000100-000001FF.
    for (const auto& R : Ranges)
        std::printf("  %08" PRIX64 "-%08" PRIX64 "  %" PRIu64 " bytes\n", R.Begin, R.End - 1,
                    R.End - R.Begin);
    // Blocks are listed in the same list order the blocks command prints, each with the CRC that
    // BlockCrc computes over its 256 bytes.
    if (Line.Has("crc")) {
        std::printf("Block     CRC-16/X-25\n");
        for (const IntelRecord* B = FileImage.Records.GetFirst(); B; B = B->GetNext())
            std::printf("%08" PRIX32 "  %04" PRIX32 "\n", static_cast<std::uint32_t>(B->Address),
                        BlockCrc(B->Data.data()));
    }
    return ExitOk;
}

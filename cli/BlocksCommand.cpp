/*
 * Implements the blocks subcommand, which loads a HEX file with the same reader a download uses
 * and prints each 256-byte block of the image as one text line. A refused file is reported on
 * stderr, and the command returns before anything reaches stdout.
 */
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ErrorReport.h"
#include "cli/ExitStatus.h"
#include "hexfile/TIntelHexFile.h"

#include <cstdio>

namespace {

const char* const BlocksUsage = "usage: pyxalis-flash blocks FILE";

const char* const BlocksHelp = R"(usage: pyxalis-flash blocks FILE

Prints the image that a download would send, one line per 256-byte block in the order the
blocks are sent: the block's address as 8 hexadecimal digits, a space, and its 256 data bytes as
512 hexadecimal digits. Bytes the file does not supply are FF.

Exit status: 0 on success, 1 when the file is refused (nothing is printed on stdout) or the output
cannot be written, 2 for a bad command line.
)";

} // namespace

int BlocksCommand(const std::vector<std::string>& Args) {
    const CommandLine Line(Args, {});
    if (const auto Done = UsageOrHelp(Line, BlocksUsage, BlocksHelp))
        return *Done;
    if (Line.Positional().size() != 1)
        return UsageError("name exactly one file", BlocksUsage);

    TIntelHexFile Image;
    try {
        Image.LoadFromFile(Line.Positional().front());
    } catch (const TIntelHexFileError& Error) {
        std::fprintf(stderr, "%s\n", Error.Message.c_str());
        ReportRefusedFile(Line.Positional().front(), Error.Line, Error.Reason);
        return ExitFailure;
    }

    static const char Digits[] = "0123456789ABCDEF";
    // Holds 8 address digits, a space, two digits per data byte and the newline. There is no
    // terminator because fwrite is given the length.
    char Text[8 + 1 + 2 * IntelRecord::Size + 1];
    // The blocks are walked in list order, which is the order a download sends them.
    for (const IntelRecord* Block = Image.Records.GetFirst(); Block; Block = Block->GetNext()) {
        const auto Address = static_cast<std::uint32_t>(Block->Address);
        for (int I = 0; I < 8; ++I)
            Text[I] = Digits[(Address >> (28 - 4 * I)) & 0xF];
        Text[8] = ' ';
        char* Out = Text + 9;
        for (const std::uint8_t Byte : Block->Data) {
            *Out++ = Digits[Byte >> 4];
            *Out++ = Digits[Byte & 0xF];
        }
        *Out++ = '\n';
        std::fwrite(Text, 1, static_cast<std::size_t>(Out - Text), stdout);
    }
    return ExitOk;
}

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "hexfile/TIntelHexFile.h"

#include <cstdio>

namespace {

const char* const Usage = "usage: pyxalis-flash blocks FILE";

const char* const Help = R"(usage: pyxalis-flash blocks FILE

Prints the image that a download would send, one line per 256-byte block in the order the
blocks are sent: the block's address as 8 hexadecimal digits, a space, and its 256 data bytes as
512 hexadecimal digits. Bytes the file does not supply are FF.

Exit status: 0 on success, 1 when the file is refused (nothing is printed on stdout) or the output
cannot be written, 2 for a bad command line.
)";

} // namespace

int BlocksCommand(const std::vector<std::string>& Args) {
    const CommandLine line(Args, {});
    if (const auto done = UsageOrHelp(line, Usage, Help))
        return *done;
    if (line.Positional().size() != 1)
        return UsageError("name exactly one file", Usage);

    TIntelHexFile image;
    try {
        image.LoadFromFile(line.Positional().front());
    } catch (const TIntelHexFileError& error) {
        std::fprintf(stderr, "%s\n", error.Message.c_str());
        return ExitFailure;
    }

    static const char digits[] = "0123456789ABCDEF";
    char text[8 + 1 + 2 * IntelRecord::Size + 1];
    for (const IntelRecord* block = image.Records.GetFirst(); block; block = block->GetNext()) {
        const auto address = static_cast<std::uint32_t>(block->Address);
        for (int i = 0; i < 8; ++i)
            text[i] = digits[(address >> (28 - 4 * i)) & 0xF];
        text[8] = ' ';
        char* out = text + 9;
        for (const std::uint8_t byte : block->Data) {
            *out++ = digits[byte >> 4];
            *out++ = digits[byte & 0xF];
        }
        *out++ = '\n';
        std::fwrite(text, 1, static_cast<std::size_t>(out - text), stdout);
    }
    return ExitOk;
}

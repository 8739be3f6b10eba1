/*
 * Loads an Intel HEX file with the application's own parser and copies each record's address and
 * data out, in the order the records are listed.
 */
#include "tests/support/FileBlocks.h"

#include "hexfile/TIntelHexFile.h"

Blocks BlocksOf(const std::string& Path) {
    TIntelHexFile Image;
    Image.LoadFromFile(Path);
    Blocks Found;
    for (const IntelRecord* Block = Image.Records.GetFirst(); Block; Block = Block->GetNext())
        Found.emplace_back(Block->Address,
                           std::vector<std::uint8_t>(Block->Data.begin(), Block->Data.end()));
    return Found;
}

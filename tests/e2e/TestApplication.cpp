/*
 * Builds a small Intel hex application: one upper-address record, then sixteen 16-byte data
 * records for each block, then the end record.
 */
#include "tests/e2e/TestApplication.h"

#include "tests/support/HexText.h"

#include <cstdint>
#include <vector>

std::string WriteApplication(const TempFolder& Folder, int Blocks) {
    std::vector<std::string> Lines{UpperAddressRecord(0x0002)};
    for (int B = 0; B < Blocks; ++B) {
        for (int Offset = 0; Offset < 256; Offset += 16) {
            std::vector<std::uint8_t> Data;
            for (int I = 0; I < 16; ++I)
                Data.push_back(static_cast<std::uint8_t>(B * 31 + Offset + I));
            Lines.push_back(DataRecord(static_cast<unsigned>(B * 256 + Offset), Data));
        }
    }
    Lines.push_back(EndRecord);
    return Folder.Write("app.hex", HexFile(Lines));
}

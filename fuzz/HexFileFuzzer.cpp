// libFuzzer target for the Intel HEX reader: every input is a firmware file, read through a real
// file descriptor exactly as the download reads one.
#include "hexfile/TIntelHexFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One memory-backed file reused for every input, so no input touches the disk.
int InputFile() {
    static const int Fd = memfd_create("fuzz-hexfile", 0);
    if (Fd < 0)
        std::abort();
    return Fd;
}

void Require(bool Condition) {
    if (!Condition)
        std::abort();
}

// The image must hold strictly ascending, 256-aligned blocks whatever the file was.
void CheckImage(const TIntelHexFile& Image) {
    const IntelRecord* Previous = nullptr;
    for (const IntelRecord* Block = Image.Records.GetFirst(); Block != nullptr;
         Block = Block->GetNext()) {
        Require((Block->Address & 0xFF) == 0);
        Require(Previous == nullptr || Previous->Address < Block->Address);
        Require(Block->Prev == (Previous != nullptr ? Previous : &Image.Records));
        Previous = Block;
    }
    Require(Image.Records.Prev == (Previous != nullptr ? Previous : &Image.Records));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const int Fd = InputFile();
    Require(ftruncate(Fd, 0) == 0);
    Require(pwrite(Fd, Data, Size, 0) == static_cast<ssize_t>(Size));
    const std::string Path = "/proc/self/fd/" + std::to_string(Fd);

    TIntelHexFile Image;
    try {
        Require(Image.LoadFromFile(Path) == 0);
    } catch (const TIntelHexFileError& Error) {
        Require(Error.Code == ErrorFile);
        Require(Error.Message == "Can't open file " + Path);
        Require(Error.Line > 0 && !Error.Reason.empty());
    }
    CheckImage(Image);
    return 0;
}

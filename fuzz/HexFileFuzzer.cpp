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
    static const int fd = memfd_create("fuzz-hexfile", 0);
    if (fd < 0)
        std::abort();
    return fd;
}

void Require(bool Condition) {
    if (!Condition)
        std::abort();
}

// The image must hold strictly ascending, 256-aligned blocks whatever the file was.
void CheckImage(const TIntelHexFile& Image) {
    const IntelRecord* previous = nullptr;
    for (const IntelRecord* block = Image.Records.GetFirst(); block != nullptr;
         block = block->GetNext()) {
        Require((block->Address & 0xFF) == 0);
        Require(previous == nullptr || previous->Address < block->Address);
        Require(block->Prev == (previous != nullptr ? previous : &Image.Records));
        previous = block;
    }
    Require(Image.Records.Prev == (previous != nullptr ? previous : &Image.Records));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const int fd = InputFile();
    Require(ftruncate(fd, 0) == 0);
    Require(pwrite(fd, Data, Size, 0) == static_cast<ssize_t>(Size));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    TIntelHexFile image;
    try {
        Require(image.LoadFromFile(path) == 0);
    } catch (const TIntelHexFileError& error) {
        Require(error.Code == ErrorFile);
        Require(error.Message == "Can't open file " + path);
        Require(error.Line > 0 && !error.Reason.empty());
    }
    CheckImage(image);
    return 0;
}

// The fuzz targets' main() where libFuzzer is not linked: runs LLVMFuzzerTestOneInput once for
// every file named on the command line and every file under a folder named, as libFuzzer's own
// driver does when it replays a corpus. A finding aborts the process; the input it came from is
// the last one named on stderr.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

// Adds Argument, a file, or the files under it, a folder, in name order; false when it is
// neither.
bool CollectInputs(const std::filesystem::path& Argument,
                   std::vector<std::filesystem::path>& Inputs) {
    std::error_code Error;
    if (std::filesystem::is_regular_file(Argument, Error)) {
        Inputs.push_back(Argument);
        return true;
    }
    if (!std::filesystem::is_directory(Argument, Error))
        return false;
    std::vector<std::filesystem::path> Found;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Argument, Error))
        if (Entry.is_regular_file())
            Found.push_back(Entry.path());
    std::sort(Found.begin(), Found.end());
    Inputs.insert(Inputs.end(), Found.begin(), Found.end());
    return !Error;
}

// Runs the target on the file's bytes, held in memory of exactly their size, as libFuzzer holds
// them, so that AddressSanitizer catches a read past the input's end. False when the file does
// not read.
bool Replay(const std::filesystem::path& Input) {
    std::ifstream File(Input, std::ios::binary | std::ios::ate);
    if (!File)
        return false;
    const std::streamoff End = File.tellg();
    if (End < 0)
        return false;
    const auto Size = static_cast<std::size_t>(End);
    const auto Data = std::make_unique<std::uint8_t[]>(Size);
    File.seekg(0);
    if (!File.read(reinterpret_cast<char*>(Data.get()), static_cast<std::streamsize>(Size)))
        return false;
    LLVMFuzzerTestOneInput(Data.get(), Size);
    return true;
}

} // namespace

int main(int ArgumentCount, char** Arguments) {
    if (ArgumentCount < 2) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", Arguments[0]);
        return 2;
    }
    std::vector<std::filesystem::path> Inputs;
    for (int I = 1; I < ArgumentCount; ++I) {
        if (!CollectInputs(Arguments[I], Inputs)) {
            std::fprintf(stderr, "%s: no such file or folder\n", Arguments[I]);
            return 1;
        }
    }
    if (Inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const std::filesystem::path& Input : Inputs) {
        std::fprintf(stderr, "Running: %s\n", Input.c_str());
        if (!Replay(Input)) {
            std::fprintf(stderr, "%s: cannot be read\n", Input.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "Replayed %zu inputs\n", Inputs.size());
    return 0;
}

/*
 * Makes a uniquely named folder under the system temporary directory and removes it recursively
 * when the object is destroyed. Write, Entries and Path work on that one folder. ReadWholeFile and
 * SplitLines are free helpers for reading what tests produce.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "pyxalis-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    if (!mkdtemp(Pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    RootPath = Pattern;
}

TempFolder::~TempFolder() {
    // Errors are swallowed so that destruction never throws.
    std::error_code Ignored;
    std::filesystem::remove_all(RootPath, Ignored);
}

std::string TempFolder::Write(const std::string& Name, const std::string& Text) const {
    const std::filesystem::path FilePath = Path(Name);
    // Throws when a folder cannot be made; for a name without folders it only finds that RootPath
    // exists.
    std::filesystem::create_directories(FilePath.parent_path());
    std::ofstream Out(FilePath, std::ios::binary);
    Out << Text;
    // flush also fails when opening failed, so an unwritable path is reported here.
    if (!Out.flush())
        throw std::runtime_error("cannot write " + FilePath.string());
    return FilePath.string();
}

std::vector<std::string> TempFolder::Entries() const {
    std::vector<std::string> Names;
    // Direct entries only, in the order the system lists them.
    for (const auto& Entry : std::filesystem::directory_iterator(RootPath))
        Names.push_back(Entry.path().filename().string());
    return Names;
}

std::string ReadWholeFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    // For a file that cannot be opened nothing is inserted, and the result is empty.
    Text << In.rdbuf();
    return Text.str();
}

std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    // Empty text gives no lines; "a\n\nb" gives "a", "" and "b".
    while (Start < Text.size()) {
        const std::size_t End = Text.find('\n', Start);
        if (End == std::string::npos) {
            Lines.push_back(Text.substr(Start));
            break;
        }
        Lines.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
    return Lines;
}

#pragma once

#include <string>
#include <vector>

// A fresh temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Root() const { return RootPath; }
    std::string Path(const std::string& Name) const { return RootPath + "/" + Name; }

    // Writes Text into the file Name (folders on the way are created); returns its path.
    std::string Write(const std::string& Name, const std::string& Text) const;

    // The names of the entries in the folder, for checking that nothing was created.
    std::vector<std::string> Entries() const;

private:
    std::string RootPath;
};

// The whole contents of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& Path);

// Text cut at line feeds; a final line feed ends the last line rather than starting an empty one.
std::vector<std::string> SplitLines(const std::string& Text);

#pragma once

#include <cstdio>

// Reads an Intel HEX file as text, line by line: carriage returns are dropped wherever they
// stand, a Ctrl-Z byte ends the file, a line feed ends a line, and a last line without a line
// feed is a line like any other. Reads in large chunks; nothing is allocated per line.
class HexLineReader {
public:
    static constexpr int MaxLine = 254;

    enum class Result { Line, TooLong, EndOfFile };

    explicit HexLineReader(std::FILE* File) : File(File) {}

    // On Line, the line is in Text (zero-terminated) with Length characters. TooLong means the
    // line held more than MaxLine characters; EndOfFile that the file ended before a character
    // of a new line was read.
    Result Next();

    char Text[MaxLine + 2];
    int Length = 0;
    // The errno of a failed read, 0 if the file was read to its end. A failed read ends the
    // file like its real end, so EndOfFile must be told apart by this.
    int ReadError = 0;

private:
    bool Fill();

    std::FILE* File;
    char Buffer[1 << 16];
    std::size_t Pos = 0;
    std::size_t End = 0;
    bool Ended = false;
};

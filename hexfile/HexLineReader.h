#pragma once

#include <cstddef>
#include <cstdio>

// Reads an Intel HEX file as text, line by line: carriage returns are dropped wherever they
// stand, a Ctrl-Z byte ends the file, a line feed ends a line, and a last line without a line
// feed is a line like any other. Reads in large chunks; nothing is allocated per line.
class HexLineReader {
public:
    static constexpr int MaxLine = 254;

    enum class Result { Line, TooLong, EndOfFile };

    explicit HexLineReader(std::FILE* File) : File(File) {}

    // On Line, the line is at Line with Length characters. TooLong means the line held more
    // than MaxLine characters; the rest of it is not read. EndOfFile that the file ended before
    // a character of a new line was read.
    //
    // For speed, a line that lies whole in the buffer comes straight from there, Raw: not
    // zero-terminated, and with any carriage return or Ctrl-Z inside it still in place. Such a
    // line is exact if it holds neither; otherwise Reread gives the line as text mode reads it.
    Result Next();

    // Reads the line that Next returned Raw again, character by character, into Text.
    Result Reread();

    const char* Line = Text;
    int Length = 0;
    bool Raw = false;
    // The errno of a failed read, 0 if the file was read to its end. A failed read ends the
    // file like its real end, so EndOfFile must be told apart by this.
    int ReadError = 0;

private:
    bool Fill();
    Result ReadText();

    std::FILE* File;
    char Text[MaxLine + 2];
    char Buffer[1 << 16];
    std::size_t Pos = 0;
    std::size_t End = 0;
    std::size_t LineStart = 0;
    bool Ended = false;
};

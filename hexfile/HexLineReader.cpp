#include "hexfile/HexLineReader.h"

#include <cerrno>
#include <cstring>

bool HexLineReader::Fill() {
    if (Ended)
        return false;
    errno = 0;
    End = std::fread(Buffer, 1, sizeof Buffer, File);
    Pos = 0;
    if (End == 0) {
        Ended = true;
        if (std::ferror(File))
            ReadError = errno != 0 ? errno : EIO;
    }
    return End != 0;
}

HexLineReader::Result HexLineReader::Next() {
    // The usual line lies whole in the buffer: hand it out where it is, without its line feed
    // and a carriage return before that. Anything else goes character by character.
    if (Pos < End) {
        const char* Start = Buffer + Pos;
        const auto* LineFeed = static_cast<const char*>(std::memchr(Start, '\n', End - Pos));
        if (LineFeed != nullptr) {
            auto LineLength = static_cast<std::size_t>(LineFeed - Start);
            if (LineLength > 0 && LineFeed[-1] == '\r')
                --LineLength;
            if (LineLength <= MaxLine) {
                LineStart = Pos;
                Line = Start;
                Length = static_cast<int>(LineLength);
                Raw = true;
                Pos = static_cast<std::size_t>(LineFeed - Buffer) + 1;
                return Result::Line;
            }
        }
    }
    return ReadText();
}

HexLineReader::Result HexLineReader::Reread() {
    Pos = LineStart;
    return ReadText();
}

HexLineReader::Result HexLineReader::ReadText() {
    Line = Text;
    Length = 0;
    Raw = false;
    bool Any = false;
    for (;;) {
        if (Pos == End && !Fill())
            break;
        const char C = Buffer[Pos++];
        if (C == '\r')
            continue;
        if (C == '\x1A') {
            // Ctrl-Z ends the file: nothing after it is read.
            Ended = true;
            Pos = End;
            break;
        }
        Any = true;
        if (C == '\n')
            break;
        // A line too long is refused whatever follows in it, so reading stops here: a file of
        // one endless line costs neither time nor a counter that could overflow.
        if (Length == MaxLine)
            return Result::TooLong;
        Text[Length++] = C;
    }
    if (!Any)
        return Result::EndOfFile;
    Text[Length] = '\0';
    return Result::Line;
}

#include "HexLineReader.h"

#include <cerrno>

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
    Length = 0;
    bool any = false;
    for (;;) {
        if (Pos == End && !Fill())
            break;
        const char c = Buffer[Pos++];
        if (c == '\r')
            continue;
        if (c == '\x1A') {
            // Ctrl-Z ends the file: nothing after it is read.
            Ended = true;
            Pos = End;
            break;
        }
        any = true;
        if (c == '\n')
            break;
        if (Length <= MaxLine)
            Text[Length] = c;
        ++Length;
    }
    if (!any)
        return Result::EndOfFile;
    if (Length > MaxLine)
        return Result::TooLong;
    Text[Length] = '\0';
    return Result::Line;
}

/*
 * Writes timestamped log lines. Note, Detail and Trace each decide whether a line appears, and all
 * of them pass it to Line, which stamps it with the milliseconds since construction and flushes at
 * once. Hex2 and Hex6 format bytes and addresses for these lines.
 */
#include "panelsim/SimLog.h"

SimLog::SimLog(bool Verbose, bool Trace, std::FILE* Out)
    : VerboseOn(Verbose), TraceOn(Trace), Out(Out), Start(SimClock::now()) {}

void SimLog::Note(const std::string& Text) const {
    Line(SimClock::now(), Text);
}

void SimLog::Detail(const std::string& Text) const {
    if (VerboseOn)
        Line(SimClock::now(), Text);
}

void SimLog::Trace(const char* Direction, const std::uint8_t* Bytes, std::size_t Count,
                   SimTime At) const {
    if (!TraceOn || Count == 0)
        return;
    std::string Text = Direction;
    for (std::size_t I = 0; I < Count; ++I)
        Text += ' ' + Hex2(Bytes[I]);
    Line(At, Text);
}

void SimLog::Line(SimTime At, const std::string& Text) const {
    // Trace passes its own time At, so a trace line shows when the bytes moved, not when the line
    // was written. For example, 1.5 ms after the start prints as "     1.500".
    const double Ms = std::chrono::duration<double, std::milli>(At - Start).count();
    std::fprintf(Out, "%10.3f %s\n", Ms, Text.c_str());
    std::fflush(Out);
}

std::string Hex2(std::uint8_t Byte) {
    static const char Digits[] = "0123456789ABCDEF";
    // The high nibble selects the first digit: 0x3A gives "3A".
    return {Digits[Byte >> 4], Digits[Byte & 0x0F]};
}

std::string Hex6(std::uint32_t Address) {
    // Only the low 24 bits are shown, so 0x012345 gives "0x012345" and any higher bits are
    // dropped.
    return "0x" + Hex2(static_cast<std::uint8_t>(Address >> 16)) +
           Hex2(static_cast<std::uint8_t>(Address >> 8)) + Hex2(static_cast<std::uint8_t>(Address));
}

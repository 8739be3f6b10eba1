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
    std::string text = Direction;
    for (std::size_t i = 0; i < Count; ++i)
        text += ' ' + Hex2(Bytes[i]);
    Line(At, text);
}

void SimLog::Line(SimTime At, const std::string& Text) const {
    const double ms = std::chrono::duration<double, std::milli>(At - Start).count();
    std::fprintf(Out, "%10.3f %s\n", ms, Text.c_str());
    std::fflush(Out);
}

std::string Hex2(std::uint8_t Byte) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[Byte >> 4], digits[Byte & 0x0F]};
}

std::string Hex6(std::uint32_t Address) {
    return "0x" + Hex2(static_cast<std::uint8_t>(Address >> 16)) +
           Hex2(static_cast<std::uint8_t>(Address >> 8)) + Hex2(static_cast<std::uint8_t>(Address));
}

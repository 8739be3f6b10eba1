#pragma once

#include <cstdint>
#include <string>
#include <utility>

// The one error value of a download. Thrown by value, caught as const reference.
//
// Code and Message are what the download shows. Line and Reason say, for a rejected firmware
// file, which line was refused and why in plain words; the download itself never shows them,
// but diagnostics (`pyxalis-flash check`) do. Line is 0 when no line applies.
struct TIntelHexFileError {
    TIntelHexFileError(std::int32_t Code, std::string Message, int Line = 0,
                       std::string Reason = {})
        : Code(Code), Message(std::move(Message)), Line(Line), Reason(std::move(Reason)) {}

    std::int32_t Code;
    std::string Message;
    int Line;
    std::string Reason;
};

// Codes used by more than one layer.
enum : std::int32_t {
    ErrorCancelled = 0,
    ErrorReceiveTimeout = 6,
    ErrorFile = 11,
};

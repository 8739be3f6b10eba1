#pragma once

// Converts the hexadecimal field at Text exactly as sscanf with "%2x" (Width 2) or "%4x"
// (Width 4) would: leading white space skipped, an optional sign and "0x" prefix, at most Width
// characters, digits of either case. Returns false when sscanf would convert nothing. Text must
// be zero-terminated somewhere after the field.
//
// Plain hex digits, the case of every well-formed record, take a fast path; anything else is
// handed to sscanf itself so that odd fields get exactly its answer.
bool ScanHexField(const char* Text, int Width, unsigned& Value);

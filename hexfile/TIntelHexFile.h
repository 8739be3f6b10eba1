#pragma once

#include "hexfile/IntelRecord.h"
#include "hexfile/THexProgressEvent.h"
#include "hexfile/TIntelHexFileError.h"

#include <cstdint>
#include <string>

// A firmware image read from an Intel HEX file: a sparse list of 256-byte blocks in which every
// byte the file does not supply reads as 0xFF.
class TIntelHexFile {
public:
    THexProgressEvent OnProgress;
    IntelRecordHead Records;

    // Reads FileName into the image. Returns 0; throws TIntelHexFileError (code 11, "Can't open
    // file " and the name) for a file that cannot be read or is malformed, or the cancel error
    // from the progress report that precedes the read.
    int LoadFromFile(const std::string& FileName);

    // Calls OnProgress, if set; throws the cancel error when the handler clears Continue.
    void ReportProgress(const std::string& Text, int Position);

    // Copies Count bytes into the image at Address; a run may span blocks.
    void StoreData(std::uint32_t Address, int Count, const std::uint8_t* Bytes);
};

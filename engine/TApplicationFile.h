#pragma once

#include "engine/DownloadSettings.h"
#include "engine/TStageFile.h"

class CSerial;

// The user's application image. Its stage writes every block in a write-block frame, verifies
// every block by its CRC, and resets the panel when the "Reset" setting is on.
class TApplicationFile : public TStageFile {
public:
    // Returns 0 when every exchange was accepted. Throws TIntelHexFileError with the result code
    // of the first exchange that was not, and its message.
    int Transmit(CSerial& Link, const DownloadSettings& Settings);
};

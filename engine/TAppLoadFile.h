#pragma once

#include "engine/TStageFile.h"

class CSerial;

// The application-loader image ("appload.h86"). Its stage sends the six blocks at 0xF600 to
// 0xF9FF and 0xFC00 to 0xFDFF and waits while the panel erases its flash.
class TAppLoadFile : public TStageFile {
public:
    // Returns 0; the panel's answers after the loader are only waited for. Throws
    // TIntelHexFileError code 6 when the device is lost.
    int Transmit(CSerial& Link);
};

#pragma once

#include "engine/TStageFile.h"

class CSerial;

// The preloader image ("preload.h86"). Its stage wakes the panel from its boot state and sends
// the 32 bytes at 0xFA40 to 0xFA5F.
class TPreLoadFile : public TStageFile {
public:
    // Returns 0; throws TIntelHexFileError code 6 when the panel does not answer the wake-up or
    // the device is lost.
    int Transmit(CSerial& Link);
};

// CSerial's member functions for the fuzz build, in place of link/CSerial.cpp: the download
// engine runs unchanged against a scripted panel on a virtual clock. Only what the engine calls
// is here.
#include "fuzz/LinkStandIn.h"

#include "fuzz/PanelScript.h"
#include "link/CSerial.h"

#include <QSerialPort>

namespace {

PanelScript* Panel = nullptr;

} // namespace

void UsePanelScript(PanelScript* Script) {
    Panel = Script;
}

CSerial::CSerial(int PortNumber, unsigned BaudRate, unsigned BaudRateUSB, unsigned, unsigned,
                 bool DetectUSB)
    : PortNumber(PortNumber), BaudRate(BaudRate), BaudRateUSB(BaudRateUSB), DetectUSB(DetectUSB) {}

CSerial::~CSerial() = default;

bool CSerial::PurgeRx() {
    Panel->PurgeRx();
    return true;
}

bool CSerial::PurgeTx() {
    // Written bytes are on the line at once; there is nothing waiting to discard.
    return true;
}

int CSerial::Write(const void* Data, int Count) {
    Panel->Write(static_cast<const std::uint8_t*>(Data), Count, LineRate());
    return Count;
}

bool CSerial::WaitUntilSent(unsigned) {
    Panel->WaitUntilSent();
    return true;
}

int CSerial::Read(void* Buffer, int Count, unsigned TimeoutMs) {
    return Panel->Read(static_cast<std::uint8_t*>(Buffer), Count, TimeoutMs);
}

bool CSerial::IsUsbOpen() const {
    return false;
}

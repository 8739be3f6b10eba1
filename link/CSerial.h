#pragma once

#include "link/ComPortPath.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QDeadlineTimer;
class QEventLoop;
class QSerialPort;

// The one connection to the panel: a serial COM port or an FTDI USB-serial device, both reached
// as serial ports through QSerialPort. Every Open decides afresh which of the two to use, and
// every later operation goes to the one it chose.
//
// Everything runs on the thread that owns the QCoreApplication. Read waits in a local event
// loop, so any event handler of the program may run during a Read; such a handler must not
// close, open or destroy the link.
class CSerial {
public:
    // CheckUSB results.
    enum : int {
        UsbDeviceFound = 0,
        UsbSeveralDevices = 1,
        UsbNoDevice = 2,
        UsbDetectionOff = 3,
    };

    // Sees every byte the link hands to the device (Sent) and every byte it reads, with the time:
    // for sent bytes the moment before they were handed over, for read bytes the moment they
    // were taken. A stall of the program around the hand-over can so only make an answer seem
    // later than it came, never sooner.
    using TrafficTap = std::function<void(bool Sent, const std::uint8_t* Data, int Count,
                                          std::chrono::steady_clock::time_point At)>;

    // Touches no device. The queue sizes are what the Windows driver was asked for; a POSIX
    // terminal has queues of fixed size, so they are taken and not used.
    CSerial(int PortNumber, unsigned BaudRate, unsigned BaudRateUSB, unsigned InQueueSize,
            unsigned OutQueueSize, bool DetectUSB);
    virtual ~CSerial();

    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;

    // Names the COM-side device directly (a device path, or COMn on Windows), overriding what
    // PortNumber maps to; an empty path restores the mapping. Takes effect at the next Open.
    void SetComDevice(const QString& Path);

    // Where the devices the user set for COM ports come from (see ComPortPath). Asked at every
    // Open that takes the COM port by its number, so a change shows at the next Open. Without
    // one, every number names its default device.
    using ComPortDevicesReader = std::function<ComPortDevices()>;
    void SetComPortDevices(ComPortDevicesReader Reader);

    void SetTap(TrafficTap Tap);

    // Opens and configures the device: FTDI device 0 at BaudRateUSB when USB detection is on
    // and one is connected, otherwise the COM port at BaudRate. An open link is closed first.
    // Throws CSerialError: "Unable to open Com port" when the device does not open, the
    // configuration warning when a step fails; in both cases nothing stays open.
    void Open();

    // Purges what was received and releases the device. Does nothing on a closed link. Forgets
    // a lost device.
    void Close();

    // The open device vanished: a USB adapter was pulled out, or the terminal's other end went
    // away (the line hung up). The link has released it; Write, Read and WaitUntilSent then
    // return at once without waiting for it. Stays set until Close or Open.
    bool DeviceLost() const { return !Loss.empty(); }
    // Why the device counts as lost, e.g. "the device was disconnected (/dev/ttyUSB0 hung up)";
    // empty while it is not.
    const std::string& LossReason() const { return Loss; }

    // Discard what was received / what is still waiting to be sent. False on a closed link.
    bool PurgeRx();
    bool PurgeTx();

    // Hands the bytes to the device in order, without waiting for them to leave. Returns the
    // count taken, 0 on a closed link or a lost device. Never throws.
    int Write(const void* Data, int Count);

    // Waits until every byte written so far has left the PC, dispatching the thread's events
    // meanwhile as Read does: until the device reports its output drained and the bytes' line
    // time at the link's rate has passed (ten bits a byte, each byte after the one before, from
    // the moment it was handed over). Both are needed: a pseudo-terminal, or a USB adapter with
    // a buffer of its own, reports drained before the last stop bit has left. Gives up when the
    // device still holds bytes GraceMs after their line time. Bytes that arrive meanwhile are
    // kept for Read. True when everything left; false on a closed link, a lost device, or when
    // it gave up. Never throws.
    bool WaitUntilSent(unsigned GraceMs);

    // Returns at once with up to Count bytes that have arrived. 0 on a closed link. Never
    // throws.
    int ReadAvailable(void* Buffer, int Count);

    // Waits up to TimeoutMs for Count bytes, dispatching the thread's events meanwhile, and
    // returns how many came: fewer (possibly 0) when the time ran out or the device was lost,
    // which ends the wait at once. Null buffer: 0 at once. A time-out of 0 reads once without
    // waiting. Never throws.
    int Read(void* Buffer, int Count, unsigned TimeoutMs);

    // UsbDeviceFound, UsbSeveralDevices, UsbNoDevice, or UsbDetectionOff without looking.
    int CheckUSB() const;

    bool IsOpen() const;
    // The link is open on the USB device.
    bool IsUsbOpen() const;
    // The last Open chose the USB device.
    bool UsingUSB() const { return UsbChosen; }
    // The line rate of the device the last Open chose (BaudRateUSB or BaudRate), bits per
    // second.
    unsigned LineRate() const { return UsbChosen ? BaudRateUSB : BaudRate; }
    // The device the last Open chose (whether or not it opened); empty before the first Open.
    QString DevicePath() const { return Device; }

private:
    void OpenHandle();
    void Configure();
    bool ApplyLineSettings();
    [[noreturn]] void RaiseError(const char* Step, const QString& SystemText);
    // Runs the thread's events until Deadline, until the device is lost, or until the port has
    // news if StopOnData.
    void DispatchEventsUntil(const QDeadlineTimer& Deadline, bool StopOnData);
    // Takes the port's error report: one that shows the device gone marks it lost.
    void PortFailed(int Error);
    // Detail: the device and what became of it, e.g. "/dev/ttyUSB0 hung up".
    void NoteLoss(const QString& Detail);
    // Releases a device that is gone (looking at the line first); true when the device is lost.
    bool ReleaseIfLost();

    int PortNumber;
    unsigned BaudRate;
    unsigned BaudRateUSB;
    bool DetectUSB;
    bool UsbChosen = false;
    QString ComDevice;
    ComPortDevicesReader ComPortDevicesSource;
    QString Device;
    TrafficTap Tap;
    std::unique_ptr<QSerialPort> Port;
    // When the last byte written will have left at the line rate. Writes queue behind each
    // other, so a write made while earlier bytes are still going out ends this much later.
    std::chrono::steady_clock::time_point LineFreeAt{};
    std::string Loss;
    // The local event loop a wait runs in, so that a lost device ends it at once.
    QEventLoop* Waiting = nullptr;
};

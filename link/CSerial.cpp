#include "link/CSerial.h"

#include "link/CSerialError.h"
#include "link/ComPortPath.h"
#include "link/LineControl.h"
#include "link/LineTime.h"
#include "link/OpenFailureHint.h"
#include "link/UsbDevices.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

namespace {

// How soon WaitUntilSent looks again at a device that still holds bytes past their line time:
// often enough not to add to the wait, seldom enough not to keep the processor busy.
constexpr std::chrono::milliseconds DrainRecheck{2};

constexpr char OpenFailure[] = "Unable to open Com port";
constexpr char ConfigurationFailure[] =
    "WARNING:  %s Failed with the following error: \n%s\nPort: %d\n";

// A device without modem-control lines (a pseudo-terminal, some adapters) refuses DTR and RTS
// with ENOTTY or EINVAL, which Qt reports as UnsupportedOperationError. The line works without
// them, so that is no configuration failure.
bool RaiseModemLine(QSerialPort& Port, bool (QSerialPort::*Set)(bool)) {
    return (Port.*Set)(true) || Port.error() == QSerialPort::UnsupportedOperationError;
}

} // namespace

CSerial::CSerial(int PortNumber, unsigned BaudRate, unsigned BaudRateUSB, unsigned, unsigned,
                 bool DetectUSB)
    : PortNumber(PortNumber), BaudRate(BaudRate), BaudRateUSB(BaudRateUSB), DetectUSB(DetectUSB) {}

CSerial::~CSerial() {
    Close();
}

void CSerial::SetComDevice(const QString& Path) {
    ComDevice = Path;
}

void CSerial::SetComPortDevices(ComPortDevicesReader Reader) {
    ComPortDevicesSource = std::move(Reader);
}

void CSerial::SetTap(TrafficTap NewTap) {
    Tap = std::move(NewTap);
}

void CSerial::Open() {
    // Opening again must not lose the handle that is open: it is released first.
    Close();
    OpenHandle();
    Configure();
    PurgeRx();
    PurgeTx();
}

void CSerial::OpenHandle() {
    UsbChosen = false;
    if (DetectUSB) {
        const QList<QSerialPortInfo> Devices = ListFtdiDevices();
        if (!Devices.isEmpty()) {
            // No fall-back to the COM port when the USB device then fails to open.
            UsbChosen = true;
            Device = Devices.first().systemLocation();
        }
    }
    if (!UsbChosen && !ComDevice.isEmpty())
        Device = ComDevice;
    else if (!UsbChosen)
        Device = ComPortPath(PortNumber,
                             ComPortDevicesSource ? ComPortDevicesSource() : ComPortDevices{});

    if (Device.isEmpty())
        throw CSerialError(OpenFailure,
                           QStringLiteral("COM%1 names no device").arg(PortNumber).toStdString());
    auto NewPort = std::make_unique<QSerialPort>();
    NewPort->setPortName(Device);
    QObject::connect(NewPort.get(), &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError Error) { PortFailed(Error); });
    if (!NewPort->open(QIODevice::ReadWrite)) {
        const QString Reason = NewPort->errorString();
        throw CSerialError(OpenFailure, Reason.toStdString(),
                           OpenFailureHint(NewPort->error(), Reason, Device));
    }
    Port = std::move(NewPort);
}

// The configuration steps keep the names of their Windows counterparts, which are the names the
// user sees when one fails. On a POSIX terminal they are:
//   queue set-up        nothing: the kernel's tty queues have fixed sizes.
//   SetCommMask()       nothing: there is no event mask; only the descriptor's readiness is
//                       ever waited for, never a line event.
//   GetCommState()      tcgetattr, which also proves the device is a terminal.
//   SetCommTimeouts()   reads return at once with what has arrived: O_NONBLOCK on the
//                       descriptor, VMIN = VTIME = 0. Writes never block (QSerialPort buffers
//                       them), so there is no write time-out to set.
//   SetCommState()      speed, 8 data bits, no parity, one stop bit, no flow control, then DTR
//                       and RTS on, through QSerialPort.
// The system text is strerror's (through qt_error_string) or QSerialPort's errorString.
void CSerial::Configure() {
    if (const int Error = ReadLineSettings(Port->handle()))
        RaiseError("GetCommState()", qt_error_string(Error));
    if (const int Error = MakeReadsReturnAtOnce(Port->handle()))
        RaiseError("SetCommTimeouts()", qt_error_string(Error));
    if (!ApplyLineSettings())
        RaiseError("SetCommState()", Port->errorString());
    RequestLowLatency(Port->handle());
}

bool CSerial::ApplyLineSettings() {
    const auto Rate = static_cast<qint32>(LineRate());
    return Port->setBaudRate(Rate) && Port->setDataBits(QSerialPort::Data8) &&
           Port->setParity(QSerialPort::NoParity) && Port->setStopBits(QSerialPort::OneStop) &&
           Port->setFlowControl(QSerialPort::NoFlowControl) &&
           RaiseModemLine(*Port, &QSerialPort::setDataTerminalReady) &&
           RaiseModemLine(*Port, &QSerialPort::setRequestToSend);
}

void CSerial::RaiseError(const char* Step, const QString& SystemText) {
    const QString Message =
        QString::asprintf(ConfigurationFailure, Step, SystemText.toUtf8().constData(), PortNumber);
    // Released at once, so that the next Open can take the device again.
    Close();
    throw CSerialError(Message.toStdString(), SystemText.toStdString());
}

void CSerial::Close() {
    if (Port && Port->isOpen()) {
        // Hand over what the kernel still takes; a write must not depend on a later Read.
        Port->flush();
        Port->clear(QSerialPort::Input);
        Port->close();
    }
    Port.reset();
    LineFreeAt = {};
    Loss.clear();
}

void CSerial::PortFailed(int Error) {
    // A hung-up terminal reads as end of file, which Qt reports as a read error, again and again
    // for as long as an event loop runs. Qt's resource error is no proof on its own: it also
    // stands for a full output queue.
    if (Error == QSerialPort::NoError || Error == QSerialPort::TimeoutError || !Port)
        return;
    if (LineHungUp(Port->handle()))
        NoteLoss(Device + QStringLiteral(" hung up"));
#ifndef Q_OS_UNIX
    // Where the line cannot be asked, Qt's word that the device is gone is all there is.
    else if (Error == QSerialPort::ResourceError)
        NoteLoss(Device + QStringLiteral(": ") + Port->errorString());
#endif
}

void CSerial::NoteLoss(const QString& Detail) {
    if (Loss.empty())
        Loss = "the device was disconnected (" + Detail.toStdString() + ")";
    if (Waiting)
        Waiting->quit();
}

// The port is released here rather than where the loss is noticed: that is inside the port's own
// signal, which must not destroy it.
bool CSerial::ReleaseIfLost() {
    if (Port && Loss.empty() && LineHungUp(Port->handle()))
        NoteLoss(Device + QStringLiteral(" hung up"));
    if (Loss.empty())
        return false;
    Port.reset();
    LineFreeAt = {};
    return true;
}

bool CSerial::PurgeRx() {
    return IsOpen() && Port->clear(QSerialPort::Input);
}

bool CSerial::PurgeTx() {
    if (!IsOpen())
        return false;
    // What was still waiting will never go out.
    LineFreeAt = std::min(LineFreeAt, std::chrono::steady_clock::now());
    return Port->clear(QSerialPort::Output);
}

int CSerial::Write(const void* Data, int Count) {
    if (ReleaseIfLost() || !IsOpen() || Data == nullptr || Count <= 0)
        return 0;
    const auto HandedAt = std::chrono::steady_clock::now();
    const qint64 Taken = Port->write(static_cast<const char*>(Data), Count);
    if (Taken <= 0)
        return 0;
    // QSerialPort::flush writes what the kernel takes now without blocking; the rest goes out,
    // in order, from the event loop that the next Read runs.
    Port->flush();
    if (ReleaseIfLost())
        return 0;
    LineFreeAt =
        std::max(LineFreeAt, std::chrono::steady_clock::now()) + Taken * LineByteTime(LineRate());
    if (Tap)
        Tap(true, static_cast<const std::uint8_t*>(Data), static_cast<int>(Taken), HandedAt);
    return static_cast<int>(Taken);
}

int CSerial::ReadAvailable(void* Buffer, int Count) {
    if (!IsOpen() || Buffer == nullptr || Count <= 0)
        return 0;
    // QSerialPort moves bytes from the kernel into its buffer only when the event loop runs;
    // bytes that arrived since must be fetched here.
    if (Port->bytesAvailable() < Count && Loss.empty() && KernelHoldsBytes(Port->handle()))
        Port->waitForReadyRead(0);
    const qint64 Got = Port->read(static_cast<char*>(Buffer), Count);
    if (Got <= 0)
        return 0;
    if (Tap)
        Tap(false, static_cast<const std::uint8_t*>(Buffer), static_cast<int>(Got),
            std::chrono::steady_clock::now());
    return static_cast<int>(Got);
}

int CSerial::Read(void* Buffer, int Count, unsigned TimeoutMs) {
    if (Buffer == nullptr)
        return 0;
    const QDeadlineTimer Deadline(std::chrono::milliseconds(TimeoutMs), Qt::PreciseTimer);
    auto* Bytes = static_cast<char*>(Buffer);
    int Total = ReadAvailable(Bytes, Count);
    // What arrived before a device was lost is still taken; nothing comes after.
    while (Total < Count && !Deadline.hasExpired() && !ReleaseIfLost()) {
        DispatchEventsUntil(Deadline, true);
        Total += ReadAvailable(Bytes + Total, Count - Total);
    }
    return Total;
}

// No tcdrain: it would block the thread, and with it the windows and Cancel, for as long as
// the line needs (1.6 s for the application loader at 9600 bit/s), and on a pseudo-terminal or
// a USB adapter it returns before the bytes have really left anyway. Instead the wait sleeps in
// the event loop until the line time ends, and looks at the device's queues only then.
bool CSerial::WaitUntilSent(unsigned GraceMs) {
    using Clock = std::chrono::steady_clock;
    if (!IsOpen())
        return false;
    const Clock::time_point GiveUpAt =
        std::max(Clock::now(), LineFreeAt) + std::chrono::milliseconds(GraceMs);
    for (;;) {
        if (ReleaseIfLost())
            return false;
        const Clock::time_point Now = Clock::now();
        // QSerialPort's own buffer (what the kernel did not take yet) and the driver's queue.
        const qint64 Held = Port->bytesToWrite() + OutputQueueBytes(Port->handle());
        if (Held == 0 && Now >= LineFreeAt)
            return true;
        if (Now >= GiveUpAt)
            return false;
        Clock::time_point Next = std::max(LineFreeAt, Now);
        if (Held > 0) {
            const Clock::duration Rest = Held * LineByteTime(LineRate());
            Next = std::max(Next, Now + std::max<Clock::duration>(Rest, DrainRecheck));
        }
        DispatchEventsUntil(QDeadlineTimer(std::min(Next, GiveUpAt), Qt::PreciseTimer), false);
        if (!IsOpen())
            return false;
    }
}

// Sleeps in a local event loop, so the program's events (repaints, a click on Cancel, and the
// port's own writing of what the kernel did not take at once) are dispatched meanwhile, until
// the deadline comes or, with StopOnData, the port has news.
void CSerial::DispatchEventsUntil(const QDeadlineTimer& Deadline, bool StopOnData) {
    QEventLoop Loop;
    QTimer Timer;
    Timer.setSingleShot(true);
    Timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Timer, &QTimer::timeout, &Loop, &QEventLoop::quit);
    if (Port && StopOnData)
        QObject::connect(Port.get(), &QIODevice::readyRead, &Loop, &QEventLoop::quit);
    // Rounded up, so that the timer never fires before the deadline.
    const qint64 Remaining = (Deadline.remainingTimeNSecs() + 999'999) / 1'000'000;
    Timer.start(static_cast<int>(std::min<qint64>(Remaining, INT_MAX)));
    QEventLoop* const Outer = std::exchange(Waiting, &Loop);
    if (Loss.empty())
        Loop.exec();
    Waiting = Outer;
}

int CSerial::CheckUSB() const {
    if (!DetectUSB)
        return UsbDetectionOff;
    const qsizetype Count = ListFtdiDevices().size();
    if (Count == 0)
        return UsbNoDevice;
    return Count == 1 ? UsbDeviceFound : UsbSeveralDevices;
}

bool CSerial::IsOpen() const {
    return Port && Port->isOpen();
}

bool CSerial::IsUsbOpen() const {
    return UsbChosen && IsOpen();
}

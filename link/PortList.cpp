/*
 * Lists every serial port the system reports, sorted by PortNameLess, with its USB ids and
 * descriptive strings. Ports with vendor id FtdiVendorId are numbered in that same order, which is
 * the order ListFtdiDevices uses. FtdiIndex therefore matches the n of "device n". On Unix each
 * port is also matched with a /dev/serial/by-id link that resolves to its device path.
 */
#include "link/PortList.h"

#include "link/PortNameOrder.h"
#include "link/UsbDevices.h"

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>
#include <algorithm>
#include <climits>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// udev's links that name a USB serial device by vendor, model and serial number; they stay the
// same whichever socket the adapter is in.
const QString ByIdFolder = QStringLiteral("/dev/serial/by-id");

// Where a link in ByIdFolder points, one level resolved: udev writes ../../ttyUSB0. Empty when
// it is no link.
QString LinkTarget(const QString& Name) {
#ifdef Q_OS_UNIX
    const QByteArray Link = QFile::encodeName(ByIdFolder + QLatin1Char('/') + Name);
    char Target[PATH_MAX];
    const ssize_t Length = ::readlink(Link.constData(), Target, sizeof Target);
    // readlink does not terminate the text. A length that fills the whole buffer may be truncated,
    // so it is rejected.
    if (Length <= 0 || static_cast<std::size_t>(Length) >= sizeof Target)
        return {};
    // A relative target is resolved against the folder itself. For example, ../../ttyUSB0 from
    // /dev/serial/by-id becomes /dev/ttyUSB0, which then compares equal to SystemLocation.
    return QDir::cleanPath(
        QDir(ByIdFolder).absoluteFilePath(QFile::decodeName(QByteArray(Target, Length))));
#else
    Q_UNUSED(Name);
    return {};
#endif
}

QString StableAliasOf(const QString& Device, const QStringList& Links) {
    for (const QString& Name : Links)
        if (LinkTarget(Name) == Device)
            return ByIdFolder + QLatin1Char('/') + Name;
    return {};
}

} // namespace

std::vector<SerialPortEntry> ListSerialPorts() {
    QList<QSerialPortInfo> Ports = QSerialPortInfo::availablePorts();
    std::sort(Ports.begin(), Ports.end(), [](const QSerialPortInfo& A, const QSerialPortInfo& B) {
        return PortNameLess(A.portName(), B.portName());
    });
    // Read once and shared by every port. A missing folder gives an empty list, so no port gets an
    // alias.
    const QStringList Links =
        QDir(ByIdFolder)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

    std::vector<SerialPortEntry> List;
    int FtdiCount = 0;
    for (const QSerialPortInfo& Port : Ports) {
        SerialPortEntry Entry;
        Entry.PortName = Port.portName();
        Entry.SystemLocation = Port.systemLocation();
        if (Port.hasVendorIdentifier())
            Entry.VendorId = Port.vendorIdentifier();
        if (Port.hasProductIdentifier())
            Entry.ProductId = Port.productIdentifier();
        Entry.SerialNumber = Port.serialNumber();
        Entry.Manufacturer = Port.manufacturer();
        Entry.Description = Port.description();
        Entry.IsFtdi = IsFtdiDevice(Port);
        // The counter advances only for matching ports. For example, ttyS0, ttyUSB0 (FTDI) and
        // ttyUSB1 (FTDI) get -1, 0 and 1.
        if (Entry.IsFtdi)
            Entry.FtdiIndex = FtdiCount++;
        Entry.StableAlias = StableAliasOf(Entry.SystemLocation, Links);
        List.push_back(Entry);
    }
    return List;
}

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "link/ComPortPath.h"
#include "link/DeviceAccess.h"
#include "link/OpenFailureHint.h"
#include "link/PortList.h"

#include <cstdio>

namespace {

const char* const Usage = "usage: pyxalis-flash ports";

const char* const Help = R"(usage: pyxalis-flash ports

Lists the serial ports: device path, USB vendor:product, serial number and description where
known, and which of them count as FTDI USB-serial adapters (vendor 0403; "device 0" is the one a
download uses). Then the device each COMn names: the [Ports] group of the settings file, else
/dev/ttyS<n-1>. A device this user may not open is marked (no access), and a last line says what
gives access.
)";

std::string Text(const QString& s) {
    return s.toStdString();
}

} // namespace

int PortsCommand(const std::vector<std::string>& Args) {
    const CommandLine line(Args, {});
    if (const auto done = UsageOrHelp(line, Usage, Help))
        return *done;
    if (!line.Positional().empty())
        return UsageError("ports takes no arguments", Usage);

    const auto ports = ListSerialPorts();
    bool anyDenied = false;
    const auto accessNote = [&anyDenied](const QString& Device) {
        const bool denied = AccessDenied(Device);
        anyDenied = anyDenied || denied;
        return denied ? "  (no access)" : "";
    };
    std::printf("Serial ports:\n");
    if (ports.empty())
        std::printf("  none\n");
    for (const SerialPortEntry& port : ports) {
        std::printf("  %s", Text(port.SystemLocation).c_str());
        if (port.VendorId && port.ProductId)
            std::printf("  USB %04x:%04x", *port.VendorId, *port.ProductId);
        if (!port.SerialNumber.isEmpty())
            std::printf("  serial %s", Text(port.SerialNumber).c_str());
        if (port.IsFtdi)
            std::printf("  [FTDI device %d]", port.FtdiIndex);
        std::printf("%s\n", accessNote(port.SystemLocation));
        const QString about = (port.Manufacturer + " " + port.Description).trimmed();
        if (!about.isEmpty())
            std::printf("      %s\n", Text(about).c_str());
        if (!port.StableAlias.isEmpty())
            std::printf("      %s\n", Text(port.StableAlias).c_str());
    }

    std::printf("COM ports:\n");
    for (const ComPortMapping& com : ListComPortMappings()) {
        // Unmapped ports whose default device does not exist are noise; list the rest.
        if (!com.FromSettings && !com.Exists)
            continue;
        std::printf("  COM%-3d %s%s%s%s\n", com.Number, Text(com.Device).c_str(),
                    com.FromSettings ? "  (settings)" : "", com.Exists ? "" : "  (missing)",
                    accessNote(com.Device));
    }
    if (anyDenied)
        std::printf("No access: %s\n", PermissionDeniedHint().c_str());
    return ExitOk;
}

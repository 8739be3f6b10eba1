/*
 * Implements the "ports" command. After the shared usage and help check, it prints each serial
 * port that ListSerialPorts returns, with its location, USB ids, serial number, FTDI index,
 * manufacturer text and stable alias. It then prints the device that ListComPortMappings gives for
 * each COM number. Every device printed goes through one access lambda, which records whether any
 * of them was refused so that a single permission hint can end the output. The command returns
 * ExitOk once the listing starts, and main checks that the output was written.
 */
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "link/ComPortPath.h"
#include "link/DeviceAccess.h"
#include "link/OpenFailureHint.h"
#include "link/PortList.h"
#include "settings/PortsGroup.h"

#include <cstdio>

namespace {

const char* const PortsUsage = "usage: pyxalis-flash ports";

const char* const PortsHelp = R"(usage: pyxalis-flash ports

Lists the serial ports: device path, USB vendor:product, serial number and description where
known, and which of them count as FTDI USB-serial adapters (vendor 0403; "device 0" is the one a
download uses). Then the device each COMn names: the [Ports] group of the settings file, else
/dev/ttyS<n-1>. A device this user may not open is marked (no access), and a last line says what
gives access.
)";

std::string Text(const QString& S) {
    return S.toStdString();
}

} // namespace

int PortsCommand(const std::vector<std::string>& Args) {
    const CommandLine Line(Args, {});
    // No options of its own are declared, so UsageOrHelp returns a status only for a parse error
    // or --help; otherwise it returns nullopt and the listing goes on.
    if (const auto Done = UsageOrHelp(Line, PortsUsage, PortsHelp))
        return *Done;
    if (!Line.Positional().empty())
        return UsageError("ports takes no arguments", PortsUsage);

    const auto Ports = ListSerialPorts();
    bool AnyDenied = false;
    // The lambda both returns the suffix and sets AnyDenied, so it must be called for every device
    // printed; AnyDenied can only turn true.
    const auto AccessNote = [&AnyDenied](const QString& Device) {
        const bool Denied = AccessDenied(Device);
        AnyDenied = AnyDenied || Denied;
        return Denied ? "  (no access)" : "";
    };
    std::printf("Serial ports:\n");
    if (Ports.empty())
        std::printf("  none\n");
    for (const SerialPortEntry& Port : Ports) {
        std::printf("  %s", Text(Port.SystemLocation).c_str());
        // Printed only when both ids are known; for example, vendor 0x0403 with product 0x1234
        // prints "USB 0403:1234".
        if (Port.VendorId && Port.ProductId)
            std::printf("  USB %04x:%04x", *Port.VendorId, *Port.ProductId);
        if (!Port.SerialNumber.isEmpty())
            std::printf("  serial %s", Text(Port.SerialNumber).c_str());
        if (Port.IsFtdi)
            std::printf("  [FTDI device %d]", Port.FtdiIndex);
        std::printf("%s\n", AccessNote(Port.SystemLocation));
        // The two parts are joined and then trimmed, so a missing manufacturer or description
        // leaves no stray space, and when both are empty the line is skipped.
        const QString About = (Port.Manufacturer + " " + Port.Description).trimmed();
        if (!About.isEmpty())
            std::printf("      %s\n", Text(About).c_str());
        if (!Port.StableAlias.isEmpty())
            std::printf("      %s\n", Text(Port.StableAlias).c_str());
    }

    std::printf("COM ports:\n");
    for (const ComPortMapping& Com : ListComPortMappings(ReadComPortDevices())) {
        // Unmapped ports whose default device does not exist are noise; list the rest.
        if (!Com.FromSettings && !Com.Exists)
            continue;
        // %-3d pads the number to three columns, so "COM1" and "COM12" line up their device paths.
        std::printf("  COM%-3d %s%s%s%s\n", Com.Number, Text(Com.Device).c_str(),
                    Com.FromSettings ? "  (settings)" : "", Com.Exists ? "" : "  (missing)",
                    AccessNote(Com.Device));
    }
    // One hint covers every refused device in both lists, which is why it comes after both.
    if (AnyDenied)
        std::printf("No access: %s\n", PermissionDeniedHint().c_str());
    return ExitOk;
}

#pragma once

#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

// USB serial adapters emulated with umockdev: what QSerialPortInfo finds through libudev, and a
// device node backed by a pseudo-terminal. The test binary must run under umockdev-wrapper.
//
// QSerialPortInfo lists a tty that has a parent device (any subsystem, driver not serial8250)
// and takes the USB ids, serial number, vendor and model from the tty's own udev properties
// ID_VENDOR_ID, ID_MODEL_ID, ID_SERIAL_SHORT, ID_VENDOR and ID_MODEL; no driver link is needed.
class UsbTestbed {
public:
    struct Adapter {
        std::string Tty;      // ttyUSB57
        const char* VendorId; // four hex digits
        const char* ProductId;
        std::string Serial;
        bool WithNode = true; // false: listed, but its /dev node is missing
    };

    UsbTestbed();
    ~UsbTestbed();
    UsbTestbed(const UsbTestbed&) = delete;
    UsbTestbed& operator=(const UsbTestbed&) = delete;

    void Add(const Adapter& Device);
    // Pulls the adapter out: it is no longer listed, its node is gone, and a program that holds
    // it open finds the line hung up.
    void Remove(const std::string& Tty);
    // The far end of the adapter's device node.
    int MasterFd(const std::string& Tty) const;
    // A /dev/serial/by-id/<Name> link to the adapter's node, as udev makes it.
    void AddByIdLink(const std::string& Name, const std::string& Tty);

private:
    void HangUp(const std::string& Tty);

    struct Added {
        std::string Tty;
        std::string UsbPath;
        std::string TtyPath;
    };

    UMockdevTestbed* Testbed;
    std::vector<Added> Devices;
    int NextPort = 1;
};

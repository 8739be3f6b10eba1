#include "tests/support/UsbTestbed.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <umockdev.h>
#include <unistd.h>

UsbTestbed::UsbTestbed() : Testbed(umockdev_testbed_new()) {
    // Only true once a test bed exists.
    if (!umockdev_in_mock_environment()) {
        g_object_unref(Testbed);
        throw std::runtime_error("run this test under umockdev-wrapper");
    }
}

UsbTestbed::~UsbTestbed() {
    g_object_unref(Testbed);
}

void UsbTestbed::Add(const Adapter& Device) {
    const int Port = NextPort++;
    const std::string Usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(Port);
    const std::string Tty =
        Usb + "/1-" + std::to_string(Port) + ":1.0/" + Device.Tty + "/tty/" + Device.Tty;
    std::string Description = "P: " + Usb + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n" +
                              "A: idVendor=" + Device.VendorId +
                              "\nA: idProduct=" + Device.ProductId +
                              "\nA: serial=" + Device.Serial + "\n\n";
    Description += "P: " + Tty + "\n";
    if (Device.WithNode)
        Description += "N: " + Device.Tty + "\n";
    Description += "E: SUBSYSTEM=tty\nE: DEVNAME=/dev/" + Device.Tty + "\nE: ID_BUS=usb\n" +
                   "E: ID_VENDOR_ID=" + Device.VendorId + "\nE: ID_MODEL_ID=" + Device.ProductId +
                   "\nE: ID_SERIAL_SHORT=" + Device.Serial + "\nE: ID_VENDOR=Maker_" +
                   Device.VendorId + "\nE: ID_MODEL=Adapter_" + Device.ProductId +
                   "\nA: dev=188:" + std::to_string(Port) + "\n";

    GError* Error = nullptr;
    if (!umockdev_testbed_add_from_string(Testbed, Description.c_str(), &Error)) {
        const std::string Message = Error ? Error->message : "unknown error";
        g_clear_error(&Error);
        throw std::runtime_error("umockdev: " + Message);
    }
    Devices.push_back({Device.Tty, "/sys" + Usb, "/sys" + Tty});
}

void UsbTestbed::Remove(const std::string& Tty) {
    const auto Found = std::find_if(Devices.begin(), Devices.end(),
                                    [&Tty](const Added& Device) { return Device.Tty == Tty; });
    if (Found == Devices.end())
        throw std::invalid_argument("no such adapter: " + Tty);
    HangUp(Found->Tty);
    // The tty goes first, as when the kernel removes an adapter, so that no class link is left
    // pointing at nothing.
    umockdev_testbed_remove_device(Testbed, Found->TtyPath.c_str());
    umockdev_testbed_remove_device(Testbed, Found->UsbPath.c_str());
    Devices.erase(Found);
}

// The kernel hangs up a removed adapter's open tty; umockdev keeps the pseudo-terminal behind the
// node open instead, so its master is closed here. The test bed closes that descriptor itself at
// its end, so /dev/null takes its place rather than leaving a number that might be reused.
void UsbTestbed::HangUp(const std::string& Tty) {
    const int Master = MasterFd(Tty);
    const int Null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (Master >= 0 && Null >= 0)
        ::dup2(Null, Master);
    if (Null >= 0)
        ::close(Null);
}

int UsbTestbed::MasterFd(const std::string& Tty) const {
    return umockdev_testbed_get_dev_fd(Testbed, ("/dev/" + Tty).c_str());
}

void UsbTestbed::AddByIdLink(const std::string& Name, const std::string& Tty) {
    gchar* Root = umockdev_testbed_get_root_dir(Testbed);
    const std::filesystem::path Folder = std::filesystem::path(Root) / "dev/serial/by-id";
    g_free(Root);
    std::filesystem::create_directories(Folder);
    std::filesystem::create_symlink("../../" + Tty, Folder / Name);
}

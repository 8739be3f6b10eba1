#include "tests/link/LinkTestSupport.h"

#include <poll.h>
#include <sys/resource.h>

std::unique_ptr<CSerial> LinkOn(const std::string& Device, unsigned BaudRate, bool DetectUSB) {
    auto Link = std::make_unique<CSerial>(15, BaudRate, 115200, 50, 500, DetectUSB);
    Link->SetComDevice(QString::fromStdString(Device));
    return Link;
}

std::optional<CSerialError> OpenError(CSerial& Link) {
    try {
        Link.Open();
    } catch (const CSerialError& Error) {
        return Error;
    }
    return std::nullopt;
}

bool WaitForInput(int Fd) {
    pollfd Wait{Fd, POLLIN, 0};
    return ::poll(&Wait, 1, 2000) == 1;
}

double CpuSeconds() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    const auto Seconds = [](const timeval& T) {
        return double(T.tv_sec) + double(T.tv_usec) / 1e6;
    };
    return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

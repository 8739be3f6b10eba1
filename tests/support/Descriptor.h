#pragma once

#include <unistd.h>

// A file descriptor closed on every way out.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int Fd) : fd(Fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd; }
    void Reset(int Fd) {
        Close();
        fd = Fd;
    }
    void Close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    int fd = -1;
};

/*
 * Owns at most one descriptor, with -1 meaning none; copying is deleted so that no two objects
 * ever close the same number.
 */
#pragma once

#include <unistd.h>

// A file descriptor closed on every way out.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int Fd) : OwnedFd(Fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return OwnedFd; }
    void Reset(int Fd) {
        Close();
        OwnedFd = Fd;
    }
    void Close() {
        if (OwnedFd >= 0)
            ::close(OwnedFd);
        // Setting -1 makes a second Close, or the destructor after Reset, do nothing rather than
        // close a number reused elsewhere.
        OwnedFd = -1;
    }

private:
    int OwnedFd = -1;
};

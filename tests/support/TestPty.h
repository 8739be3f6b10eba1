#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// Byte I/O on a descriptor for tests, with a time limit.
void WriteAll(int Fd, std::string_view Bytes);
// Reads until Count bytes came or Timeout passed; returns what came.
std::string ReadUpTo(int Fd, std::size_t Count, std::chrono::milliseconds Timeout);
// Puts the terminal behind Fd into raw mode: no echo, no line editing, no translation.
void MakeRaw(int Fd);

// A pseudo-terminal standing in for a serial device: the code under test opens SlavePath(), the
// test talks through the master side. The slave is set raw and held open, so the master sees
// no hang-up when the code under test closes and re-opens the device. Throws std::system_error
// when no pseudo-terminal can be had.
class TestPty {
public:
    TestPty();
    ~TestPty();
    TestPty(const TestPty&) = delete;
    TestPty& operator=(const TestPty&) = delete;

    const std::string& SlavePath() const { return Slave; }
    int MasterFd() const { return Master; }
    // The held slave side: shares the line settings and the receive queue of the device the
    // code under test opens.
    int SlaveFd() const { return SlaveKeeper; }

    // Closes the master, as when the device behind a serial port goes away: every open slave
    // hangs up (reads end, poll reports POLLHUP).
    void HangUp();

    void Send(std::string_view Bytes) const { WriteAll(Master, Bytes); }
    std::string Receive(std::size_t Count, std::chrono::milliseconds Timeout) const {
        return ReadUpTo(Master, Count, Timeout);
    }

private:
    int Master = -1;
    int SlaveKeeper = -1;
    std::string Slave;
};

#pragma once

#include "panelsim/SimClock.h"

#include <string>

// The panel's end of a pseudo-terminal pair. The PC opens the slave device like a serial port;
// the simulator reads and writes the master. The slave is in raw mode from the start, so that
// nothing the panel sends is echoed back to it.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    // Closes the master and removes the link, if it still points at our slave.
    ~PseudoTerminal();

    // Creates the pair; the master is non-blocking. Returns false with the reason in Error.
    bool Open(std::string& Error);
    // Makes LinkPath a symbolic link to the slave, replacing an old symbolic link (never
    // anything else). Returns false with the reason in Error.
    bool MakeLink(const std::string& LinkPath, std::string& Error);

    int Master() const { return MasterFd; }
    const std::string& SlavePath() const { return Slave; }

    // True while no client holds the slave open. Only reliable after a client has opened it
    // once: before that some kernels report a hang-up and some do not.
    bool HungUp() const;
    // Drops what a departed client left unread, so that the next one does not read stale
    // answers.
    void DiscardUnread();
    // Waits until the client has read everything sent to it, has closed the device, or Limit
    // has passed: closing the master hangs the slave up, which may drop unread input.
    void WaitUntilRead(SimDuration Limit);

private:
    int MasterFd = -1;
    std::string Slave;
    std::string Link;
};

#pragma once

#include <QtGlobal>

// The parts of setting up and reading a serial line that QSerialPort does not offer, done on the
// descriptor it opened. The setup functions return 0 or the errno of the call that failed; where
// there is no termios they have nothing to do.

// Reads the line settings; fails when the descriptor is not a terminal.
int ReadLineSettings(qintptr Handle);

// Makes a read return at once with what has arrived: a non-blocking descriptor and VMIN = VTIME
// = 0.
int MakeReadsReturnAtOnce(qintptr Handle);

// Whether the kernel holds received bytes for the descriptor that nobody has read yet; true
// when that cannot be told.
bool KernelHoldsBytes(qintptr Handle);

// Whether the line has hung up: the device behind the descriptor is gone (a USB adapter pulled
// out, a pseudo-terminal whose other end closed). A hung-up terminal reads as end of file and
// reports readable forever, so it must be told apart from one that merely has input.
bool LineHungUp(qintptr Handle);

// How many written bytes the driver still holds for sending (TIOCOUTQ); 0 when that cannot be
// told. Bytes already in the device's own transmit buffer or shift register are not counted: a
// UART's FIFO, an FTDI adapter's buffer, and everything on a pseudo-terminal, whose output
// queue is always empty.
int OutputQueueBytes(qintptr Handle);

// Asks the driver to pass received bytes on at once. FTDI adapters otherwise hold them for up to
// their latency timer (16 ms by default), which in a stop-and-wait exchange is most of the time a
// block takes; the Linux driver answers this request by setting the timer to 1 ms. Best effort:
// a device that does not know the request keeps its behaviour, and nothing is reported.
void RequestLowLatency(qintptr Handle);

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

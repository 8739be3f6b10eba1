#pragma once

// Ctrl-C as a cancel request: the first press asks the download to stop at its next progress
// report, as the dialog's Cancel button does; a second press ends the program at once.
void InstallCancelHandler();

// True once for each Ctrl-C pressed since the last call.
bool TakeCancelRequest();

#pragma once

// Exit statuses of pyxalis-flash, documented in its --help and the README.
enum ExitStatus : int {
    ExitOk = 0,
    ExitFailure = 1,      // a file was rejected (check, blocks, info) or the link failed,
                          // also when the device vanished during a download
    ExitUsage = 2,        // bad command line
    ExitFileError = 3,    // download: a firmware file missing, unreadable or malformed
    ExitNoResponse = 4,   // download: the panel did not answer the wake-up
    ExitFrameFailed = 5,  // download: a frame was refused or not answered
    ExitCancelled = 6,    // download: cancelled by the user (Ctrl-C)
    ExitInterrupted = 130 // a second Ctrl-C: stopped at once
};

#pragma once

#include "engine/DownloadRun.h"
#include "fuzz/PanelScript.h"

#include <cstddef>
#include <string>
#include <vector>

// What one fuzzed download was asked to do, besides facing the panel's bytes.
struct FuzzCase {
    bool Reset = false;
    bool StartsAlternate = false; // the program-wide pair was (0x0E, 0x18) when it began
    int CancelAt = 0;             // the progress report (from 1) whose cancel request is granted
    unsigned LineRate = 9600;
};

// What the harness saw of it.
struct FuzzRecord {
    DownloadOutcome Outcome;
    std::vector<LinkByte> Traffic;
    VirtualMs Duration = 0;
    int OutcomesShown = 0;
    std::string ShownMessage;
    bool CancelGranted = false;
    std::size_t TrafficAtCancel = 0; // traffic recorded when the cancel was granted
};

// Checks every property of the download and aborts with the reason on the first one violated:
// it ended in bounded virtual time; "Download complete" only when every block was written and
// verified in frames the panel acknowledged; frames well formed, in order, with the right start
// bytes and retried only as the protocol allows; a result code and message from the table of
// codes and messages, matching what the panel answered.
void CheckDownload(const FuzzCase& Case, const FuzzRecord& Record);

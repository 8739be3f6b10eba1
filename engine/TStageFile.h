#pragma once

#include "engine/DownloadStage.h"
#include "hexfile/TIntelHexFile.h"

#include <string>

// An image that a download stage sends. Each of its progress reports belongs to a step: reading
// the file is ReadingFile, and the stage names the step of every report it makes, so OnProgress
// can tell it from Step() without reading the text or the position.
class TStageFile : public TIntelHexFile {
public:
    // The step of the report being made.
    DownloadStep Step() const { return CurrentStep; }

    // As TIntelHexFile's, its progress report belonging to ReadingFile.
    int LoadFromFile(const std::string& FileName) {
        CurrentStep = DownloadStep::ReadingFile;
        return TIntelHexFile::LoadFromFile(FileName);
    }

protected:
    // Reports Text and Position as a report of StepNow; throws the cancel error when the handler
    // asks to stop.
    void ReportProgress(DownloadStep StepNow, const std::string& Text, int Position) {
        CurrentStep = StepNow;
        TIntelHexFile::ReportProgress(Text, Position);
    }

private:
    DownloadStep CurrentStep = DownloadStep::ReadingFile;
};

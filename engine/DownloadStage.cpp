/*
 * Maps each download step to the heading its progress reports begin with. ReadingFile breaks out
 * to the empty string, because each of its reports names a file instead.
 */
#include "engine/DownloadStage.h"

const char* StepHeading(DownloadStep Step) {
    switch (Step) {
    case DownloadStep::ReadingFile:
        break;
    case DownloadStep::SendingPreloader:
        return "Transmitting preloader";
    case DownloadStep::SendingLoader:
        return "Transmitting application loader";
    case DownloadStep::Erasing:
        return "Erasing flash memory";
    case DownloadStep::Writing:
        return "Transmitting application";
    case DownloadStep::Verifying:
        return "Verifying application";
    }
    return "";
}

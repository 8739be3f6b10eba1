#pragma once

// The stage of a download: where it stopped, and with DownloadStep what a progress report is
// about, so a view can group reports without reading their texts.
enum class DownloadStage { Files, Preloader, ApplicationLoader, Application, Done };

enum class DownloadStep {
    ReadingFile, // "Reading <path>", once for each of the three files
    SendingPreloader,
    SendingLoader,
    Erasing,   // the loader has been sent; the panel erases its flash
    Writing,   // "Transmitting application <percent>", before each block
    Verifying, // before each block's verification
};

// The step's heading, as its reports begin: "Transmitting application" for the reports
// "Transmitting application <percent>". Empty for ReadingFile, whose reports each name a file.
const char* StepHeading(DownloadStep Step);

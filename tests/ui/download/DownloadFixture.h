#pragma once

#include "link/CSerial.h"
#include "tests/support/FileBlocks.h"
#include "tests/ui/download/DownloadWatch.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/common/TStatusBar.h"
#include "ui/download/SimpleBeep.h"
#include "ui/download/TDownloadModule.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline const QString Examples = QStringLiteral(PYXALIS_EXAMPLES);
inline const QString SampleApp = Examples + "/sample-app.hex";

// A stand-in main window, shown and active, with the two status bars, and the download module
// as the program has it. The application's error display and the beep are recorded instead of
// shown and sounded. Settings start from "Detect USB" on and "Reset" off.
class DownloadFixture : public ::testing::Test {
protected:
    DownloadFixture();
    ~DownloadFixture() override;

    // Opens a serial link on Device and downloads AppFileName over it; the link stays open.
    int Download(const QString& AppFileName, const std::string& Device);

    QWidget MainWindow;
    TStatusBar* MessageBar;
    TStatusBar* StatusLine;
    TDownloadModule Module;
    DownloadWatch Watch;
    std::unique_ptr<CSerial> Link;

    RecordedErrors Errors;
    int Beeps = 0;

private:
    BeepFunction PreviousBeep;
};

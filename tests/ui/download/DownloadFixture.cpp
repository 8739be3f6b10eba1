/*
 * Builds the shared setup for the download tests: the two status bars laid out under a stretch in
 * the main window, a beep hook that counts instead of sounding, and the starting settings. The
 * destructor puts the earlier beep back.
 */
#include "tests/ui/download/DownloadFixture.h"

#include "settings/SettingsStore.h"
#include "tests/support/TestLink.h"

#include <QTest>
#include <QVBoxLayout>

DownloadFixture::DownloadFixture()
    : MessageBar(new TStatusBar(QStringLiteral("Message:"), &MainWindow)),
      StatusLine(new TStatusBar(QStringLiteral("Status:"), &MainWindow)) {
    PreviousBeep = SetSimpleBeep([this] { ++Beeps; });
    SettingsStore Store;
    Store.SetDetectUSB(true);
    Store.SetReset(false);

    auto* Layout = new QVBoxLayout(&MainWindow);
    Layout->addStretch();
    Layout->addWidget(MessageBar);
    Layout->addWidget(StatusLine);
    MainWindow.setGeometry(200, 150, 335, 358);
    MainWindow.show();
    MainWindow.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&MainWindow));
}

DownloadFixture::~DownloadFixture() {
    SetSimpleBeep(std::move(PreviousBeep));
}

int DownloadFixture::Download(const QString& AppFileName, const std::string& Device) {
    // The link is opened only on the first call, so later downloads in the same test reuse it.
    if (!Link)
        Link = OpenLinkOn(Device);
    return Module.Download(AppFileName, *Link, *MessageBar, *StatusLine);
}

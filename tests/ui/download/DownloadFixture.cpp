#include "tests/ui/download/DownloadFixture.h"

#include "settings/SettingsStore.h"
#include "tests/support/TestLink.h"

#include <QDir>
#include <QFile>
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
    if (!Link)
        Link = OpenLinkOn(Device);
    return Module.Download(AppFileName, *Link, *MessageBar, *StatusLine);
}

void ReplaceSettingsFile(const QByteArray& Text) {
    const QString Folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Corvane";
    const QString Path = Folder + "/Pyxalis AppLoader.conf";
    // Qt trusts its copy of the file while size and time stamp look unchanged: one read with
    // the file gone makes it read the new one.
    QFile::remove(Path);
    SettingsStore().GetComPort();
    QDir().mkpath(Folder);
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Text), Text.size());
}

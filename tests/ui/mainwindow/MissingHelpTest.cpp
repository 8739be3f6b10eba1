#include "tests/ui/mainwindow/MainWindowFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

// Runs from a folder without the help files: each help command names the file it misses.

namespace {

TEST_F(MainWindowTest, MissingHelpFilesAreNamed) {
    StoreSettings(ComSettings());
    Start({SampleApp()});
    const QString Folder = QCoreApplication::applicationDirPath() + '/';

    Action("MMContents").trigger();
    FileName().setFocus();
    QTest::keyClick(&FileName(), Qt::Key_F1);

    EXPECT_EQ(Errors.Texts, QStringList({"Help file not found: " + Folder + "Tavisk.html",
                                         "Help file not found: " + Folder + "Help.html"}));
}

} // namespace

#include "ui/art/ProgramArt.h"
#include "ui/common/ErrorDisplay.h"
#include "ui/download/TDownloadModule.h"
#include "ui/mainwindow/TFlashApp.h"
#include "ui/settings/TProperties.h"

#include <QApplication>
#include <QPixmap>
#include <exception>

// The program takes no options: its arguments are the firmware file name.
int main(int argc, char** argv) {
    QApplication App(argc, argv);
    // Lets a Wayland desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PYXALIS_APP_ID));
    try {
        QApplication::setWindowIcon(QPixmap::fromImage(ProgramIcon()));
        TFlashApp FlashApp(QApplication::arguments().mid(1));
        TProperties Properties(&FlashApp);
        TDownloadModule DownloadModule;
        FlashApp.Use(Properties, DownloadModule);
        FlashApp.show();
        return QApplication::exec();
    } catch (const std::exception& Error) {
        ShowApplicationError(Error);
        return 1;
    }
}

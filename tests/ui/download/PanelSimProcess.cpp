/*
 * Starts the panel simulator as a child process that writes its flash to a file in a temporary
 * folder of its own. It takes the device path from the first line the simulator prints. The
 * destructor kills a simulator that is still running.
 */
#include "tests/ui/download/PanelSimProcess.h"

#include <stdexcept>

PanelSimProcess::PanelSimProcess(const QStringList& Options) {
    Process.start(QStringLiteral(PYXALIS_PANEL_SIM),
                  QStringList(Options) << "--flash-out" << Folder.filePath("flash.hex"));
    if (!Process.waitForStarted(5000))
        throw std::runtime_error("the panel simulator did not start");
    // canReadLine waits for a whole line, so a device path split across reads is never taken
    // half-written.
    while (!Process.canReadLine()) {
        if (!Process.waitForReadyRead(5000))
            throw std::runtime_error("the panel simulator printed no device");
    }
    DevicePath = Process.readLine().trimmed().toStdString();
}

PanelSimProcess::~PanelSimProcess() {
    if (Process.state() != QProcess::NotRunning) {
        Process.kill();
        Process.waitForFinished(5000);
    }
}

bool PanelSimProcess::WaitForExit(int TimeoutMs) {
    return Process.state() == QProcess::NotRunning || Process.waitForFinished(TimeoutMs);
}

std::string PanelSimProcess::FlashFile() const {
    return Folder.filePath("flash.hex").toStdString();
}

std::string PanelSimProcess::Log() {
    return Process.readAllStandardError().toStdString();
}

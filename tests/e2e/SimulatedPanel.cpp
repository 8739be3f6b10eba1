/*
 * Runs the panel simulator as a child process for one test. The constructor starts it and blocks
 * until its first stdout line names the device; the destructor or FinishAndFlash stops it, and the
 * flash file lies in the temporary folder.
 */
#include "tests/e2e/SimulatedPanel.h"

#include <stdexcept>

SimulatedPanel::SimulatedPanel(const QStringList& Options) {
    QStringList args = Options;
    args << "--flash-out" << folder.filePath("flash.hex");
    // Separate channels keep stdout for the device line while Log reads stderr alone.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(PYXALIS_PANEL_SIM, args);
    if (!process.waitForStarted(5000))
        throw std::runtime_error("the panel simulator did not start");
    // Waits until a whole line is buffered; each wait may take up to 5 s before throwing.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(5000))
            throw std::runtime_error("the panel simulator printed no device");
    }
    device = process.readLine().trimmed().toStdString();
}

SimulatedPanel::~SimulatedPanel() {
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

std::string SimulatedPanel::FinishAndFlash() {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        process.waitForFinished(5000);
    }
    return folder.filePath("flash.hex").toStdString();
}

bool SimulatedPanel::WaitForExit(int TimeoutMs) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(TimeoutMs);
}

QString SimulatedPanel::Log() {
    return QString::fromLocal8Bit(process.readAllStandardError());
}

#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

// The panel simulator as a child process on its own pseudo-terminal.
class SimulatedPanel {
public:
    // Starts pyxalis-panel-sim with Options plus --flash-out into a temporary folder and waits
    // for the device path it prints.
    explicit SimulatedPanel(const QStringList& Options = {});
    ~SimulatedPanel();

    std::string Device() const { return device; }
    // Stops the simulator (if it still runs) and returns the path of the flash it wrote.
    std::string FinishAndFlash();
    // Waits for the simulator to end by itself; false if it is still running after TimeoutMs.
    bool WaitForExit(int TimeoutMs);
    QString Log();

private:
    QTemporaryDir folder;
    QProcess process;
    std::string device;
};

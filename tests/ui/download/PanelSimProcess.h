#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

// The panel simulator as a child process on its own pseudo-terminal, writing the flash it was
// given to a file of its own at the end of its session.
class PanelSimProcess {
public:
    // Starts pyxalis-panel-sim with Options and waits for the device it prints. Throws
    // std::runtime_error when it prints none.
    explicit PanelSimProcess(const QStringList& Options);
    ~PanelSimProcess();
    PanelSimProcess(const PanelSimProcess&) = delete;
    PanelSimProcess& operator=(const PanelSimProcess&) = delete;

    const std::string& Device() const { return DevicePath; }
    // True once the simulator ended by itself within TimeoutMs (after a reset frame, or when the
    // link closed after talking to it).
    bool WaitForExit(int TimeoutMs);
    // The flash file, once the session ended.
    std::string FlashFile() const;
    std::string Log();

private:
    QTemporaryDir Folder;
    QProcess Process;
    std::string DevicePath;
};

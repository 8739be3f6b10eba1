#pragma once

#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;

// The Properties dialog: the COM port, both line speeds, USB detection and the reset after a
// download. Loads its controls from the store once, when it is built; OK stores all five values
// and closes, Cancel, Esc and the close box store nothing and leave the controls as the user
// left them, so the next showing continues from there.
//
// The accessors read and write the store directly, whatever the dialog shows.
class TProperties : public QDialog {
public:
    explicit TProperties(QWidget* Owner = nullptr);

    std::int32_t GetComPort() const { return Store.GetComPort(); }
    void SetComPort(std::int32_t Port) { Store.SetComPort(Port); }
    std::int32_t GetBaudRate() const { return Store.GetBaudRate(); }
    void SetBaudRate(std::int32_t Index) { Store.SetBaudRate(Index); }
    std::int32_t GetBaudRateUSB() const { return Store.GetBaudRateUSB(); }
    void SetBaudRateUSB(std::int32_t Index) { Store.SetBaudRateUSB(Index); }
    bool GetDetectUSB() const { return Store.GetDetectUSB(); }
    void SetDetectUSB(bool Detect) { Store.SetDetectUSB(Detect); }
    bool GetReset() const { return Store.GetReset(); }
    void SetReset(bool Reset) { Store.SetReset(Reset); }
    std::string GetDefaultFile() const { return Store.GetDefaultFile(); }
    void SetDefaultFile(const std::string& Path) { Store.SetDefaultFile(Path); }

private:
    void BuildComPortTab(QWidget* Tab);
    void BuildSetupTab(QWidget* Tab);
    void LoadFromStore();
    void PropertiesControlOkClick();

    SettingsStore Store;
    QComboBox* ComPortCh = nullptr;
    QComboBox* BaudRateCh = nullptr;
    QComboBox* BaudRateUSBCh = nullptr;
    QCheckBox* DetectUSBCb = nullptr;
    QCheckBox* ResetApp = nullptr;
};

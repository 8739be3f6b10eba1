/*
 * Builds the Properties dialog as two tab pages of pixel-placed controls and fills them once from
 * the settings store, after every control exists. OK reads all five controls back and stores them
 * in one StoreAll call. The COM port list starts at port 1, so the store holds index + 1, while
 * both rate lists store the index into RateList itself. A value that cannot be read is reported
 * and replaced by its default, and a failed store is reported without closing the dialog.
 */
#include "ui/settings/TProperties.h"

#include "link/ComPortPath.h"
#include "settings/RateList.h"
#include "settings/SettingsError.h"
#include "ui/common/CaptionFit.h"
#include "ui/common/ErrorDisplay.h"
#include "ui/common/FormLayout.h"
#include "ui/common/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <exception>

namespace {

constexpr int ListHeight = 21;
constexpr int CheckBoxHeight = 17;

// A drop-down list without typing, 89 pixels wide, named for screen readers by its label.
QComboBox* List(QWidget* Group, const char* Name, const QStringList& Items, int Left, int Top,
                QLabel* Label) {
    auto* Box = Named(new QComboBox(Group), Name);
    Box->addItems(Items);
    Box->setGeometry(Left, Top, 89, ListHeight);
    Label->setBuddy(Box);
    return Box;
}

QLabel* Label(QWidget* Group, const char* Name, const QString& Caption, int Left, int Top) {
    auto* Made = Named(new QLabel(Caption, Group), Name);
    // Labels end 4 pixels before the lists, which start at 136; a label at Left 24 is 136 - 24 - 4
    // = 108 pixels wide.
    PlaceLabel(*Made, Left, Top, 136 - Left - 4);
    return Made;
}

QStringList RateItems() {
    QStringList Items;
    // One item per RateList entry in the same order, so an item's index is the stored rate index.
    for (const std::int32_t Rate : RateList)
        Items << QString::number(Rate);
    return Items;
}

// An index outside the list shows no selection.
void Select(QComboBox& Box, std::int32_t Index) {
    // For example, a stored COM port of 0 gives index -1, and a rate index past the list's end
    // also clears the selection.
    Box.setCurrentIndex(Index >= 0 && Index < Box.count() ? Index : -1);
}

// The stored value, or Default once the error that names the unreadable value has been shown:
// one bad value must not keep the dialog, and with it the program, from being built, and OK then
// stores a good value in its place.
template <class Value>
Value ReadOr(const SettingsStore& Store, Value (SettingsStore::*Get)() const, Value Default) {
    try {
        // Get is a pointer to one of the store's const getters, so one template serves all five
        // values.
        return (Store.*Get)();
    } catch (const SettingsError& Error) {
        ShowApplicationError(Error);
        return Default;
    }
}

} // namespace

TProperties::TProperties(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Properties"));
    setWindowTitle(QStringLiteral("Properties"));
    setFont(FormFont());
    setFixedSize(286, 269);

    auto* PropertiesControlDialog = Named(new QTabWidget(this), "PropertiesControlDialog");
    PropertiesControlDialog->setGeometry(5, 5, 276, 256);
    PropertiesControlDialog->setAccessibleName(QStringLiteral("Properties pages"));
    // The pages are made without a parent; addTab gives them the tab widget as parent.
    auto* COMProperties = Named(new QWidget, "COMProperties");
    auto* TabSheet1 = Named(new QWidget, "TabSheet1");
    PropertiesControlDialog->addTab(COMProperties, QStringLiteral("COM Port"));
    PropertiesControlDialog->addTab(TabSheet1, QStringLiteral("Setup"));
    // The pages get their size from the tab widget; the groups inside are placed by pixel.
    PropertiesControlDialog->resize(276, 256);
    BuildComPortTab(COMProperties);
    BuildSetupTab(TabSheet1);
    PropertiesControlDialog->setCurrentIndex(0);

    // The buttons lie over the lower part of the page control, as designed.
    auto* Ok = Named(new QPushButton(QStringLiteral("OK"), this), "PropertiesControlOk");
    Ok->setGeometry(23, 224, 75, 25);
    Ok->setDefault(true);
    auto* Cansel =
        Named(new QPushButton(QStringLiteral("Cancel"), this), "PropertiesControlCansel");
    Cansel->setGeometry(173, 224, 75, 25);
    // OK is not wrapped in Guarded, because PropertiesControlOkClick catches and shows store
    // errors itself. Cancel only rejects, so nothing is stored.
    connect(Ok, &QPushButton::clicked, this, [this] { PropertiesControlOkClick(); });
    connect(Cansel, &QPushButton::clicked, this, &QDialog::reject);

    // Focus goes from the tab bar through the COM Port page, then to ResetApp on the Setup page,
    // then to the buttons.
    setTabOrder(PropertiesControlDialog, ComPortCh);
    setTabOrder(ComPortCh, BaudRateCh);
    setTabOrder(BaudRateCh, DetectUSBCb);
    setTabOrder(DetectUSBCb, BaudRateUSBCh);
    setTabOrder(BaudRateUSBCh, ResetApp);
    setTabOrder(ResetApp, Ok);
    setTabOrder(Ok, Cansel);

    LoadFromStore();
}

void TProperties::BuildComPortTab(QWidget* Tab) {
    QGroupBox* GroupBox2 =
        PlacedGroup(Tab, "GroupBox2", QStringLiteral("Serial COM Port"), QRect(3, 3, 262, 86));
    QStringList Ports;
    // Item i - 1 names port i, for ports 1 to ListedComPorts.
    for (int Port = 1; Port <= ListedComPorts; ++Port)
        Ports << ComPortName(Port);
    ComPortCh = List(GroupBox2, "ComPortCh", Ports, 136, 24,
                     Label(GroupBox2, "Label1", QStringLiteral("COM port:"), 24, 27));
    // The popup shows at most nine ports and scrolls for the rest.
    ComPortCh->setMaxVisibleItems(9);
    BaudRateCh = List(GroupBox2, "BaudRateCh", RateItems(), 136, 51,
                      Label(GroupBox2, "Label2", QStringLiteral("Baud rate:"), 24, 54));

    QGroupBox* BaudRate1 =
        PlacedGroup(Tab, "BaudRate1", QStringLiteral("USB"), QRect(3, 98, 262, 82));
    DetectUSBCb = Named(new QCheckBox(QStringLiteral("Enable USB device detection"), BaudRate1),
                        "DetectUSBCb");
    PlaceFitted(*DetectUSBCb, 23, 20, 202, CheckBoxHeight);
    BaudRateUSBCh = List(BaudRate1, "BaudRateUSBCh", RateItems(), 136, 43,
                         Label(BaudRate1, "Label3", QStringLiteral("Baud rate:"), 23, 51));
}

void TProperties::BuildSetupTab(QWidget* Tab) {
    QGroupBox* GroupBox1 =
        PlacedGroup(Tab, "GroupBox1", QStringLiteral("Download"), QRect(8, 16, 254, 65));
    ResetApp =
        Named(new QCheckBox(QStringLiteral("Reset panel after download"), GroupBox1), "ResetApp");
    PlaceFitted(*ResetApp, 24, 25, 156, CheckBoxHeight);
}

void TProperties::LoadFromStore() {
    const SettingsValues Defaults;
    // The stored port number becomes a list index: port 3 selects item 2.
    Select(*ComPortCh, ReadOr(Store, &SettingsStore::GetComPort, Defaults.ComPort) - 1);
    Select(*BaudRateCh, ReadOr(Store, &SettingsStore::GetBaudRate, Defaults.BaudRate));
    ResetApp->setChecked(ReadOr(Store, &SettingsStore::GetReset, Defaults.Reset));
    Select(*BaudRateUSBCh, ReadOr(Store, &SettingsStore::GetBaudRateUSB, Defaults.BaudRateUSB));
    DetectUSBCb->setChecked(ReadOr(Store, &SettingsStore::GetDetectUSB, Defaults.DetectUSB));
}

void TProperties::PropertiesControlOkClick() {
    SettingsValues Values;
    // With no selection currentIndex is -1, so port 0 is stored here and -1 for an unselected rate
    // list.
    Values.ComPort = ComPortCh->currentIndex() + 1;
    Values.BaudRate = BaudRateCh->currentIndex();
    Values.Reset = ResetApp->isChecked();
    Values.BaudRateUSB = BaudRateUSBCh->currentIndex();
    Values.DetectUSB = DetectUSBCb->isChecked();
    // The catch takes any std::exception, not only SettingsError, so any failure of StoreAll is
    // shown rather than escaping the click.
    try {
        Store.StoreAll(Values);
    } catch (const std::exception& Error) {
        // The dialog stays open with the user's choices, so OK can be tried again.
        ShowApplicationError(Error);
        return;
    }
    // accept closes the dialog only after every value has been stored.
    accept();
}

#include "linksetup/LinkSetup.h"

#include "link/CSerial.h"
#include "settings/ConversionError.h"
#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"

#include <gtest/gtest.h>

namespace {

class LinkSetupTest : public StoreTest {};

TEST_F(LinkSetupTest, ReadsTheFourLinkValuesWithTheirDefaults) {
    EXPECT_EQ(ReadLinkParameters(Store), (LinkParameters{1, 19200, 115200, true}));

    Store.SetComPort(7);
    Store.SetBaudRate(0);
    Store.SetBaudRateUSB(3);
    Store.SetDetectUSB(false);
    EXPECT_EQ(ReadLinkParameters(Store), (LinkParameters{7, 9600, 57600, false}));
}

TEST_F(LinkSetupTest, ARateIndexOutsideTheListIsAConversionError) {
    for (const auto Set : {&SettingsStore::SetBaudRate, &SettingsStore::SetBaudRateUSB}) {
        RemoveStore();
        (Store.*Set)(9);
        try {
            ReadLinkParameters(Store);
            ADD_FAILURE() << "an index outside the rate list was converted";
        } catch (const ConversionError& Error) {
            EXPECT_STREQ(Error.what(), "'' is not a valid integer value");
        }
    }
}

TEST_F(LinkSetupTest, OverridesReplaceStoredValuesWithoutReadingThem) {
    Store.SetBaudRate(9);
    Store.SetBaudRateUSB(-1);
    Store.SetComPort(3);

    LinkOverrides Overrides;
    Overrides.Rate = 38400;
    Overrides.PortNumber = 0;
    Overrides.DetectUSB = false;
    EXPECT_EQ(ReadLinkParameters(Store, Overrides), (LinkParameters{0, 38400, 38400, false}));

    Store.SetBaudRate(1);
    Store.SetBaudRateUSB(4);
    LinkOverrides UsbOnly;
    UsbOnly.DetectUSB = true;
    Store.SetDetectUSB(false);
    EXPECT_EQ(ReadLinkParameters(Store, UsbOnly), (LinkParameters{3, 19200, 115200, true}));
}

TEST(LinkSetup, ALinkIsBuiltClosedWithItsDetectionSetting) {
    const auto Off = CreateLink({4, 9600, 115200, false});
    EXPECT_FALSE(Off->IsOpen());
    EXPECT_EQ(DetectUsb(*Off), UsbDetection::DetectionOff);
}

struct DetectionCase {
    UsbDetection Result;
    const char* Status;
    bool RefusedAlways;
    bool RefusedWhenUsbRequired;
};

TEST(LinkSetup, DetectionResultsHaveTheirStatusTextAndRefusals) {
    const DetectionCase Cases[] = {
        {UsbDetection::OneDevice, "USB device found. Ready to download", false, false},
        {UsbDetection::SeveralDevices,
         "More than one USB device connected. Please connect only one", true, true},
        {UsbDetection::NoDevice, "No USB device found. Ready to open serial COM", false, true},
        {UsbDetection::DetectionOff, "Ready to open serial COM", false, true},
    };
    for (const DetectionCase& C : Cases) {
        SCOPED_TRACE(C.Status);
        EXPECT_EQ(DetectionStatusText(C.Result), C.Status);
        EXPECT_EQ(UsbRefusal(C.Result, false).has_value(), C.RefusedAlways);
        EXPECT_EQ(UsbRefusal(C.Result, true).has_value(), C.RefusedWhenUsbRequired);
    }
    EXPECT_EQ(UsbRefusal(UsbDetection::SeveralDevices, false),
              "More than one USB device connected. Please connect only one");
    EXPECT_EQ(UsbRefusal(UsbDetection::NoDevice, true), "No USB device found");
}

} // namespace

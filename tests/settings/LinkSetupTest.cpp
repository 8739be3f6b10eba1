#include "linksetup/LinkSetup.h"

#include "link/CSerial.h"
#include "settings/ConversionError.h"
#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"

#include <gtest/gtest.h>

namespace {

class LinkSetupTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveStore(); }
    void TearDown() override { RemoveStore(); }

    SettingsStore store;
};

TEST_F(LinkSetupTest, ReadsTheFourLinkValuesWithTheirDefaults) {
    EXPECT_EQ(ReadLinkParameters(store), (LinkParameters{1, 19200, 115200, true}));

    store.SetComPort(7);
    store.SetBaudRate(0);
    store.SetBaudRateUSB(3);
    store.SetDetectUSB(false);
    EXPECT_EQ(ReadLinkParameters(store), (LinkParameters{7, 9600, 57600, false}));
}

TEST_F(LinkSetupTest, ARateIndexOutsideTheListIsAConversionError) {
    for (const auto set : {&SettingsStore::SetBaudRate, &SettingsStore::SetBaudRateUSB}) {
        RemoveStore();
        (store.*set)(9);
        try {
            ReadLinkParameters(store);
            ADD_FAILURE() << "an index outside the rate list was converted";
        } catch (const ConversionError& error) {
            EXPECT_STREQ(error.what(), "'' is not a valid integer value");
        }
    }
}

TEST_F(LinkSetupTest, OverridesReplaceStoredValuesWithoutReadingThem) {
    store.SetBaudRate(9);
    store.SetBaudRateUSB(-1);
    store.SetComPort(3);

    LinkOverrides overrides;
    overrides.Rate = 38400;
    overrides.PortNumber = 0;
    overrides.DetectUSB = false;
    EXPECT_EQ(ReadLinkParameters(store, overrides), (LinkParameters{0, 38400, 38400, false}));

    store.SetBaudRate(1);
    store.SetBaudRateUSB(4);
    LinkOverrides usbOnly;
    usbOnly.DetectUSB = true;
    store.SetDetectUSB(false);
    EXPECT_EQ(ReadLinkParameters(store, usbOnly), (LinkParameters{3, 19200, 115200, true}));
}

TEST(LinkSetup, ALinkIsBuiltClosedWithItsDetectionSetting) {
    const auto off = CreateLink({4, 9600, 115200, false});
    EXPECT_FALSE(off->IsOpen());
    EXPECT_EQ(DetectUsb(*off), UsbDetection::DetectionOff);
}

struct DetectionCase {
    UsbDetection Result;
    const char* Status;
    bool RefusedAlways;
    bool RefusedWhenUsbRequired;
};

TEST(LinkSetup, DetectionResultsHaveTheirStatusTextAndRefusals) {
    const DetectionCase cases[] = {
        {UsbDetection::OneDevice, "USB device found. Ready to download", false, false},
        {UsbDetection::SeveralDevices,
         "More than one USB device connected. Please connect only one", true, true},
        {UsbDetection::NoDevice, "No USB device found. Ready to open serial COM", false, true},
        {UsbDetection::DetectionOff, "Ready to open serial COM", false, true},
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.Status);
        EXPECT_EQ(DetectionStatusText(c.Result), c.Status);
        EXPECT_EQ(UsbRefusal(c.Result, false).has_value(), c.RefusedAlways);
        EXPECT_EQ(UsbRefusal(c.Result, true).has_value(), c.RefusedWhenUsbRequired);
    }
    EXPECT_EQ(UsbRefusal(UsbDetection::SeveralDevices, false),
              "More than one USB device connected. Please connect only one");
    EXPECT_EQ(UsbRefusal(UsbDetection::NoDevice, true), "No USB device found");
}

} // namespace

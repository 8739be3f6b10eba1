/*
 * Tests how link parameters are read from a SettingsStore and turned into a CSerial, and the
 * status texts and refusals for each USB detection result. StoreTest supplies the Store fixture.
 * ReadLinkParameters maps the stored rate indexes to bit rates, and LinkOverrides replaces chosen
 * values without reading them. Parameterized suites cover rate indexes outside the list and the
 * four detection outcomes.
 */
#include "linksetup/LinkSetup.h"

#include "link/CSerial.h"
#include "settings/ConversionError.h"
#include "settings/SettingsStore.h"
#include "tests/support/StoreFiles.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

class LinkSetupTest : public StoreTest {};

TEST_F(LinkSetupTest, ReadsTheFourLinkValuesWithTheirDefaults) {
    // With nothing stored, the values are port 1, 19200 bit/s, 115200 bit/s for USB, and USB
    // detection on.
    EXPECT_EQ(ReadLinkParameters(Store), (LinkParameters{1, 19200, 115200, true}));

    Store.SetComPort(7);
    Store.SetBaudRate(0);
    Store.SetBaudRateUSB(3);
    Store.SetDetectUSB(false);
    // The stored numbers are list indexes: index 0 gives 9600 and USB index 3 gives 57600.
    EXPECT_EQ(ReadLinkParameters(Store), (LinkParameters{7, 9600, 57600, false}));
}

struct RateSetting {
    const char* Name;
    // A pointer to the member setter lets one test body cover both rate settings.
    void (SettingsStore::*Set)(std::int32_t);
};

void PrintTo(const RateSetting& Setting, std::ostream* Out) {
    *Out << Setting.Name;
}

class RateIndexOutsideTheList : public LinkSetupTest,
                                public ::testing::WithParamInterface<RateSetting> {};

TEST_P(RateIndexOutsideTheList, IsAConversionError) {
    (Store.*GetParam().Set)(9);
    try {
        ReadLinkParameters(Store);
        ADD_FAILURE() << "an index outside the rate list was converted";
    } catch (const ConversionError& Error) {
        EXPECT_STREQ(Error.what(), "'' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(LinkSetupTest, RateIndexOutsideTheList,
                         ::testing::Values(RateSetting{"BaudRate", &SettingsStore::SetBaudRate},
                                           RateSetting{"BaudRateUSB",
                                                       &SettingsStore::SetBaudRateUSB}),
                         [](const auto& Case) { return std::string(Case.param.Name); });

TEST_F(LinkSetupTest, OverridesReplaceStoredValuesWithoutReadingThem) {
    Store.SetBaudRate(9);
    Store.SetBaudRateUSB(-1);
    Store.SetComPort(3);

    LinkOverrides Overrides;
    Overrides.Rate = 38400;
    Overrides.PortNumber = 0;
    Overrides.DetectUSB = false;
    // Indexes 9 and -1 would fail to convert, so this result proves that overridden values are
    // never read. Rate sets both rates to 38400, and port 0 passes through.
    EXPECT_EQ(ReadLinkParameters(Store, Overrides), (LinkParameters{0, 38400, 38400, false}));

    Store.SetBaudRate(1);
    Store.SetBaudRateUSB(4);
    LinkOverrides UsbOnly;
    UsbOnly.DetectUSB = true;
    Store.SetDetectUSB(false);
    // Only DetectUSB is overridden here. Port 3 and indexes 1 and 4 come from the store and give
    // 19200 and 115200, and the stored false is replaced by true.
    EXPECT_EQ(ReadLinkParameters(Store, UsbOnly), (LinkParameters{3, 19200, 115200, true}));
}

TEST(LinkSetup, ALinkIsBuiltClosedWithItsDetectionSetting) {
    const auto Off = CreateLink({4, 9600, 115200, false});
    // CreateLink builds the link without opening it.
    EXPECT_FALSE(Off->IsOpen());
    // With detection off in the parameters, the result is DetectionOff.
    EXPECT_EQ(DetectUsb(*Off), UsbDetection::DetectionOff);
}

struct DetectionCase {
    const char* Name;
    UsbDetection Result;
    const char* Status;
    // These record whether UsbRefusal refuses when its second argument is false and when it is
    // true.
    bool RefusedAlways;
    bool RefusedWhenUsbRequired;
};

void PrintTo(const DetectionCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class DetectionResult : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectionResult, HasItsStatusTextAndRefusals) {
    const DetectionCase& C = GetParam();
    EXPECT_EQ(DetectionStatusText(C.Result), C.Status);
    // Having a value means the result is refused.
    EXPECT_EQ(UsbRefusal(C.Result, false).has_value(), C.RefusedAlways);
    EXPECT_EQ(UsbRefusal(C.Result, true).has_value(), C.RefusedWhenUsbRequired);
}

INSTANTIATE_TEST_SUITE_P(
    LinkSetup, DetectionResult,
    ::testing::Values(DetectionCase{"OneDevice", UsbDetection::OneDevice,
                                    "USB device found. Ready to download", false, false},
                      DetectionCase{"SeveralDevices", UsbDetection::SeveralDevices,
                                    "More than one USB device connected. Please connect only one",
                                    true, true},
                      DetectionCase{"NoDevice", UsbDetection::NoDevice,
                                    "No USB device found. Ready to open serial COM", false, true},
                      DetectionCase{"DetectionOff", UsbDetection::DetectionOff,
                                    "Ready to open serial COM", false, true}),
    [](const auto& Case) { return std::string(Case.param.Name); });

TEST(LinkSetup, RefusalsSayWhy) {
    // For several devices, the refusal text matches the status text.
    EXPECT_EQ(UsbRefusal(UsbDetection::SeveralDevices, false),
              "More than one USB device connected. Please connect only one");
    // For no device, when USB is required, the refusal is shorter than the status text.
    EXPECT_EQ(UsbRefusal(UsbDetection::NoDevice, true), "No USB device found");
}

} // namespace

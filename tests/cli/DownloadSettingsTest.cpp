/*
 * Checks that a download with no link options takes its port, USB detection, reset and line rate
 * from the stored settings file, and that an unusable stored value stops the download before any
 * byte is sent. SettingsText builds that file with a [Ports] group mapping COM7 to the simulator's
 * device, and each test writes it through FlashTool before running the tool.
 */
#include "tests/cli/FlashTool.h"
#include "tests/support/PanelSimProcess.h"

#include <gtest/gtest.h>

namespace {

// The settings file as QSettings writes it: spaces in key names are escaped as %20.
std::string SettingsText(const std::string& General, const std::string& Device) {
    return "[General]\n" + General + "\n[Ports]\nCOM7=" + Device + "\n";
}

struct StoredLink {
    const char* Name;
    std::string General;            // the [General] group's lines
    std::vector<std::string> Extra; // options after the file and the loaders
};

class SettingsDefaults : public testing::TestWithParam<StoredLink> {};

// No --port, --usb or --reset is passed, so each of these must come from the file or from --com.
TEST_P(SettingsDefaults, DownloadThroughTheMappedComPortAndResetThePanel) {
    PanelSimProcess Panel({"--erase-ms", "100"});
    const FlashTool Flash;
    const std::string Settings = SettingsText(GetParam().General, Panel.Device());
    Flash.WriteSettings(Settings);
    std::vector<std::string> Arguments{"download", SampleApp, "--loaders", Examples};
    Arguments.insert(Arguments.end(), GetParam().Extra.begin(), GetParam().Extra.end());

    const ChildResult Run = Flash.Run(Arguments);

    EXPECT_EQ(Run.Status, 0) << Run.Out << Run.Err << Panel.Log();
    // The first line shows a serial port was chosen rather than USB.
    EXPECT_EQ(SplitLines(Run.Out).front(), "Downloading on serial COM");
    EXPECT_EQ(LastLine(Run.Out), "Download complete");
    // The stored "Reset" made the panel end its session by itself.
    ASSERT_TRUE(Panel.WaitExit(5000)) << Panel.Log();
    EXPECT_NE(Panel.Log().find("session ended (after the reset frame)"), std::string::npos)
        << Panel.Log();
    // The run must leave the stored file exactly as written.
    EXPECT_EQ(ReadWholeFile(Flash.Config().Path("Corvane/Pyxalis AppLoader.conf")), Settings);
}

// Only COM7 has a [Ports] entry, so the second case can reach the panel only through --com 7, not
// the stored port 3.
INSTANTIATE_TEST_SUITE_P(
    Download, SettingsDefaults,
    testing::Values(StoredLink{"StoredComPort", "COM%20Port=7\nDetect%20USB=0\nReset=1\n", {}},
                    // --com overrides the stored port and turns USB detection off.
                    StoredLink{"ComOption", "COM%20Port=3\nReset=1\n", {"--com", "7"}}),
    [](const testing::TestParamInfo<StoredLink>& Case) { return Case.param.Name; });

// Stores a rate index outside the list of rates; the tool must exit 1 and the simulator must
// receive nothing.
TEST(SettingsDefaults, StoredRateIndexOutsideTheListFailsBeforeTheLinkIsUsed) {
    PanelSimProcess Panel({"--trace"});
    const FlashTool Flash;
    Flash.WriteSettings(
        SettingsText("COM%20Port=7\nBaud%20Rate=9\nDetect%20USB=0\n", Panel.Device()));

    const ChildResult Run = Flash.Run({"download", SampleApp, "--loaders", Examples});

    EXPECT_EQ(Run.Status, 1) << Run.Out << Run.Err;
    EXPECT_EQ(Run.Out, "'' is not a valid integer value\n");
    EXPECT_NE(Run.Err.find("the stored line settings cannot be used"), std::string::npos)
        << Run.Err;
    EXPECT_FALSE(Panel.WaitExit(300));
    EXPECT_EQ(Panel.Log().find(" RX "), std::string::npos) << Panel.Log();
}

} // namespace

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

TEST_P(SettingsDefaults, DownloadThroughTheMappedComPortAndResetThePanel) {
    PanelSimProcess panel({"--erase-ms", "100"});
    const FlashTool flash;
    const std::string settings = SettingsText(GetParam().General, panel.Device());
    flash.WriteSettings(settings);
    std::vector<std::string> arguments{"download", SampleApp, "--loaders", Examples};
    arguments.insert(arguments.end(), GetParam().Extra.begin(), GetParam().Extra.end());

    const ChildResult run = flash.Run(arguments);

    EXPECT_EQ(run.Status, 0) << run.Out << run.Err << panel.Log();
    EXPECT_EQ(SplitLines(run.Out).front(), "Downloading on serial COM");
    EXPECT_EQ(LastLine(run.Out), "Download complete");
    // The stored "Reset" made the panel end its session by itself.
    ASSERT_TRUE(panel.WaitExit(5000)) << panel.Log();
    EXPECT_NE(panel.Log().find("session ended (after the reset frame)"), std::string::npos)
        << panel.Log();
    EXPECT_EQ(ReadWholeFile(flash.Config().Path("Corvane/Pyxalis AppLoader.conf")), settings);
}

INSTANTIATE_TEST_SUITE_P(
    Download, SettingsDefaults,
    testing::Values(StoredLink{"StoredComPort", "COM%20Port=7\nDetect%20USB=0\nReset=1\n", {}},
                    // --com overrides the stored port and turns USB detection off.
                    StoredLink{"ComOption", "COM%20Port=3\nReset=1\n", {"--com", "7"}}),
    [](const testing::TestParamInfo<StoredLink>& Case) { return Case.param.Name; });

TEST(SettingsDefaults, StoredRateIndexOutsideTheListFailsBeforeTheLinkIsUsed) {
    PanelSimProcess panel({"--trace"});
    const FlashTool flash;
    flash.WriteSettings(
        SettingsText("COM%20Port=7\nBaud%20Rate=9\nDetect%20USB=0\n", panel.Device()));

    const ChildResult run = flash.Run({"download", SampleApp, "--loaders", Examples});

    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_EQ(run.Out, "'' is not a valid integer value\n");
    EXPECT_NE(run.Err.find("the stored line settings cannot be used"), std::string::npos)
        << run.Err;
    EXPECT_FALSE(panel.WaitExit(300));
    EXPECT_EQ(panel.Log().find(" RX "), std::string::npos) << panel.Log();
}

} // namespace

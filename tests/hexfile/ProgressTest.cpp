// The reader's one progress report, and the cancel request it lets through.
#include "hexfile/TIntelHexFile.h"
#include "tests/hexfile/HexTestSupport.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

namespace {

struct Report {
    std::string Text;
    int Position;
    bool ContinueOnEntry;
};

THexProgressEvent Recorder(std::vector<Report>& Reports, bool Cancel) {
    return [&Reports, Cancel](const std::string& Text, int Position, bool& Continue) {
        Reports.push_back({Text, Position, Continue});
        if (Cancel)
            Continue = false;
    };
}

TEST(LoadFromFile, ReportsReadingBeforeTheRead) {
    const TempHexFile file(HexFile({Record(0, 0x10, {1}), EndRecord}));
    std::vector<Report> reports;
    TIntelHexFile image;
    image.OnProgress = Recorder(reports, false);
    EXPECT_EQ(image.LoadFromFile(file.Path()), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Text, "Reading " + file.Path());
    EXPECT_EQ(reports[0].Position, 0);
    EXPECT_TRUE(reports[0].ContinueOnEntry);
    EXPECT_NE(image.Records.GetFirst(), nullptr);
}

// The path does not exist: had the reader tried to open it, the error would be code 11.
TEST(LoadFromFile, CancelOnReadingStopsBeforeOpening) {
    const std::string path = ::testing::TempDir() + "no-such-dir/preload.h86";
    std::vector<Report> reports;
    TIntelHexFile image;
    image.OnProgress = Recorder(reports, true);
    try {
        image.LoadFromFile(path);
        FAIL() << "no error";
    } catch (const TIntelHexFileError& error) {
        EXPECT_EQ(error.Code, 0);
        EXPECT_EQ(error.Message, "Download aborted by user!");
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Text, "Reading " + path);
}

TEST(LoadFromFile, WithoutHandlerReadsSilently) {
    const TempHexFile file(HexFile({Record(0, 0x10, {1}), EndRecord}));
    TIntelHexFile image;
    EXPECT_EQ(image.LoadFromFile(file.Path()), 0);
    EXPECT_EQ(WalkAddresses(image), std::vector<std::int32_t>{0});
}

TEST(ReportProgress, PassesTextAndPositionAndThrowsOnlyOnCancel) {
    std::vector<Report> reports;
    TIntelHexFile image;
    image.ReportProgress("nobody listens", 10);

    image.OnProgress = Recorder(reports, false);
    image.ReportProgress("Writing", 42);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Text, "Writing");
    EXPECT_EQ(reports[0].Position, 42);
    EXPECT_TRUE(reports[0].ContinueOnEntry);

    image.OnProgress = Recorder(reports, true);
    try {
        image.ReportProgress("Verifying", 100);
        FAIL() << "no error";
    } catch (const TIntelHexFileError& error) {
        EXPECT_EQ(error.Code, 0);
        EXPECT_EQ(error.Message, "Download aborted by user!");
    }
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[1].ContinueOnEntry);
}

} // namespace

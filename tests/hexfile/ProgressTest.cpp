// The reader's one progress report, and the cancel request it lets through.
#include "hexfile/TIntelHexFile.h"
#include "tests/hexfile/HexTestSupport.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

namespace {

// One captured call to the handler; ContinueOnEntry is the flag's value as handed in, before the
// recorder may clear it.
struct Report {
    std::string Text;
    int Position;
    bool ContinueOnEntry;
};

// Builds a handler that logs every call into Reports, which is captured by reference and so must
// outlive the handler, and that asks to stop by clearing Continue when Cancel is set.
THexProgressEvent Recorder(std::vector<Report>& Reports, bool Cancel) {
    return [&Reports, Cancel](const std::string& Text, int Position, bool& Continue) {
        Reports.push_back({Text, Position, Continue});
        if (Cancel)
            Continue = false;
    };
}

TEST(LoadFromFile, ReportsReadingBeforeTheRead) {
    const TempHexFile File(HexFile({Record(0, 0x10, {1}), EndRecord}));
    std::vector<Report> Reports;
    TIntelHexFile Image;
    Image.OnProgress = Recorder(Reports, false);
    // A load that reaches its end returns 0, with exactly one report at position 0 and records in
    // the image.
    EXPECT_EQ(Image.LoadFromFile(File.Path()), 0);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Text, "Reading " + File.Path());
    EXPECT_EQ(Reports[0].Position, 0);
    EXPECT_TRUE(Reports[0].ContinueOnEntry);
    EXPECT_NE(Image.Records.GetFirst(), nullptr);
}

// The path does not exist: had the reader tried to open it, the error would be code 11.
TEST(LoadFromFile, CancelOnReadingStopsBeforeOpening) {
    const std::string Path = ::testing::TempDir() + "no-such-dir/preload.h86";
    std::vector<Report> Reports;
    TIntelHexFile Image;
    Image.OnProgress = Recorder(Reports, true);
    try {
        Image.LoadFromFile(Path);
        FAIL() << "no error";
    } catch (const TIntelHexFileError& Error) {
        // Code 0 with the abort message is the cancel, not the code 11 an open would give.
        EXPECT_EQ(Error.Code, 0);
        EXPECT_EQ(Error.Message, "Download aborted by user!");
    }
    // Exactly one report: nothing further is reported after the cancel.
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Text, "Reading " + Path);
}

// No OnProgress is set: the load must neither fail nor call anything, and still builds the single
// block at 0.
TEST(LoadFromFile, WithoutHandlerReadsSilently) {
    const TempHexFile File(HexFile({Record(0, 0x10, {1}), EndRecord}));
    TIntelHexFile Image;
    EXPECT_EQ(Image.LoadFromFile(File.Path()), 0);
    EXPECT_EQ(WalkAddresses(Image), std::vector<std::int32_t>{0});
}

TEST(ReportProgress, PassesTextAndPositionAndThrowsOnlyOnCancel) {
    std::vector<Report> Reports;
    TIntelHexFile Image;
    // With no handler, ReportProgress returns without throwing.
    Image.ReportProgress("nobody listens", 10);

    Image.OnProgress = Recorder(Reports, false);
    Image.ReportProgress("Writing", 42);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Text, "Writing");
    EXPECT_EQ(Reports[0].Position, 42);
    EXPECT_TRUE(Reports[0].ContinueOnEntry);

    // The new handler writes into the same Reports, so the cancelled call becomes the second
    // entry.
    Image.OnProgress = Recorder(Reports, true);
    try {
        Image.ReportProgress("Verifying", 100);
        FAIL() << "no error";
    } catch (const TIntelHexFileError& Error) {
        EXPECT_EQ(Error.Code, 0);
        EXPECT_EQ(Error.Message, "Download aborted by user!");
    }
    ASSERT_EQ(Reports.size(), 2u);
    // Continue arrives true every time; only the handler clearing it makes ReportProgress throw.
    EXPECT_TRUE(Reports[1].ContinueOnEntry);
}

} // namespace

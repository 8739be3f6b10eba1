// What LoadFromFile makes of a file: the blocks it yields, or the line it refuses and why.
#include "hexfile/TIntelHexFile.h"
#include "tests/hexfile/HexTestSupport.h"
#include "tests/support/HexText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <utility>

namespace {

constexpr std::int32_t S(std::uint32_t Address) {
    return static_cast<std::int32_t>(Address);
}

std::string Lower(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Text;
}

struct Supplied {
    std::uint32_t Address;
    std::vector<std::uint8_t> Bytes;
};

struct AcceptedCase {
    std::string Name;
    std::string Text;
    std::vector<std::int32_t> Blocks; // in walk order
    std::vector<Supplied> Data;       // later entries win where they overlap
};

void PrintTo(const AcceptedCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const std::vector<std::uint8_t> Sixteen = Counting(16, 0x40);

const AcceptedCase AcceptedCases[] = {
    {"OnlyEndOfFileGivesEmptyImage", HexFile({EndRecord}), {}, {}},
    {"DataAtZeroFirstCreatesBlockZero",
     HexFile({Record(0, 0, Sixteen), EndRecord}),
     {0},
     {{0, Sixteen}}},
    {"LowerCaseDigits",
     Lower(HexFile({Record(0, 0xABC0, Sixteen), EndRecord})),
     {0xAB00},
     {{0xABC0, Sixteen}}},
    {"CrLfLineEnds",
     HexFile({Record(0, 0x20, Sixteen), EndRecord}, "\r\n"),
     {0},
     {{0x20, Sixteen}}},
    {"FinalEndOfFileWithoutLineFeed",
     Record(0, 0x20, Sixteen) + "\n" + EndRecord,
     {0},
     {{0x20, Sixteen}}},
    {"EndOfFileFollowedByCtrlZ",
     Record(0, 0x20, Sixteen) + "\r\n" + EndRecord + "\x1A" + "garbage\n",
     {0},
     {{0x20, Sixteen}}},
    {"CarriageReturnsDroppedAnywhere",
     "\r:10\r0020" + Record(0, 0x20, Sixteen).substr(7) + "\r\r\n\r" + EndRecord + "\r\r",
     {0},
     {{0x20, Sixteen}}},
    {"CarriageReturnsAloneAroundOnlyEndOfFile", EndRecord + "\r", {}, {}},
    {"LinesAfterEndOfFileNeverRead",
     HexFile({EndRecord, "", "not a record", Record(3, 0, {0, 0, 0, 0}), Record(0, 0, Sixteen)}),
     {},
     {}},
    {"LongestLineHas121DataBytes",
     HexFile({Record(0, 0xC0, Counting(121)), EndRecord}),
     {0, 0x100},
     {{0xC0, Counting(121)}}},
    {"EndOfFileRecordWithDataEndsRead",
     HexFile({Record(0, 0x10, {1}), Record(1, 0x1234, {1, 2, 3}), Record(0, 0x10, {2})}),
     {0},
     {{0x10, {1}}}},
    {"RecordAtF8SpansTwoBlocks",
     HexFile({Record(0, 0xF8, Sixteen), EndRecord}),
     {0, 0x100},
     {{0xF8, Sixteen}}},
    {"DataRecordWithoutBytesCreatesNoBlock", HexFile({Record(0, 0x500, {}), EndRecord}), {}, {}},
    {"LinearAddressRunsAcross64KiB",
     HexFile({Record(4, 0, {0x00, 0x01}), Record(0, 0xFFF0, Counting(32)), EndRecord}),
     {0x1FF00, 0x20000},
     {{0x1FFF0, Counting(32)}}},
    {"OffsetPastFFFFContinuesInNext64KiB",
     HexFile({Record(0, 0xFFF8, Sixteen), EndRecord}),
     {0xFF00, 0x10000},
     {{0xFFF8, Sixteen}}},
    {"Segment1000",
     HexFile({Record(2, 0, {0x10, 0x00}), Record(0, 0x10, {7}), EndRecord}),
     {0x10000},
     {{0x10010, {7}}}},
    {"Segment1800CountsTopFourBitsOnly",
     HexFile({Record(2, 0, {0x18, 0x00}), Record(0, 0x10, {7}), EndRecord}),
     {0x10000},
     {{0x10010, {7}}}},
    {"Segment1234CountsTopFourBitsOnly",
     HexFile({Record(2, 0, {0x12, 0x34}), Record(0, 0, {7}), EndRecord}),
     {0x10000},
     {{0x10000, {7}}}},
    {"Segment8000SignExtends",
     HexFile({Record(2, 0, {0x80, 0x00}), Record(0, 0x10, {7}), EndRecord}),
     {S(0xFFF80000)},
     {{0xFFF80010, {7}}}},
    {"SegmentF000WalksBeforeLowSegments",
     HexFile({Record(2, 0, {0x70, 0x00}), Record(0, 0, {1}), Record(2, 0, {0xF0, 0x00}),
              Record(0, 0, {2}), Record(2, 0, {0x00, 0x00}), Record(0, 0, {3}), EndRecord}),
     {S(0xFFFF0000), 0, 0x70000},
     {{0x70000, {1}}, {0xFFFF0000, {2}}, {0, {3}}}},
    {"SegmentWithExtraDataBytes",
     HexFile({Record(2, 0, {0x20, 0x00, 0x55}), Record(0, 0, {7}), EndRecord}),
     {0x20000},
     {{0x20000, {7}}}},
    {"Linear0012",
     HexFile({Record(4, 0, {0x00, 0x12}), Record(0, 0, {7}), EndRecord}),
     {0x120000},
     {{0x120000, {7}}}},
    {"Linear1234UsesSecondByteOnly",
     HexFile({Record(4, 0, {0x12, 0x34}), Record(0, 0, {7}), EndRecord}),
     {0x340000},
     {{0x340000, {7}}}},
    {"Linear0080SignExtends",
     HexFile({Record(4, 0, {0x00, 0x80}), Record(0, 0, {7}), EndRecord}),
     {S(0xFF800000)},
     {{0xFF800000, {7}}}},
    {"Linear00FFSignExtends",
     HexFile({Record(4, 0, {0x00, 0xFF}), Record(0, 0x1234, {7}), EndRecord}),
     {S(0xFFFF1200)},
     {{0xFFFF1234, {7}}}},
    {"UpperAddressHoldsUntilNextAddressRecord",
     HexFile({Record(4, 0, {0x00, 0x02}), Record(0, 0x10, {1}), Record(0, 0x120, {2}),
              Record(2, 0, {0x00, 0x00}), Record(0, 0x30, {3}), EndRecord}),
     {0, 0x20000, 0x20100},
     {{0x20010, {1}}, {0x20120, {2}}, {0x30, {3}}}},
    {"LaterRecordReplacesOverlap",
     HexFile({Record(0, 0x10, {1, 2, 3, 4}), Record(0, 0x12, {9, 9}), EndRecord}),
     {0},
     {{0x10, {1, 2, 3, 4}}, {0x12, {9, 9}}}},
    {"DescendingRecordsWalkAscending",
     HexFile({Record(0, 0x300, {3}), Record(0, 0x200, {2}), Record(0, 0x100, {1}),
              Record(0, 0x250, {5}), EndRecord}),
     {0x100, 0x200, 0x300},
     {{0x100, {1}}, {0x200, {2}}, {0x250, {5}}, {0x300, {3}}}},
    // Fields convert as sscanf does: a blank after the colon is skipped and the count reads the
    // next two characters; a sign counts towards the width.
    {"BlankAfterColonSpillsIntoNextField", HexFile({": 0000001FF"}), {}, {}},
    {"SignedCountField", HexFile({":+1000000AB54", EndRecord}), {0}, {{0, {0xAB}}}},
    // "-FFF" converts to -0xFFF; the record address keeps its 16 bits, 0xF001.
    {"SignedAddressFieldKeeps16Bits",
     HexFile({Record(4, 0, {0x00, 0x01}), ":01-FFF00AB64", EndRecord}),
     {0x1F000},
     {{0x1F001, {0xAB}}}},
};

class Accepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(Accepted, YieldsBlocksAndBytes) {
    const AcceptedCase& c = GetParam();
    const TempHexFile file(c.Text);
    TIntelHexFile image;
    try {
        EXPECT_EQ(image.LoadFromFile(file.Path()), 0);
    } catch (const TIntelHexFileError& error) {
        FAIL() << "refused at line " << error.Line << ": " << error.Reason;
    }
    EXPECT_EQ(WalkAddresses(image), c.Blocks);

    std::map<std::uint32_t, std::uint8_t> expected;
    for (const Supplied& run : c.Data)
        for (std::size_t i = 0; i < run.Bytes.size(); ++i)
            expected[run.Address + static_cast<std::uint32_t>(i)] = run.Bytes[i];
    for (const auto& [address, value] : ImageBytes(image)) {
        const auto found = expected.find(address);
        const int want = found == expected.end() ? 0xFF : found->second;
        ASSERT_EQ(value, want) << "at 0x" << std::hex << address;
        if (found != expected.end())
            expected.erase(found);
    }
    EXPECT_TRUE(expected.empty()) << "bytes outside every block";
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, Accepted, testing::ValuesIn(AcceptedCases),
                         [](const auto& Case) { return Case.param.Name; });

struct RejectedCase {
    std::string Name;
    std::string Text;
    int Line;
    std::string Reason;
};

void PrintTo(const RejectedCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const std::string Data1 = Record(0, 0x10, {1, 2});

const RejectedCase RejectedCases[] = {
    {"EmptyFile", "", 1, "no end-of-file record"},
    {"OnlyCarriageReturns", "\r\r", 1, "no end-of-file record"},
    {"LastLineIsData", HexFile({Data1}), 2, "no end-of-file record"},
    {"LastLineIsDataWithoutLineFeed", Data1, 2, "no end-of-file record"},
    {"CtrlZBeforeEndOfFile", Data1 + "\n\x1A" + EndRecord + "\n", 2, "no end-of-file record"},
    {"BlankLineBeforeEndOfFile", HexFile({Data1, "", EndRecord}), 2, "blank line"},
    {"BlankAfterChecksum", HexFile({EndRecord + " "}), 1,
     "line has 12 characters, expected 11 for 0 data bytes"},
    {"BlankBeforeColon", HexFile({" " + EndRecord}), 1, "line does not start with ':'"},
    {"OneCharacterLonger", HexFile({Data1 + "0", EndRecord}), 1,
     "line has 16 characters, expected 15 for 2 data bytes"},
    {"OneCharacterShorter", HexFile({Data1.substr(0, 14), EndRecord}), 1,
     "line has 14 characters, expected 15 for 2 data bytes"},
    {"CarriageReturnsAloneSeparateNothing", Record(0, 0, Sixteen) + "\r" + EndRecord + "\r", 1,
     "line has 54 characters, expected 43 for 16 data bytes"},
    {"LineOf255Characters", HexFile({Record(0, 0, Counting(122)), EndRecord}), 1,
     "line longer than 254 characters"},
    {"TooShort", HexFile({":0000001FF"}), 1, "line has 10 characters, a record has at least 11"},
    {"CtrlZInsideRecord",
     ":0000\x1A"
     "0001FF\n",
     1, "line has 5 characters, a record has at least 11"},
    {"CountNotHex", HexFile({":G0000001FF"}), 1, "byte count is not hexadecimal"},
    {"AddressNotHex", HexFile({":00X00001FF"}), 1, "address is not hexadecimal"},
    {"TypeNotHex", HexFile({":000000X1FF"}), 1, "record type is not hexadecimal"},
    {"ChecksumNotHex", HexFile({":00000001XF"}), 1, "checksum is not hexadecimal"},
    {"DataByteNotHex", HexFile({":01000000G0FF"}), 1,
     "characters 10 to 11 are not a hexadecimal byte"},
    {"StartSegmentAddress", HexFile({Data1, Record(3, 0, {0, 0, 0x12, 0x34}), EndRecord}), 2,
     "record type 03 is not accepted"},
    {"StartLinearAddress", HexFile({Data1, Data1, Record(5, 0, {0, 0, 0x12, 0x34}), EndRecord}), 3,
     "record type 05 is not accepted"},
    {"UnknownType", HexFile({Record(0x10, 0, {}), EndRecord}), 1, "record type 10 is not accepted"},
    {"WrongChecksum", HexFile({":0200100001020C", EndRecord}), 1,
     "checksum is 0x0C, expected 0xEB"},
    {"SignedChecksum", HexFile({":00000001-1"}), 1, "checksum is 0xFFFFFFFF, expected 0xFF"},
    {"SegmentWithoutData", HexFile({Record(2, 0, {}), EndRecord}), 1,
     "extended segment address record without data"},
    {"LinearWithoutData", HexFile({Record(4, 0, {}), EndRecord}), 1,
     "extended linear address record with fewer than 2 data bytes"},
    {"LinearWithOneByte", HexFile({Record(4, 0, {0x01}), EndRecord}), 1,
     "extended linear address record with fewer than 2 data bytes"},
};

class Rejected : public testing::TestWithParam<RejectedCase> {};

TEST_P(Rejected, FailsWithFileErrorAtLine) {
    const RejectedCase& c = GetParam();
    const TempHexFile file(c.Text);
    const auto error = LoadError(file.Path());
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(error->Code, 11);
    EXPECT_EQ(error->Message, "Can't open file " + file.Path());
    EXPECT_EQ(error->Line, c.Line);
    EXPECT_EQ(error->Reason, c.Reason);
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, Rejected, testing::ValuesIn(RejectedCases),
                         [](const auto& Case) { return Case.param.Name; });

// Far more than one read chunk, so that lines straddle the chunk boundaries; records of every
// length in random order across 64 KiB windows, some lines ending in CR LF.
TEST(LoadFromFile, ManyRecordsInAnyOrderAcrossReadChunks) {
    std::mt19937 random(7);
    std::map<std::uint32_t, std::uint8_t> expected;
    std::string text;
    for (int i = 0; i < 6000; ++i) {
        const auto upper = static_cast<std::uint8_t>(random() % 4);
        const auto offset = static_cast<unsigned>(random() % 0x10000);
        std::vector<std::uint8_t> data(1 + random() % 121);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(random());
        const char* end = random() % 3 == 0 ? "\r\n" : "\n";
        text += Record(4, 0, {0x00, upper}) + end + Record(0, offset, data) + end;
        for (std::size_t k = 0; k < data.size(); ++k)
            expected[(std::uint32_t{upper} << 16) + offset + static_cast<std::uint32_t>(k)] =
                data[k];
    }
    text += EndRecord + "\n";
    ASSERT_GT(text.size(), 3u << 16);

    const TempHexFile file(text);
    TIntelHexFile image;
    image.LoadFromFile(file.Path());
    for (const auto& [address, value] : ImageBytes(image)) {
        const auto found = expected.find(address);
        ASSERT_EQ(value, found == expected.end() ? 0xFF : found->second)
            << "at 0x" << std::hex << address;
        if (found != expected.end())
            expected.erase(found);
    }
    EXPECT_TRUE(expected.empty()) << "bytes outside every block";
}

// The failure to open or read comes with the system's reason; the message stays the same.
TEST(LoadFromFile, MissingFileFailsWithFileError) {
    const std::string path = ::testing::TempDir() + "no-such-dir/app.hex";
    const auto error = LoadError(path);
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(error->Code, 11);
    EXPECT_EQ(error->Message, "Can't open file " + path);
    EXPECT_EQ(error->Line, 0);
    EXPECT_EQ(error->Reason, "cannot open: No such file or directory");
}

// A regular file whose read fails at once: the kernel refuses to read address 0 of the memory
// it stands for.
TEST(LoadFromFile, UnreadableFileIsNotMistakenForMissingEndOfFile) {
    const std::string path = "/proc/self/mem";
    const auto error = LoadError(path);
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(error->Code, 11);
    EXPECT_EQ(error->Message, "Can't open file " + path);
    EXPECT_EQ(error->Line, 1);
    EXPECT_EQ(error->Reason, "cannot read: Input/output error");
}

// Bytes the reader took from files, as the kernel counts them for this process.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "rchar:")
            return value;
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// One line with no end: a sparse file of 5 GiB, more characters than an int counts. The reader
// refuses it at its 255th character and reads no further.
TEST(LoadFromFile, EndlessLineIsRefusedWithoutReadingOn) {
    const std::string path = ::testing::TempDir() + "hexfile-endless-line";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << std::string(1 << 20, 'A');
    }
    std::filesystem::resize_file(path, 5ULL << 30);
    const long long before = BytesRead();
    const auto error = LoadError(path);
    const long long read = BytesRead() - before;
    std::filesystem::remove(path);
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(error->Code, 11);
    EXPECT_EQ(error->Line, 1);
    EXPECT_EQ(error->Reason, "line longer than 254 characters");
    EXPECT_LT(read, 1 << 20) << "the reader read on after the line was refused";
}

TEST(LoadFromFile, FailedReadKeepsBlocksStoredBefore) {
    const TempHexFile file(
        HexFile({Record(0, 0x100, {1}), Record(0, 0x300, {2}), "junk", EndRecord}));
    TIntelHexFile image;
    EXPECT_THROW(image.LoadFromFile(file.Path()), TIntelHexFileError);
    EXPECT_EQ(WalkAddresses(image), (std::vector<std::int32_t>{0x100, 0x300}));
}

// A block the file never supplied reads as erased flash and joins the walk.
TEST(LoadFromFile, UnsuppliedBlockFromGetRecordJoinsWalk) {
    const TempHexFile file(HexFile({Record(0, 0x100, {1}), Record(0, 0x300, {3}), EndRecord}));
    TIntelHexFile image;
    image.LoadFromFile(file.Path());
    const IntelRecord* block = image.Records.GetRecord(0x2A5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Address, 0x200);
    EXPECT_TRUE(std::all_of(block->Data.begin(), block->Data.end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(WalkAddresses(image), (std::vector<std::int32_t>{0x100, 0x200, 0x300}));
}

} // namespace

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

// Reinterprets an unsigned address as the signed value the block list stores: S(0xFFF80000) is
// -0x80000.
constexpr std::int32_t S(std::uint32_t Address) {
    return static_cast<std::int32_t>(Address);
}

std::string Lower(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Text;
}

// A run of bytes the file places at Address.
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

// Sixteen data bytes reused by many cases.
const std::vector<std::uint8_t> Sixteen = Counting(16, 0x40);

// Blocks are 256-byte aligned, so RecordAtF8 covers 0xF8 to 0x107 and makes blocks 0 and 0x100. A
// segment record uses only its top four bits, sign-extended, times 0x10000: 0x1234 gives 0x10000,
// 0x8000 gives 0xFFF80000 and 0xF000 gives 0xFFFF0000. A linear record uses its second byte,
// sign-extended, shifted left 16: 0x1234 gives 0x340000, and 0x00FF with offset 0x1234 gives
// 0xFFFF1234, in block 0xFFFF1200.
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
    const AcceptedCase& C = GetParam();
    const TempHexFile File(C.Text);
    TIntelHexFile Image;
    try {
        // A refusal is reported with its line and reason, not as an unexpected exception.
        EXPECT_EQ(Image.LoadFromFile(File.Path()), 0);
    } catch (const TIntelHexFileError& Error) {
        FAIL() << "refused at line " << Error.Line << ": " << Error.Reason;
    }
    EXPECT_EQ(WalkAddresses(Image), C.Blocks);

    // Runs are applied in order, so a later run overwrites the bytes it shares with an earlier
    // one.
    std::map<std::uint32_t, std::uint8_t> Expected;
    for (const Supplied& Run : C.Data)
        for (std::size_t I = 0; I < Run.Bytes.size(); ++I)
            Expected[Run.Address + static_cast<std::uint32_t>(I)] = Run.Bytes[I];
    // Each byte in the image must equal its supplied value, or 0xFF if nothing was supplied there.
    // Supplied bytes are erased as they are seen, so any left over lie outside every block.
    for (const auto& [address, value] : ImageBytes(Image)) {
        const auto Found = Expected.find(address);
        const int Want = Found == Expected.end() ? 0xFF : Found->second;
        ASSERT_EQ(value, Want) << "at 0x" << std::hex << address;
        if (Found != Expected.end())
            Expected.erase(Found);
    }
    EXPECT_TRUE(Expected.empty()) << "bytes outside every block";
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, Accepted, testing::ValuesIn(AcceptedCases),
                         [](const auto& Case) { return Case.param.Name; });

struct RejectedCase {
    std::string Name;
    std::string Text;
    // The 1-based line the loader reports. A data line at the end is reported at the line after
    // it, where the end-of-file record was looked for.
    int Line;
    std::string Reason;
};

void PrintTo(const RejectedCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// A 2-byte data record, 11 + 2 × 2 = 15 characters long.
const std::string Data1 = Record(0, 0x10, {1, 2});

// Expected lengths are 11 + 2 × count. Lone CRs are dropped without splitting lines, so
// CarriageReturnsAloneSeparateNothing joins 43 + 11 = 54 characters. 121 bytes make 253
// characters, and 122 make the refused 255. In WrongChecksum the bytes sum to 02+00+10+00+01+02 =
// 0x15, so the expected checksum is 0x100 - 0x15 = 0xEB.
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

// Every refusal carries code 11 and the same message; only Line and Reason tell the cases apart.
TEST_P(Rejected, FailsWithFileErrorAtLine) {
    const RejectedCase& C = GetParam();
    const TempHexFile File(C.Text);
    const auto Error = LoadError(File.Path());
    ASSERT_TRUE(Error) << "accepted";
    EXPECT_EQ(Error->Code, 11);
    EXPECT_EQ(Error->Message, "Can't open file " + File.Path());
    EXPECT_EQ(Error->Line, C.Line);
    EXPECT_EQ(Error->Reason, C.Reason);
}

INSTANTIATE_TEST_SUITE_P(LoadFromFile, Rejected, testing::ValuesIn(RejectedCases),
                         [](const auto& Case) { return Case.param.Name; });

// Far more than one read chunk, so that lines straddle the chunk boundaries; records of every
// length in random order across 64 KiB windows, some lines ending in CR LF.
TEST(LoadFromFile, ManyRecordsInAnyOrderAcrossReadChunks) {
    // Each round writes a linear record choosing one of four 64 KiB windows, then 1 to 121 random
    // bytes at a random offset. An offset near 0xFFFF carries into the next window, matching the
    // sum used for Expected. Later rounds overwrite earlier bytes, as in the loader.
    std::mt19937 Random(7);
    std::map<std::uint32_t, std::uint8_t> Expected;
    std::string Text;
    for (int I = 0; I < 6000; ++I) {
        const auto Upper = static_cast<std::uint8_t>(Random() % 4);
        const auto Offset = static_cast<unsigned>(Random() % 0x10000);
        std::vector<std::uint8_t> Data(1 + Random() % 121);
        for (auto& B : Data)
            B = static_cast<std::uint8_t>(Random());
        const char* End = Random() % 3 == 0 ? "\r\n" : "\n";
        Text += Record(4, 0, {0x00, Upper}) + End + Record(0, Offset, Data) + End;
        for (std::size_t K = 0; K < Data.size(); ++K)
            Expected[(std::uint32_t{Upper} << 16) + Offset + static_cast<std::uint32_t>(K)] =
                Data[K];
    }
    Text += EndRecord + "\n";
    // Makes sure the text exceeds 3 << 16 = 196608 bytes.
    ASSERT_GT(Text.size(), 3u << 16);

    const TempHexFile File(Text);
    TIntelHexFile Image;
    // Any exception escaping here fails the test.
    Image.LoadFromFile(File.Path());
    for (const auto& [address, value] : ImageBytes(Image)) {
        const auto Found = Expected.find(address);
        ASSERT_EQ(value, Found == Expected.end() ? 0xFF : Found->second)
            << "at 0x" << std::hex << address;
        if (Found != Expected.end())
            Expected.erase(Found);
    }
    EXPECT_TRUE(Expected.empty()) << "bytes outside every block";
}

// The failure to open or read comes with the system's reason; the message stays the same.
TEST(LoadFromFile, MissingFileFailsWithFileError) {
    const std::string Path = ::testing::TempDir() + "no-such-dir/app.hex";
    const auto Error = LoadError(Path);
    ASSERT_TRUE(Error) << "accepted";
    EXPECT_EQ(Error->Code, 11);
    EXPECT_EQ(Error->Message, "Can't open file " + Path);
    EXPECT_EQ(Error->Line, 0);
    EXPECT_EQ(Error->Reason, "cannot open: No such file or directory");
}

// A regular file whose read fails at once: the kernel refuses to read address 0 of the memory
// it stands for.
TEST(LoadFromFile, UnreadableFileIsNotMistakenForMissingEndOfFile) {
    const std::string Path = "/proc/self/mem";
    const auto Error = LoadError(Path);
    ASSERT_TRUE(Error) << "accepted";
    EXPECT_EQ(Error->Code, 11);
    EXPECT_EQ(Error->Message, "Can't open file " + Path);
    EXPECT_EQ(Error->Line, 1);
    EXPECT_EQ(Error->Reason, "cannot read: Input/output error");
}

// Bytes the reader took from files, as the kernel counts them for this process.
long long BytesRead() {
    // Reads "name value" pairs until it reaches rchar.
    std::ifstream Io("/proc/self/io");
    std::string Name;
    long long Value = 0;
    while (Io >> Name >> Value) {
        if (Name == "rchar:")
            return Value;
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// One line with no end: a sparse file of 5 GiB, more characters than an int counts. The reader
// refuses it at its 255th character and reads no further.
TEST(LoadFromFile, EndlessLineIsRefusedWithoutReadingOn) {
    const std::string Path = ::testing::TempDir() + "hexfile-endless-line";
    {
        // 1 MiB of 'A' with no line feed. resize_file then extends the file to 5 GiB, which is
        // more than INT_MAX bytes.
        std::ofstream File(Path, std::ios::binary | std::ios::trunc);
        File << std::string(1 << 20, 'A');
    }
    std::filesystem::resize_file(Path, 5ULL << 30);
    // The rchar difference covers only the LoadError call, so it counts what the loader read.
    const long long Before = BytesRead();
    const auto Error = LoadError(Path);
    const long long Read = BytesRead() - Before;
    std::filesystem::remove(Path);
    ASSERT_TRUE(Error) << "accepted";
    EXPECT_EQ(Error->Code, 11);
    EXPECT_EQ(Error->Line, 1);
    EXPECT_EQ(Error->Reason, "line longer than 254 characters");
    // Reading less than the 1 MiB actually written shows the loader stopped soon after the
    // refusal.
    EXPECT_LT(Read, 1 << 20) << "the reader read on after the line was refused";
}

// The two data lines before the refused "junk" line stay in the image after the throw.
TEST(LoadFromFile, FailedReadKeepsBlocksStoredBefore) {
    const TempHexFile File(
        HexFile({Record(0, 0x100, {1}), Record(0, 0x300, {2}), "junk", EndRecord}));
    TIntelHexFile Image;
    EXPECT_THROW(Image.LoadFromFile(File.Path()), TIntelHexFileError);
    EXPECT_EQ(WalkAddresses(Image), (std::vector<std::int32_t>{0x100, 0x300}));
}

// A block the file never supplied reads as erased flash and joins the walk.
TEST(LoadFromFile, UnsuppliedBlockFromGetRecordJoinsWalk) {
    const TempHexFile File(HexFile({Record(0, 0x100, {1}), Record(0, 0x300, {3}), EndRecord}));
    TIntelHexFile Image;
    Image.LoadFromFile(File.Path());
    // 0x2A5 rounds down to 0x200, which is inserted between the two supplied blocks.
    const IntelRecord* Block = Image.Records.GetRecord(0x2A5);
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(Block->Address, 0x200);
    EXPECT_TRUE(std::all_of(Block->Data.begin(), Block->Data.end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(WalkAddresses(Image), (std::vector<std::int32_t>{0x100, 0x200, 0x300}));
}

} // namespace

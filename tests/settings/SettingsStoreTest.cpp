/*
 * Tests SettingsStore against the text of its file. It covers the defaults when no file exists,
 * the exact top-level line each setter writes, how unusual stored text is read back, paths that
 * keep every character, ignoring a shared file, and seeing changes from another instance or
 * process on the next read. Parameterised suites pair a setter or a file text with its expected
 * result, and each PrintTo shows only the case name. A value that Qt reads as something other than
 * text makes only its own getter throw SettingsError naming that value.
 */
#include "settings/SettingsStore.h"

#include "settings/SettingsError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/StoreFiles.h"

#include <QFile>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class SettingsStoreTest : public StoreTest {};

// The defaults are COM port 1, baud rate 1, USB rate 4, USB detection on, reset off and an empty
// default file. Reading them must not create the file.
TEST_F(SettingsStoreTest, ReadsDefaultsWithoutWritingAnything) {
    const StoredSettings Defaults{{1, 1, 4, true, false}, ""};
    EXPECT_EQ(ReadStored(Store), Defaults);
    EXPECT_FALSE(QFile::exists(StoreFilePath()));
}

struct TextCase {
    const char* Name;
    std::function<void(SettingsStore&)> Write;
    std::string FileText;
};

void PrintTo(const TextCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class StoredText : public SettingsStoreTest, public ::testing::WithParamInterface<TextCase> {};

// Starting without a file, one setter call must produce exactly one line under [General], with the
// spaces in the key written as %20.
TEST_P(StoredText, IsTopLevelText) {
    GetParam().Write(Store);
    EXPECT_EQ(ReadStoreText(), GetParam().FileText);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, StoredText,
    ::testing::Values(
        TextCase{"ComPort", [](SettingsStore& s) { s.SetComPort(7); }, "[General]\nCOM%20Port=7\n"},
        TextCase{"NegativeRate", [](SettingsStore& s) { s.SetBaudRate(-1); },
                 "[General]\nBaud%20Rate=-1\n"},
        TextCase{"SmallestInteger", [](SettingsStore& s) { s.SetBaudRateUSB(INT_MIN); },
                 "[General]\nBaud%20Rate%20USB=-2147483648\n"},
        TextCase{"DetectOff", [](SettingsStore& s) { s.SetDetectUSB(false); },
                 "[General]\nDetect%20USB=0\n"},
        TextCase{"DetectOn", [](SettingsStore& s) { s.SetDetectUSB(true); },
                 "[General]\nDetect%20USB=1\n"},
        TextCase{"ResetOn", [](SettingsStore& s) { s.SetReset(true); }, "[General]\nReset=1\n"},
        TextCase{"DefaultFile", [](SettingsStore& s) { s.SetDefaultFile("/srv/fw/panel.h86"); },
                 "[General]\nDefault%20File=/srv/fw/panel.h86\n"}),
    [](const auto& Case) { return std::string(Case.param.Name); });

// Read returns an int32, so the bool getters are wrapped below to give 0 or 1.
struct ReadCase {
    const char* Name;
    std::string FileText;
    std::function<std::int32_t(const SettingsStore&)> Read;
    std::int32_t Expected;
};

void PrintTo(const ReadCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class StoredValue : public SettingsStoreTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(StoredValue, ReadsAs) {
    WriteStoreText(GetParam().FileText);
    EXPECT_EQ(GetParam().Read(Store), GetParam().Expected);
}

std::int32_t ComPort(const SettingsStore& S) {
    return S.GetComPort();
}
std::int32_t BaudRate(const SettingsStore& S) {
    return S.GetBaudRate();
}
std::int32_t BaudRateUSB(const SettingsStore& S) {
    return S.GetBaudRateUSB();
}
std::int32_t DetectUSB(const SettingsStore& S) {
    return S.GetDetectUSB() ? 1 : 0;
}
std::int32_t Reset(const SettingsStore& S) {
    return S.GetReset() ? 1 : 0;
}

// Text that is not wholly a number falls back to the default: "abc", "12x" and "" give Baud Rate
// 1. A number outside the rate list, such as 9, is returned as stored. 4294967297, which is 2^32 +
// 1, does not fit 32 bits and gives the default 1 rather than a wrapped value. Quoted "25" reads
// as 25. Detect USB is true for any nonzero number and for the default, while Reset falls back to
// false.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, StoredValue,
    ::testing::Values(
        ReadCase{"RateNotANumber", "[General]\nBaud%20Rate=abc\n", BaudRate, 1},
        ReadCase{"RateWithTrailingJunk", "[General]\nBaud%20Rate=12x\n", BaudRate, 1},
        ReadCase{"RateEmpty", "[General]\nBaud%20Rate=\n", BaudRate, 1},
        ReadCase{"RateOutsideList", "[General]\nBaud%20Rate=9\n", BaudRate, 9},
        ReadCase{"UsbRateNegative", "[General]\nBaud%20Rate%20USB=-1\n", BaudRateUSB, -1},
        ReadCase{"UsbRateNotANumber", "[General]\nBaud%20Rate%20USB=fast\n", BaudRateUSB, 4},
        ReadCase{"ComPortNegative", "[General]\nCOM%20Port=-5\n", ComPort, -5},
        ReadCase{"ComPortQuoted", "[General]\nCOM%20Port=\"25\"\n", ComPort, 25},
        ReadCase{"ComPortBeyond32Bits", "[General]\nCOM%20Port=4294967297\n", ComPort, 1},
        ReadCase{"DetectTwo", "[General]\nDetect%20USB=2\n", DetectUSB, 1},
        ReadCase{"DetectNegative", "[General]\nDetect%20USB=-1\n", DetectUSB, 1},
        ReadCase{"DetectZero", "[General]\nDetect%20USB=0\n", DetectUSB, 0},
        ReadCase{"DetectNotANumber", "[General]\nDetect%20USB=abc\n", DetectUSB, 1},
        ReadCase{"ResetNotANumber", "[General]\nReset=abc\n", Reset, 0},
        ReadCase{"ResetTwo", "[General]\nReset=2\n", Reset, 1},
        ReadCase{"ResetEmpty", "[General]\nReset=\n", Reset, 0},
        // Only top-level values count; the [Ports] group belongs to the link.
        ReadCase{"ResetInOtherGroup", "[Ports]\nReset=1\n", Reset, 0},
        ReadCase{"ComPortBesidePorts", "[General]\nCOM%20Port=3\n\n[Ports]\nCOM3=/dev/ttyUSB0\n",
                 ComPort, 3}),
    [](const auto& Case) { return std::string(Case.param.Name); });

// The paths include non-ASCII letters, backslashes, a comma, a leading @, quotes and brackets,
// surrounding spaces and the empty string. Some of these Qt's INI format would otherwise read as a
// list or a typed value, and each must come back unchanged through a fresh instance.
TEST_F(SettingsStoreTest, DefaultFileKeepsEveryCharacter) {
    for (const std::string Path : {
             "/home/jürgen/прошивка v2.hex",
             "C:\\Firmware\\panel, rev 3.h86",
             "@fw.hex",
             "fw;1=2 \"quoted\" [x].hex",
             "  spaces around  ",
             "",
         }) {
        Store.SetDefaultFile(Path);
        EXPECT_EQ(SettingsStore().GetDefaultFile(), Path);
    }
}

TEST_F(SettingsStoreTest, IgnoresOrganisationWideSettings) {
    // The file sits in the user's config folder under the organisation name alone. Its values must
    // not be picked up, so the getters still give the defaults 1 and false.
    const QString Shared = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Corvane.conf";
    QFile File(Shared);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("[General]\nCOM%20Port=9\nReset=1\n");
    File.close();
    EXPECT_EQ(Store.GetComPort(), 1);
    EXPECT_FALSE(Store.GetReset());
    QFile::remove(Shared);
}

TEST_F(SettingsStoreTest, ValuesWrittenByAnotherInstanceAreSeenAtOnce) {
    SettingsStore Other;
    const SettingsValues Changed{12, 0, 2, false, true};
    // Reading once before the other instance writes shows that a value read earlier is not kept in
    // place of the file's newer contents.
    EXPECT_EQ(Store.GetComPort(), 1);
    Other.StoreAll(Changed);
    Other.SetDefaultFile("/fw/a.hex");
    EXPECT_EQ(ReadStored(Store), (StoredSettings{Changed, "/fw/a.hex"}));
    Other.SetReset(false);
    EXPECT_FALSE(Store.GetReset());
}

// Runs the separate writer program with a setting name and its text, returning its exit status and
// stderr.
ChildResult RunWriter(const std::string& What, const std::string& Text) {
    return RunChild(SETTINGS_WRITER, {What, Text});
}

TEST_F(SettingsStoreTest, ValuesWrittenByAnotherProcessAreSeenAtOnce) {
    Store.SetComPort(3);
    ASSERT_EQ(Store.GetComPort(), 3);
    // Every change alters the file's length, so none can pass for the version read before.
    for (const std::int32_t Port : {12, 100, 7}) {
        // From 3 the digit counts run 1, 2, 3, 1, so each write leaves a file whose length differs
        // from the one before.
        const ChildResult Run = RunWriter("ComPort", std::to_string(Port));
        ASSERT_EQ(Run.Status, 0) << Run.Err;
        EXPECT_EQ(Store.GetComPort(), Port);
    }
    // The non-ASCII path has to pass through the child's argv and be read back byte for byte.
    const ChildResult Run = RunWriter("DefaultFile", "/home/jürgen/fw.hex");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Store.GetDefaultFile(), "/home/jürgen/fw.hex");
}

// A file text whose value Qt reads as a non-text type, the getter that must fail on it, and the
// exact message expected.
struct TypeCase {
    const char* Name;
    std::string FileText;
    std::function<void(const SettingsStore&)> Read;
    const char* Message;
};

void PrintTo(const TypeCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class OtherTypeThanText : public SettingsStoreTest,
                          public ::testing::WithParamInterface<TypeCase> {};

// Reaching ADD_FAILURE means no exception was thrown. Any exception other than SettingsError
// escapes and fails the test.
TEST_P(OtherTypeThanText, FailsTheRead) {
    WriteStoreText(GetParam().FileText);
    try {
        GetParam().Read(Store);
        ADD_FAILURE() << "the read succeeded";
    } catch (const SettingsError& E) {
        EXPECT_STREQ(E.what(), GetParam().Message);
    }
}

// What Qt reads back from the file as something else than text: lists, byte arrays, invalid
// values and the typed forms it writes for other types.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, OtherTypeThanText,
    ::testing::Values(TypeCase{"ComPortList", "[General]\nCOM%20Port=1, 2\n",
                               [](const SettingsStore& s) { s.GetComPort(); },
                               "Invalid data type for 'COM Port'"},
                      TypeCase{"RateByteArray", "[General]\nBaud%20Rate=@ByteArray(1)\n",
                               [](const SettingsStore& s) { s.GetBaudRate(); },
                               "Invalid data type for 'Baud Rate'"},
                      TypeCase{"UsbRateInvalid", "[General]\nBaud%20Rate%20USB=@Invalid()\n",
                               [](const SettingsStore& s) { s.GetBaudRateUSB(); },
                               "Invalid data type for 'Baud Rate USB'"},
                      TypeCase{"DetectRect", "[General]\nDetect%20USB=@Rect(0 0 1 1)\n",
                               [](const SettingsStore& s) { s.GetDetectUSB(); },
                               "Invalid data type for 'Detect USB'"},
                      TypeCase{"ResetDate",
                               "[General]\nReset=@Variant(\\0\\0\\0\\xe\\0%\\x84\\xe3)\n",
                               [](const SettingsStore& s) { s.GetReset(); },
                               "Invalid data type for 'Reset'"},
                      TypeCase{"DefaultFileList", "[General]\nDefault%20File=a.hex, b.hex\n",
                               [](const SettingsStore& s) { s.GetDefaultFile(); },
                               "Invalid data type for 'Default File'"}),
    [](const auto& Case) { return std::string(Case.param.Name); });

// The byte array in Default File must not stop COM Port and Reset, on either side of it, from
// being read.
TEST_F(SettingsStoreTest, OtherTypeFailsOnlyItsOwnValue) {
    WriteStoreText("[General]\nCOM%20Port=5\nDefault%20File=@ByteArray(x)\nReset=1\n");
    EXPECT_THROW(Store.GetDefaultFile(), SettingsError);
    EXPECT_EQ(Store.GetComPort(), 5);
    EXPECT_TRUE(Store.GetReset());
}

} // namespace

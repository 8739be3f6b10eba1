/*
 * Tests the Ports group of the user settings, which maps COM port numbers to device paths. Each
 * test starts and ends with that group removed, so mappings do not carry over between tests. An
 * unmapped port N falls back to /dev/ttyS(N-1), and a user mapping replaces that fallback, while a
 * machine-wide file is ignored. A link from CreateLink reads the mapping again at each Open, and
 * the list shows ports 1 to 20 plus each mapped port beyond them.
 */
#include "settings/PortsGroup.h"

#include "link/CSerial.h"
#include "link/ComPortPath.h"
#include "linksetup/LinkSetup.h"
#include "settings/UserSettings.h"
#include "tests/support/StoreFiles.h"
#include "tests/support/TestPty.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class PortsGroup : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Clear() {
        const std::unique_ptr<QSettings> Settings = OpenUserSettings();
        Settings->remove(QStringLiteral("Ports"));
        // sync writes the removal to the file at once, so the next reader sees it.
        Settings->sync();
    }

    // A link on COM port 15 as the programs build it, at 115200 bit/s, without USB detection.
    static std::unique_ptr<CSerial> Com15() { return CreateLink({15, 115200, 115200, false}); }
};

TEST_F(PortsGroup, MappedPortNamesTheDeviceSet) {
    MapComPort(15, "/dev/ttyACM0");
    const ComPortDevices Set = ReadComPortDevices();
    EXPECT_EQ(ComPortPath(15, Set).toStdString(), "/dev/ttyACM0");
    // An unmapped port falls back to the serial device numbered one lower: 14 gives /dev/ttyS13.
    EXPECT_EQ(ComPortPath(14, Set).toStdString(), "/dev/ttyS13");
}

TEST_F(PortsGroup, AMachineWideFileSetsNoDevice) {
    // The file goes in a folder under the machine-wide configuration path, not the user's.
    const QString Folder = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")) + "/Corvane";
    ASSERT_TRUE(QDir().mkpath(Folder));
    QFile File(Folder + "/Pyxalis AppLoader.conf");
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write("[Ports]\nCOM15=/dev/ttyACM7\nCOM30=/dev/ttyACM8\n");
    File.close();

    // COM15 keeps its fallback even though the machine-wide file maps it.
    EXPECT_EQ(ComPortPath(15, ReadComPortDevices()).toStdString(), "/dev/ttyS14");
    for (const ComPortMapping& Port : ListComPortMappings(ReadComPortDevices())) {
        EXPECT_FALSE(Port.FromSettings) << "COM" << Port.Number;
        // A port mapped only in the machine-wide file is not listed either.
        EXPECT_NE(Port.Number, 30);
    }
    // Removing the file keeps it from affecting later tests.
    EXPECT_TRUE(File.remove());
}

TEST_F(PortsGroup, SettingsFileIsWhereUsersEditIt) {
    TestPty Pty;
    // The mapping is written as hand-edited text, not through MapComPort.
    WriteStoreText("[Ports]\nCOM15=" + Pty.SlavePath() + "\n");

    const auto Link = Com15();
    ASSERT_NO_THROW(Link->Open());
    EXPECT_EQ(Link->DevicePath().toStdString(), Pty.SlavePath());
    // A byte written through the link must reach the pty's other side within 2 s.
    EXPECT_EQ(Link->Write("m", 1), 1);
    EXPECT_EQ(Pty.Receive(1, 2s), "m");
}

TEST_F(PortsGroup, OpenReadsTheMappingAfresh) {
    TestPty First;
    TestPty Second;
    const auto Link = Com15();

    MapComPort(15, First.SlavePath());
    ASSERT_NO_THROW(Link->Open());
    EXPECT_EQ(Link->DevicePath().toStdString(), First.SlavePath());

    MapComPort(15, Second.SlavePath());
    // The second Open, on the same link object, uses the new mapping.
    ASSERT_NO_THROW(Link->Open());
    EXPECT_EQ(Link->DevicePath().toStdString(), Second.SlavePath());
}

TEST_F(PortsGroup, ListShowsFirstTwentyAndEveryMappedPort) {
    TestPty Pty;
    MapComPort(3, "/dev/pyxalis-no-such-device");
    MapComPort(42, Pty.SlavePath());

    const std::vector<ComPortMapping> List = ListComPortMappings(ReadComPortDevices());

    // The 20 fixed ports plus port 42 make 21. Port 3 is already among the first 20, so it does
    // not appear twice.
    ASSERT_EQ(List.size(), 21u);
    for (std::size_t I = 0; I < 20; ++I)
        EXPECT_EQ(List[I].Number, int(I) + 1);
    EXPECT_EQ(List[2].Device.toStdString(), "/dev/pyxalis-no-such-device");
    EXPECT_TRUE(List[2].FromSettings);
    // A mapped path that does not exist is still listed, with Exists false.
    EXPECT_FALSE(List[2].Exists);
    // List[4] is COM5, which falls back to /dev/ttyS4.
    EXPECT_EQ(List[4].Device.toStdString(), "/dev/ttyS4");
    EXPECT_FALSE(List[4].FromSettings);
    EXPECT_EQ(List[20].Number, 42);
    EXPECT_EQ(List[20].Device.toStdString(), Pty.SlavePath());
    EXPECT_TRUE(List[20].FromSettings);
    EXPECT_TRUE(List[20].Exists);
}

} // namespace

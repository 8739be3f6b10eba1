#include "link/ComPortPath.h"

#include "link/UserSettings.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/PseudoTerminal.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QSettings UserSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsOrganization,
                     SettingsApplication);
}

class PortsGroup : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Clear() {
        QSettings Settings = UserSettings();
        Settings.remove(QStringLiteral("Ports"));
        Settings.sync();
    }

    static void Map(int Number, const std::string& Device) {
        QSettings Settings = UserSettings();
        Settings.setValue(QStringLiteral("Ports/COM%1").arg(Number),
                          QString::fromStdString(Device));
        Settings.sync();
    }
};

struct PathCase {
    int PortNumber;
    const char* Path;
};

void PrintTo(const PathCase& Case, std::ostream* Out) {
    *Out << "COM" << Case.PortNumber;
}

class UnmappedPort : public PortsGroup, public ::testing::WithParamInterface<PathCase> {};

TEST_P(UnmappedPort, NamesTheMatchingTtyS) {
    EXPECT_EQ(ComPortPath(GetParam().PortNumber).toStdString(), GetParam().Path);
}

INSTANTIATE_TEST_SUITE_P(Numbers, UnmappedPort,
                         ::testing::Values(PathCase{1, "/dev/ttyS0"}, PathCase{15, "/dev/ttyS14"},
                                           PathCase{255, "/dev/ttyS254"}, PathCase{0, ""},
                                           PathCase{-3, ""}));

TEST_F(PortsGroup, MappedPortNamesTheDeviceSet) {
    Map(15, "/dev/ttyACM0");
    EXPECT_EQ(ComPortPath(15).toStdString(), "/dev/ttyACM0");
    EXPECT_EQ(ComPortPath(14).toStdString(), "/dev/ttyS13");
}

TEST_F(PortsGroup, AMachineWideFileSetsNoDevice) {
    const QString Folder = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")) + "/Corvane";
    ASSERT_TRUE(QDir().mkpath(Folder));
    QFile File(Folder + "/Pyxalis AppLoader.conf");
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write("[Ports]\nCOM15=/dev/ttyACM7\nCOM30=/dev/ttyACM8\n");
    File.close();

    EXPECT_EQ(ComPortPath(15).toStdString(), "/dev/ttyS14");
    for (const ComPortMapping& Port : ListComPortMappings()) {
        EXPECT_FALSE(Port.FromSettings) << "COM" << Port.Number;
        EXPECT_NE(Port.Number, 30);
    }
    EXPECT_TRUE(File.remove());
}

TEST_F(PortsGroup, SettingsFileIsWhereUsersEditIt) {
    PseudoTerminal Pty;
    const QString Folder = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Corvane";
    ASSERT_TRUE(QDir().mkpath(Folder));
    QFile File(Folder + "/Pyxalis AppLoader.conf");
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(QByteArray("[Ports]\nCOM15=") + Pty.SlavePath().c_str() + "\n");
    File.close();

    CSerial Link(15, 115200, 115200, 50, 500, false);
    ASSERT_FALSE(OpenError(Link));
    EXPECT_EQ(Link.DevicePath().toStdString(), Pty.SlavePath());
    EXPECT_EQ(Link.Write("m", 1), 1);
    EXPECT_EQ(Pty.Receive(1, 2s), "m");
}

TEST_F(PortsGroup, OpenReadsTheMappingAfresh) {
    PseudoTerminal First;
    PseudoTerminal Second;
    CSerial Link(15, 115200, 115200, 50, 500, false);

    Map(15, First.SlavePath());
    ASSERT_FALSE(OpenError(Link));
    EXPECT_EQ(Link.DevicePath().toStdString(), First.SlavePath());

    Map(15, Second.SlavePath());
    ASSERT_FALSE(OpenError(Link));
    EXPECT_EQ(Link.DevicePath().toStdString(), Second.SlavePath());
}

TEST_F(PortsGroup, ComDeviceOverridesTheMapping) {
    PseudoTerminal Pty;
    Map(15, "/dev/pyxalis-no-such-device");
    CSerial Link(15, 115200, 115200, 50, 500, false);
    Link.SetComDevice(QString::fromStdString(Pty.SlavePath()));
    EXPECT_FALSE(OpenError(Link));

    Link.SetComDevice({});
    const auto Error = OpenError(Link);
    ASSERT_TRUE(Error);
    EXPECT_EQ(Link.DevicePath().toStdString(), "/dev/pyxalis-no-such-device");
}

TEST_F(PortsGroup, ListShowsFirstTwentyAndEveryMappedPort) {
    PseudoTerminal Pty;
    Map(3, "/dev/pyxalis-no-such-device");
    Map(42, Pty.SlavePath());

    const std::vector<ComPortMapping> List = ListComPortMappings();

    ASSERT_EQ(List.size(), 21u);
    for (std::size_t I = 0; I < 20; ++I)
        EXPECT_EQ(List[I].Number, int(I) + 1);
    EXPECT_EQ(List[2].Device.toStdString(), "/dev/pyxalis-no-such-device");
    EXPECT_TRUE(List[2].FromSettings);
    EXPECT_FALSE(List[2].Exists);
    EXPECT_EQ(List[4].Device.toStdString(), "/dev/ttyS4");
    EXPECT_FALSE(List[4].FromSettings);
    EXPECT_EQ(List[20].Number, 42);
    EXPECT_EQ(List[20].Device.toStdString(), Pty.SlavePath());
    EXPECT_TRUE(List[20].FromSettings);
    EXPECT_TRUE(List[20].Exists);
}

} // namespace

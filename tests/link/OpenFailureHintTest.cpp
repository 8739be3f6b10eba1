/*
 * Checks the hint OpenFailureHint builds from a serial port error kind, its reason text and the
 * device path: each case names a phrase the hint must contain, or nullptr for an empty hint.
 * Permission errors split by reason: access denied points to group membership, logging in again
 * and a udev rule; busy points to ModemManager; a lock failure points to another program. A
 * missing device names the path, and an unsupported operation gets no hint.
 */
#include "link/OpenFailureHint.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

struct HintCase {
    const char* Name;
    QSerialPort::SerialPortError Error;
    QString Reason;
    // Searched for as a substring, so each case checks one part of the hint.
    const char* MustContain; // nullptr: no hint
};

void PrintTo(const HintCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class OpenFailure : public ::testing::TestWithParam<HintCase> {};

TEST_P(OpenFailure, HintTellsWhatToDo) {
    const HintCase& Case = GetParam();
    // Every case uses the same path, which the Missing case expects to find in the hint.
    const std::string Hint = OpenFailureHint(Case.Error, Case.Reason, "/dev/ttyUSB0");
    if (Case.MustContain == nullptr)
        EXPECT_EQ(Hint, "");
    else
        EXPECT_NE(Hint.find(Case.MustContain), std::string::npos) << Hint;
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, OpenFailure,
    ::testing::Values(HintCase{"PermissionDenied", QSerialPort::PermissionError,
                               qt_error_string(EACCES), "sudo usermod -a -G dialout $USER"},
                      HintCase{"PermissionDeniedLogsInAgain", QSerialPort::PermissionError,
                               qt_error_string(EACCES), "log out and in again"},
                      HintCase{"PermissionDeniedNamesTheUdevRule", QSerialPort::PermissionError,
                               qt_error_string(EACCES), "70-pyxalis-ftdi.rules"},
                      HintCase{"DeviceBusy", QSerialPort::PermissionError, qt_error_string(EBUSY),
                               "ModemManager"},
                      HintCase{"Locked", QSerialPort::PermissionError,
                               "Permission error while locking the device", "another program"},
                      HintCase{"Missing", QSerialPort::DeviceNotFoundError, qt_error_string(ENOENT),
                               "/dev/ttyUSB0"},
                      HintCase{"Other", QSerialPort::UnsupportedOperationError,
                               qt_error_string(ENOTTY), nullptr}));

} // namespace

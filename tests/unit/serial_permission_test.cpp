/*
 * Checks NoPermissionText, which builds an operator message from an open error, a device path and
 * a group name. In these cases, EACCES or EPERM with group dialout or uucp names the group to
 * join. Root or an empty group falls back to asking for read and write access. ENOENT, EBUSY and
 * zero give an empty string.
 */
#include "link/serial_permission.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace korvo::link {
namespace {

struct PermissionCase {
    const char* name;
    int error;
    const char* group;
    const char* text;
};

class NoPermissionTextTest : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(NoPermissionTextTest, SaysWhatTheOperatorCanDo) {
    const PermissionCase& c = GetParam();
    EXPECT_EQ(NoPermissionText(c.error, "/dev/ttyUSB0", c.group), c.text);
}

// The last argument turns each case's name into the test suffix, so the names must be unique and
// contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoPermissionTextTest,
    ::testing::Values(
        PermissionCase{"Dialout", EACCES, "dialout",
                       "No permission to open /dev/ttyUSB0: add the user to group dialout "
                       "(then log in again)"},
        PermissionCase{"Uucp", EPERM, "uucp",
                       "No permission to open /dev/ttyUSB0: add the user to group uucp "
                       "(then log in again)"},
        PermissionCase{"RootGroup", EACCES, "root",
                       "No permission to open /dev/ttyUSB0: the user needs read and write "
                       "access to it"},
        PermissionCase{"UnknownGroup", EACCES, "",
                       "No permission to open /dev/ttyUSB0: the user needs read and write "
                       "access to it"},
        PermissionCase{"Missing", ENOENT, "dialout", ""},
        PermissionCase{"Busy", EBUSY, "dialout", ""}, PermissionCase{"NoError", 0, "dialout", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvo::link

// Paths Windows would not write as the file they name: the device names
// (in any directory, with any extension, in any case) and levels ending in
// a dot or a space, which it drops.
#include <gtest/gtest.h>

#include <string>

#include "kelp/fileio.h"

namespace {

TEST(KpPathUsable, DeviceNamesAndDroppedEndsAreRefused) {
    struct Case {
        const char* path;
        bool refused;
    } cases[] = {
        {"CON", true},          {"con.csv", true},       {"logs/Aux.tar.gz", true}, {"nul", true},
        {"PRN.png", true},      {"COM1.csv", true},      {"com9", true},            {"LPT1.log", true},
        {"lpt9.x", true},       {"conin$", true},        {"CONOUT$.txt", true},     {"NUL .csv", true},
        {"C:\\tmp\\nul.png", true}, {"nul/x.csv", true}, {"x.csv.", true},          {"x.csv ", true},
        {"sub./x.csv", true},   {"sub /x.csv", true},    {"com0.csv", false},       {"com10.csv", false},
        {"lpt.csv", false},     {"console.csv", false},  {"nullish.csv", false},    {"auxiliary", false},
        {"./x.csv", false},     {"../x.csv", false},     {"a/b/cpu.csv", false},    {"C:\\logs\\cpu.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_EQ(kp_path_usable(c.path, reason), !c.refused) << reason;
        EXPECT_EQ(reason.empty(), !c.refused);
    }
}

}  // namespace

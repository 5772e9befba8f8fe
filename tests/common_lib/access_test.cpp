// The access level from the key file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "access.h"
#include "test_util.h"

namespace {

using AccessLevel = TempFolder;

TEST_F(AccessLevel, NoKeyFileIsLevelZero) { EXPECT_EQ(_fn_Key_check_Lock_1(), 0); }

TEST_F(AccessLevel, EachLevelAndGarbage) {
    struct {
        const char* content;
        int level;
    } cases[] = {
        {"level=0", 0},      {"level=1", 1},       {"level=2", 2},     {"level=3", 3},
        {"level=1\n", 1},    {"level=2\r\n", 2},   {"  level=3 \n", 3}, {"level=4", 0},
        {"level=-1", 0},     {"level=01", 0},      {"level=", 0},      {"level = 1", 0},
        {"level=1\nlevel=2", 0}, {"level=1x", 0}, {"3", 0},
        {"", 0},             {"\x00level=1", 0},   {"level=3\n\n", 3},
        // Each character of the key alone, from the first to the '=':
        {"Level=1", 0},      {"lEvel=1", 0},       {"leVel=1", 0},     {"levEl=1", 0},
        {"leveL=1", 0},      {"level-1", 0},
    };
    for (const auto& c : cases) {
        writeFile(ACCESS_KEY_FILE, c.content);
        EXPECT_EQ(_fn_Key_check_Lock_1(), c.level) << "'" << c.content << "'";
    }
    // A long file is not a key file, whatever it starts with.
    writeFile(ACCESS_KEY_FILE, "level=3" + std::string(200, ' '));
    EXPECT_EQ(_fn_Key_check_Lock_1(), 0);
}

TEST_F(AccessLevel, KeyThatIsNotARegularFile) {
    ASSERT_EQ(MakeDir(ACCESS_KEY_FILE), 0);
    EXPECT_EQ(_fn_Key_check_Lock_1(), 0);
    std::filesystem::remove(ACCESS_KEY_FILE);
    // A pipe must not hang the start.
    ASSERT_EQ(mkfifo(ACCESS_KEY_FILE, 0600), 0);
    EXPECT_EQ(_fn_Key_check_Lock_1(), 0);
}

}  // namespace

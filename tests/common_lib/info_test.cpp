// The report viewers: what they start, and that the working folder stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info.h"
#include "test_util.h"

namespace {

// Holds each command line passed to the launcher hook, in call order. SetUp clears it, so each
// test sees only the launches it caused itself.
std::vector<std::string> gStarted;
// Records the command line instead of running anything, so each test can compare launches as plain
// strings.
int RecordLaunch(const char* commandLine) {
    gStarted.emplace_back(commandLine);
    return 0;
}

class Viewers : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        gStarted.clear();
        // The recorder is installed after the base fixture has set up its folder. TearDown removes
        // it before the base tear-down, so a later fixture does not inherit it.
        InfoSetLauncher(RecordLaunch);
    }
    void TearDown() override {
        InfoSetLauncher(nullptr);
        TempFolder::TearDown();
    }
};

TEST_F(Viewers, FolderViewerCreatesInfoAndShowsItsFullPath) {
    const std::string here = cwd();
    EXPECT_EQ(_evInfo(1, 2, 1, nullptr, 0, 0), 0);
    EXPECT_EQ(cwd(), here);
    EXPECT_TRUE(std::filesystem::is_directory("info"));
    // Exactly one launch: the explorer path followed by the full working folder with "/info"
    // appended.
    EXPECT_EQ(gStarted, std::vector<std::string>{"c:\\windows\\explorer.exe " + here + "/info"});
    // The same code under the other programs' name.
    EXPECT_EQ(_evInfoFolder(0, 0, 1, nullptr, 0, 0), 0);
    EXPECT_EQ(gStarted.size(), 2u);
    // The second entry point must produce a command line identical to the first one.
    EXPECT_EQ(gStarted[1], gStarted[0]);
}

TEST_F(Viewers, NewestReportOpensInTheEditor) {
    ASSERT_EQ(MakeDir("info"), 0);
    struct {
        const char* thisTxt;
        const char* serial;
    } cases[] = {{"12345678", "12345678"}, {"  -42\n", "-42"}, {"0 trailing words", "0"}};
    for (const auto& c : cases) {
        gStarted.clear();
        writeFile("info/this.txt", c.thisTxt);
        const std::string here = cwd();
        EXPECT_EQ(_evInfoThis(0, 0, 1, nullptr, 0, 0), 0);
        EXPECT_EQ(cwd(), here);
        EXPECT_EQ(gStarted,
                  std::vector<std::string>{"notepad.exe " + here + "/info/" + c.serial + ".txt"});
    }
}

TEST_F(Viewers, MissingThisTxtDoesNothingAndKeepsTheFolder) {
    const std::string here = cwd();
    writeFile("COM.txt", "COM3\n1");
    EXPECT_EQ(_evInfoThis(0, 0, 1, nullptr, 0, 0), 0);
    EXPECT_EQ(cwd(), here);
    EXPECT_TRUE(gStarted.empty());
    EXPECT_TRUE(std::filesystem::is_directory("info"));  // created, as the folder viewer does
    EXPECT_EQ(readFile("COM.txt"), "COM3\n1");           // a later read still finds it
}

TEST_F(Viewers, InfoThatCannotBeEnteredKeepsTheFolder) {
    // A regular file named "info" takes the folder's place, so it cannot be entered. Both handlers
    // still return 0, start nothing, and leave the working folder as it was.
    writeFile("info", "a file where the folder should be");
    const std::string here = cwd();
    EXPECT_EQ(_evInfo(0, 0, 1, nullptr, 0, 0), 0);
    EXPECT_EQ(_evInfoThis(0, 0, 1, nullptr, 0, 0), 0);
    EXPECT_EQ(cwd(), here);
    EXPECT_TRUE(gStarted.empty());
}

TEST_F(Viewers, SerialTextWithPathOrShellCharactersIsRefused) {
    ASSERT_EQ(MakeDir("info"), 0);
    // Each value must start nothing: path separators, shell characters, empty or blank text,
    // letters, a doubled sign, 21 digits, non-ASCII bytes and a control byte.
    const char* bad[] = {"../../etc/passwd", "/etc/passwd", "123;rm", "1$(id)", "12`x`",
                         "-", "", "   ", "12a", "1|2", "--5", "123456789012345678901",
                         "\xB2\xD5", "1\x01"};
    for (const char* serial : bad) {
        writeFile("info/this.txt", serial);
        EXPECT_EQ(_evInfoThis(0, 0, 1, nullptr, 0, 0), 0);
        EXPECT_TRUE(gStarted.empty()) << serial;
    }
    // A word longer than the bounded read is refused, not cut.
    writeFile("info/this.txt", std::string(100, '7'));
    EXPECT_EQ(_evInfoThis(0, 0, 1, nullptr, 0, 0), 0);
    EXPECT_TRUE(gStarted.empty());
}

}  // namespace

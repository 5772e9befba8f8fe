// The program shell with a program's literals, on a panel of its own: the
// double Esc and its reset timer, the language items and language.txt,
// right-click help, File > Exit and the callback table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "progshell.h"
#include "uitest.h"
#include "userint.h"
#include "../support/link_in_place.h"
#include "../support/work_folder.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr int kEscTimer = 3;

// What the installed program's hooks saw.
int gExitCalls = 0, gExitMenuCalls = 0, gTextsLoaded = 0, gBefore = 0, gOwnClick = 0;
int gExitInt = 2;
unsigned char gExitByte = 2;
unsigned char gLang = 1;
int gPanel = 0;

// A configuration program's literals: magenta, an int countdown.
const ProgShell kIntShell = {
    {"rsc\\Other_E.chm::", "rsc\\Other_T.chm::", "rsc\\Other_S.chm::"},
    &gLang, nullptr, &gExitInt, &gPanel, kEscTimer, 0xFF00FF, 0xECE9D8,
    [] { ++gExitCalls; },
    [] { ++gTextsLoaded; },
    [] { ++gBefore; },
    nullptr,
    nullptr,
};
// A byte countdown, its own File > Exit and its own language step.
const ProgShell kByteShell = {
    {"rsc\\Byte_E.chm::", "rsc\\Byte_T.chm::", "rsc\\Byte_S.chm::"},
    &gLang, &gExitByte, nullptr, &gPanel, kEscTimer, 0xECE9C0, 0xECE9D8,
    [] { ++gExitCalls; },
    [] { ++gTextsLoaded; },
    nullptr,
    [] { ++gExitMenuCalls; },
    [] { ++gOwnClick; },
};

class ProgShellTest : public ::testing::Test {
protected:
    testsupport::WorkFolder folder;

    void SetUp() override {
        ASSERT_TRUE(folder.Enter("progshell_test"));
        setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/tests/progshell/panels", 1);
        setenv("KELMORA_SUITE_DIR", folder.dir.c_str(), 1);
        gExitCalls = gExitMenuCalls = gTextsLoaded = gBefore = gOwnClick = 0;
        gExitInt = 2;
        gExitByte = 2;
        gLang = 1;
        ClearCallbacks();
        RegisterCallbacks(ShellCallbackEntries());
        gPanel = LoadPanel(0, "Shell.uir", 1);
        ASSERT_GT(gPanel, 0) << UILastError();
        UiTest_ResetQuit();
    }
    void TearDown() override {
        ShellInstall(nullptr);
        if (gPanel > 0) DiscardPanel(gPanel);
        gPanel = 0;
        folder.Leave();
        unsetenv("KELMORA_SUITE_DIR");
    }
    int Background() {
        int c = 0;
        GetPanelAttribute(gPanel, ATTR_BACKCOLOR, &c);
        return c;
    }
    int TimerOn() {
        int on = 0;
        GetCtrlAttribute(gPanel, kEscTimer, ATTR_ENABLED, &on);
        return on;
    }
    void HelpPage(const std::string& folder, const std::string& topic) {
        std::filesystem::create_directories("rsc/" + folder);
        WriteFile("rsc/" + folder + "/" + topic, "<html><body>topic</body></html>");
    }
};

TEST_F(ProgShellTest, IntCountdownTintsExitsAndResets) {
    ShellInstall(&kIntShell);
    ShellEscEsc();
    EXPECT_EQ(gExitInt, 1);
    EXPECT_EQ(Background(), 0xFF00FF);
    EXPECT_EQ(TimerOn(), 1);
    EXPECT_EQ(gExitCalls, 0);
    // The reset timer, through the callback the panel file binds.
    EXPECT_EQ(UiTest_TickTimer(gPanel, kEscTimer), 1);
    EXPECT_EQ(gExitInt, 2);
    EXPECT_EQ(Background(), 0xECE9D8);
    EXPECT_EQ(TimerOn(), 0);
    ShellEscEsc();
    ShellEscEsc();
    EXPECT_EQ(gExitInt, 0);
    EXPECT_EQ(gExitCalls, 1);
    ShellT99(gPanel, kEscTimer, EVENT_COMMIT);  // only a tick resets
    EXPECT_EQ(gExitInt, 0);
}

TEST_F(ProgShellTest, ByteCountdownAndTheProgramsOwnForms) {
    ShellInstall(&kByteShell);
    ShellEscEsc();
    EXPECT_EQ(gExitByte, 1);
    EXPECT_EQ(Background(), 0xECE9C0);
    ShellEscEsc();
    EXPECT_EQ(gExitByte, 0);
    EXPECT_EQ(gExitCalls, 1);
    // File > Exit runs the program's own form; the language items its own step.
    Shell_evM11(0, 0, nullptr, 0);
    EXPECT_EQ(gExitMenuCalls, 1);
    EXPECT_EQ(gExitCalls, 1);
    Shell_evM22(0, 0, nullptr, 0);
    EXPECT_EQ(gLang, 2);
    EXPECT_EQ(gOwnClick, 1);
    EXPECT_EQ(gTextsLoaded, 0);
    EXPECT_FALSE(std::filesystem::exists("language.txt"));
}

TEST_F(ProgShellTest, LanguageItemsStoreTheChoiceAndReloadTheTexts) {
    ShellInstall(&kIntShell);
    ShellSetLanguage(3);
    EXPECT_EQ(gLang, 3);
    EXPECT_EQ(gBefore, 1);
    EXPECT_EQ(gTextsLoaded, 1);
    EXPECT_EQ(ReadFile("language.txt"), "3");  // no newline
    Shell_evM21(0, 0, nullptr, 0);
    EXPECT_EQ(ReadFile("language.txt"), "1");
    EXPECT_EQ(gTextsLoaded, 2);
}

// A FIFO, a device or a symbolic link out of the folder (to a file there, or
// dangling) in place of language.txt is not written: the choice is not
// stored, the program does not wait for a reader, and nothing outside the
// folder is written or created.
TEST_F(ProgShellTest, LanguageFileThatIsNoFileIsNotWritten) {
    using testsupport::LinkTo;
    const struct {
        const char* what;
        const char* device;  // nullptr: a FIFO (without a link)
        bool link;
        LinkTo kind;
    } cases[] = {
        {"a FIFO", nullptr, false, LinkTo::File},
        {"/dev/null", "/dev/null", false, LinkTo::File},
        {"a link to a file outside", nullptr, true, LinkTo::File},
        {"a dangling link", nullptr, true, LinkTo::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::OutsideFolder outside;
        std::filesystem::remove("language.txt");
        const bool made = c.link     ? outside.Plant("language.txt", c.kind)
                          : c.device ? ::symlink(c.device, "language.txt") == 0
                                     : ::mkfifo("language.txt", 0600) == 0;
        ASSERT_TRUE(made);
        ::alarm(30);  // a write waiting on the FIFO ends the test
        EXPECT_EQ(ShellWriteLanguageFile(2), -1);
        ::alarm(0);
        EXPECT_TRUE(outside.Untouched());
    }
}

TEST_F(ProgShellTest, RightClickOpensTheTopicOfTheLanguage) {
    ShellInstall(&kIntShell);
    HelpPage("Other_S", "210_topic.htm");
    HelpPage("Other_E", "210_topic.htm");
    const std::string before = UiTest_LastHelpFile();
    EXPECT_EQ(ShellHelp(EVENT_COMMIT, "210_topic.htm"), EVENT_COMMIT);
    EXPECT_EQ(UiTest_LastHelpFile(), before);
    gLang = 3;
    ShellHelp(EVENT_RIGHT_CLICK, "210_topic.htm");
    EXPECT_NE(UiTest_LastHelpFile().find("Other_S"), std::string::npos) << UiTest_LastHelpFile();
    gLang = 1;
    ShellHelp(EVENT_RIGHT_CLICK, "210_topic.htm");
    EXPECT_NE(UiTest_LastHelpFile().find("Other_E"), std::string::npos) << UiTest_LastHelpFile();
    // A language outside 1..3 shows nothing.
    const std::string last = UiTest_LastHelpFile();
    gLang = 4;
    EXPECT_EQ(ShellHelp(EVENT_RIGHT_CLICK, "210_topic.htm"), 0);
    EXPECT_EQ(ShellHelpContents(), 0);
    EXPECT_EQ(UiTest_LastHelpFile(), last);
}

// Each language opens its own help folder, for a topic and for the
// contents; the numbers one past each end of 1..3 open nothing.
struct HelpLanguage {
    const char* name;
    int language;
    const char* folder;  // nullptr: nothing shown
};
const HelpLanguage kHelpLanguages[] = {
    {"English", 1, "Other_E"},
    {"TraditionalChinese", 2, "Other_T"},
    {"SimplifiedChinese", 3, "Other_S"},
    {"NumberBelowTheLanguages", 0, nullptr},
    {"NumberAboveTheLanguages", 4, nullptr},
};

class ProgShellHelp : public ProgShellTest, public ::testing::WithParamInterface<HelpLanguage> {};

TEST_P(ProgShellHelp, TopicAndContentsOfTheLanguage) {
    const HelpLanguage& l = GetParam();
    ShellInstall(&kIntShell);
    for (const char* f : {"Other_E", "Other_T", "Other_S"}) HelpPage(f, "210_topic.htm");
    // Something else in view first, so that nothing shown stays visible.
    gLang = 1;
    HelpPage("Other_E", "100_first.htm");
    ShellHelp(EVENT_RIGHT_CLICK, "100_first.htm");
    const std::string before = UiTest_LastHelpFile();
    ASSERT_NE(before.find("100_first.htm"), std::string::npos) << before;

    gLang = static_cast<unsigned char>(l.language);
    const int shown = ShellHelp(EVENT_RIGHT_CLICK, "210_topic.htm");
    const std::string topic = UiTest_LastHelpFile();
    ShellHelpContents();
    const std::string contents = UiTest_LastHelpFile();
    if (!l.folder) {
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(topic, before);
        EXPECT_EQ(contents, before);
        return;
    }
    const std::string want = std::string("/rsc/") + l.folder + "/210_topic.htm";
    EXPECT_TRUE(topic.size() > want.size() && topic.compare(topic.size() - want.size(), want.size(), want) == 0)
        << topic << " is not " << want;
    EXPECT_NE(contents.find(std::string("/rsc/") + l.folder + "/"), std::string::npos) << contents;
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgShellHelp, ::testing::ValuesIn(kHelpLanguages),
                         [](const ::testing::TestParamInfo<HelpLanguage>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ProgShellTest, ExitMenuAndCallbackTable) {
    ShellInstall(&kIntShell);
    Shell_evM11(0, 0, nullptr, 0);
    EXPECT_EQ(gExitCalls, 1);
    EXPECT_EQ(ShellCallbackEntries().size(), 7u);
    EXPECT_EQ(ShellCallbackEntries({"_evM11"}).size(), 6u);
    // Nothing installed: every routine does nothing.
    ShellInstall(nullptr);
    EXPECT_EQ(ShellEscEsc(), 0);
    Shell_evM11(0, 0, nullptr, 0);
    EXPECT_EQ(gExitCalls, 1);
    EXPECT_EQ(gExitInt, 2);
}

}  // namespace

// The program shell as Sondrel carries it: double Esc, right-click help, the
// language menu and language.txt, File > Exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../support/fifo.h"
#include "../support/link_in_place.h"
#include "log.h"
#include "mG1.h"
#include "progshell.h"
#include "scan_fixture.h"
#include "uitest.h"
#include "userint.h"

using namespace scantest;

namespace {

class ShellTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
    }
    void StartScanner() { ASSERT_EQ(_fn_Startup_G1(), 0); }
    void TearDown() override {
        _fn_Exit_G1();
        UiTest_ResetQuit();
        TempDirTest::TearDown();
    }
    int Background() {
        int c = 0;
        GetPanelAttribute(_vhgG1, ATTR_BACKCOLOR, &c);
        return c;
    }
    int TimerOn() {
        int on = 0;
        GetCtrlAttribute(_vhgG1, G1_T99, ATTR_ENABLED, &on);
        return on;
    }
    std::string Label(int panel, int control) {
        char buf[256] = "";
        GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, buf, sizeof buf);
        return buf;
    }
    std::string Value(int panel, int control) {
        char buf[256] = "";
        GetCtrlVal(panel, control, buf, sizeof buf);
        return buf;
    }
};

TEST_F(ShellTest, TwoEscWithinTheIntervalEndTheProgram) {
    StartScanner();
    UiTest_PressKey(_vhgG1, 0, KEY_ESC);
    EXPECT_EQ(_vgExit, 1);
    EXPECT_EQ(Background(), 0xECE9C0);
    EXPECT_EQ(TimerOn(), 1);
    EXPECT_FALSE(UiTest_QuitRequested());
    UiTest_PressKey(_vhgG1, 0, KEY_ESC);
    int code = 0;
    EXPECT_TRUE(UiTest_QuitRequested(&code));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(_vhgG1, 0);  // panel discarded
    EXPECT_NE(ReadFile("log.txt").find("Close COM (fn_Exit_G1) \n"
                                       "mG1.c must release COM port, such that the next window could use this COM port \n\n"
                                       "mG1.c :: Unload GUI G1\n\n"),
              std::string::npos);
}

TEST_F(ShellTest, EscAfterTheResetTimerStartsAgain) {
    StartScanner();
    UiTest_PressKey(_vhgG1, 0, KEY_ESC);
    EXPECT_EQ(UiTest_TickTimer(_vhgG1, G1_T99), 1);
    EXPECT_EQ(_vgExit, 2);
    EXPECT_EQ(Background(), 0xECE9D8);
    EXPECT_EQ(TimerOn(), 0);
    UiTest_PressKey(_vhgG1, 0, KEY_ESC);
    EXPECT_FALSE(UiTest_QuitRequested());
    EXPECT_EQ(Background(), 0xECE9C0);
    EXPECT_EQ(_vgExit, 1);
}

TEST_F(ShellTest, RightClickOpensTheTopicAndLeftClickDoesNot) {
    StartScanner();
    const std::string before = UiTest_LastHelpFile();
    UiTest_FireEvent(_vhgG1, G1_LIST, EVENT_COMMIT);
    UiTest_FireEvent(_vhgG1, G1_BAUD, EVENT_COMMIT);
    EXPECT_EQ(UiTest_LastHelpFile(), before);
    UiTest_RightClick(_vhgG1, G1_START);
    std::string shown = UiTest_LastHelpFile();
    EXPECT_NE(shown.find("SCAN_E"), std::string::npos) << shown;
    EXPECT_NE(shown.find("100_intro.htm"), std::string::npos) << shown;
    EXPECT_FALSE(Exists("COM__Exist.txt"));  // a right click runs no scan

    UiTest_SelectMenu(_vhgMenu1, MENU_SIMPLIFIED);
    UiTest_RightClick(_vhgG1, G1_PORT);
    shown = UiTest_LastHelpFile();
    EXPECT_NE(shown.find("SCAN_S"), std::string::npos) << shown;
    EXPECT_NE(shown.find("202_current_com.htm"), std::string::npos) << shown;
}

TEST_F(ShellTest, HelpPathsByLanguageAndTopic) {
    StartScanner();
    struct Case {
        int lang;
        int control;
        const char* file;
        const char* topic;
    };
    const Case cases[] = {{1, G1_LIST, "SCAN_E", "201_available_com.htm"},
                          {2, G1_BAUD, "SCAN_T", "203_current_baud.htm"},
                          {3, G1_START, "SCAN_S", "100_intro.htm"}};
    for (const Case& c : cases) {
        _vgLGG = static_cast<unsigned char>(c.lang);
        UiTest_RightClick(_vhgG1, c.control);
        std::string shown = UiTest_LastHelpFile();
        EXPECT_NE(shown.find(c.file), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.topic), std::string::npos) << shown;
    }
    EXPECT_EQ(_fn_Help(EVENT_COMMIT, "100_intro.htm"), EVENT_COMMIT);
}

TEST_F(ShellTest, FirstStartCreatesLanguageFileAndShowsEnglish) {
    ASSERT_FALSE(Exists("language.txt"));
    StartScanner();
    EXPECT_EQ(ReadFile("language.txt"), "1");
    EXPECT_EQ(_vgLGG, 1);
    EXPECT_EQ(Label(_gvtpScan, SCAN_AUTO), "Auto Scan");
    EXPECT_EQ(Value(_vhgG1, G1_STATUS), "Press Start");
    char version[64] = "";
    GetMenuBarAttribute(_vhgMenu1, MENU_VERSION, ATTR_ITEM_NAME, version, sizeof version);
    EXPECT_STREQ(version, "Ver.2017-11-22.A");
    EXPECT_EQ(ReadFile("log.txt"), std::string(75, '#') + "\n\n");
}

TEST_F(ShellTest, LanguageSwitchWritesTheFileAndChangesTheTexts) {
    StartScanner();
    UiTest_SelectMenu(_vhgMenu1, MENU_TRADITIONAL);
    EXPECT_EQ(ReadFile("language.txt"), "2");
    EXPECT_EQ(_vgLGG, 2);
    EXPECT_EQ(Label(_gvtpScan, SCAN_AUTO), "\xA6\xDB\xB0\xCA\xB1\xBD\xB4y");  // 自動掃描
    EXPECT_EQ(Value(_vhgG1, G1_STATUS), "");  // emptied in Traditional Chinese
    char item[64] = "";
    GetMenuBarAttribute(_vhgMenu1, MENU_EXIT, ATTR_ITEM_NAME, item, sizeof item);
    EXPECT_STREQ(item, "\xC2\xF7\xB6}(__X)");  // 離開
    int charset = 0;
    GetPanelAttribute(_vhgG1, ATTR_CHARSET, &charset);
    EXPECT_EQ(charset, CHARSET_BIG5);

    UiTest_SelectMenu(_vhgMenu1, MENU_SIMPLIFIED);
    EXPECT_EQ(ReadFile("language.txt"), "3");
    EXPECT_EQ(Label(_gvtpScan, SCAN_AUTO), "\xD7\xD4\xB6\xAF\xC9\xA8\xC3\xE8");  // 自动扫描
    EXPECT_EQ(Value(_vhgG1, G1_STATUS), "\xC7\xEB\xB0\xB4\xBF\xAA\xCA\xBC");  // 请按开始
    char ring[128] = "";
    GetLabelFromIndex(_gvtpSet, SET_METHOD, 2, ring, sizeof ring);
    EXPECT_STREQ(ring, "\xD6\xBB\xC1\xD0\xB3\xF6 Prolific USB-to-Serial \xB4\xAE\xBF\xDA");
    int value = 0;
    GetValueFromIndex(_gvtpSet, SET_METHOD, 2, &value);
    EXPECT_EQ(value, 11);

    UiTest_SelectMenu(_vhgMenu1, MENU_ENGLISH);
    EXPECT_EQ(ReadFile("language.txt"), "1");
    EXPECT_EQ(Label(_gvtpScan, SCAN_AUTO), "Auto Scan");
    EXPECT_EQ(Value(_vhgG1, G1_STATUS), "Press Start");
}

TEST_F(ShellTest, StatusTextsFollowTheLanguageFile) {
    StartScanner();
    UiTest_SelectMenu(_vhgMenu1, MENU_TRADITIONAL);
    _fn_G1_Status(2);
    EXPECT_EQ(Value(_vhgG1, G1_STATUS), "\xA7\xE4\xA4\xA3\xA8\xEC\xB8\xCB\xB8m");  // 找不到裝置
    int colour = 0;
    GetCtrlAttribute(_vhgG1, G1_STATUS, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, 0xFF0000);
    _fn_G1_Status_1116(4);
    EXPECT_EQ(Value(_gvtpScan, SCAN_STATUS), "\xBD\xD0\xB8\xD5\xA8\xE4\xA5\xA6USB\xB1\xB5\xA4" "f");
    // A file that holds no language means English.
    WriteFile("language.txt", "7");
    _fn_G1_Status_1116(1);
    EXPECT_EQ(Value(_gvtpScan, SCAN_STATUS), "Scanning");
    GetCtrlAttribute(_gvtpScan, SCAN_STATUS, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, 0x0000FF);
    std::filesystem::remove("language.txt");
    _fn_G1_Status(0);
    EXPECT_EQ(Value(_vhgG1, G1_STATUS), "Press Start");
    EXPECT_EQ(ReadFile("language.txt"), "1");
}

TEST_F(ShellTest, FileExitAndCloseEndTheProgram) {
    StartScanner();
    UiTest_SelectMenu(_vhgMenu1, MENU_EXIT);
    EXPECT_TRUE(UiTest_QuitRequested());
    EXPECT_EQ(_vhgG1, 0);
    UiTest_ResetQuit();
    StartScanner();
    UiTest_ClosePanel(_vhgG1);
    EXPECT_TRUE(UiTest_QuitRequested());
    EXPECT_EQ(_vhgG1, 0);
}

TEST_F(ShellTest, MainPanelKeys) {
    StartScanner();
    UiTest_PressKey(_vhgG1, 0, KEY_MOD_CTRL | 'P');
    int page = -1;
    GetActiveTabPage(_vhgG1, G1_TAB, &page);
    EXPECT_EQ(page, 1);
    // F5 stops a timer scan.
    SetCtrlAttribute(_gvtpScan, SCAN_T235, ATTR_ENABLED, 1);
    UiTest_PressKey(_vhgG1, 0, KEY_F5);
    int on = 1;
    GetCtrlAttribute(_gvtpScan, SCAN_T235, ATTR_ENABLED, &on);
    EXPECT_EQ(on, 0);
    // F7 lists the ports by the stored method.
    UiTest_PressKey(_vhgG1, 0, KEY_F7);
    EXPECT_TRUE(Exists("COM__Exist.txt"));
    EXPECT_EQ(ReadFile("Get_COM_method.txt"), "20");
}

// A FIFO under the log's name, with a reader (a plain open would take it) or
// without (a plain open would wait for ever), or a symbolic link there (to a
// file outside the folder, which "w" would empty, or dangling, which "w"
// would create outside), is neither waited on nor taken nor written
// through: the scanner starts without a log and says so on its standard
// error.
TEST_F(ShellTest, ALogThatIsNoFileOfTheFolderIsNeitherWaitedOnNorTaken) {
    using testsupport::LinkTo;
    const struct Case {
        const char* what;
        bool fifo, reader;
        LinkTo link;
        const char* why;
    } cases[] = {
        {"a FIFO without a reader", true, false, LinkTo::File, "not a regular file"},
        {"a FIFO with a reader", true, true, LinkTo::File, "not a regular file"},
        {"a link to a file outside", false, false, LinkTo::File, "a symbolic link"},
        {"a dangling link", false, false, LinkTo::Nothing, "a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::OutsideFolder outside;
        std::unique_ptr<testsupport::FifoInPlace> fifo;
        if (c.fifo) {
            fifo = std::make_unique<testsupport::FifoInPlace>("log.txt", c.reader);
            ASSERT_TRUE(fifo->made());
        } else {
            ASSERT_TRUE(outside.Plant("log.txt", c.link));
        }
        ::testing::internal::CaptureStderr();
        {
            Watchdog watchdog(20);
            StartScanner();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(_pgLog, nullptr);
        EXPECT_NE(err.find(std::string(": log.txt cannot be opened (") + c.why + "): this run keeps no log\n"),
                  std::string::npos)
            << err;
        EXPECT_NE(_vhgG1, 0);
        EXPECT_TRUE(fifo ? fifo->stillThere() : testsupport::IsSymbolicLink("log.txt"));
        EXPECT_TRUE(outside.Untouched());
        _fn_Exit_G1();
        UiTest_ResetQuit();
        std::filesystem::remove("log.txt");
    }
}

// The settings page shows its ring at the listing method in force whichever
// way it is shown (Ctrl+P on the main panel, the Settings menu item), so the
// item in force is never offered as if it were another one. Showing the
// page neither makes nor changes Get_COM_method.txt.
TEST_F(ShellTest, SettingsPageShowsTheMethodInForce) {
    const char* const kScan = "List all COM port by scan method";
    const char* const kQuery = "List all COM port by query system device infomation";
    const char* const kProlific = "List only Prolific USB-to-Serial Comm Port";
    const struct Case {
        const char* file;  // Get_COM_method.txt; nullptr: missing
        int value;
        const char* item;
    } cases[] = {
        {"11", 11, kProlific},  // the launcher's default
        {"10", 10, kQuery},
        {"20", 20, kScan},
        {"15", 10, kQuery},     // tens digit 1: the helper's records, all of them
        {"21", 20, kScan},      // any other tens digit: the opening method
        {"x", 20, kScan},       // no number: the opening method
        {nullptr, 20, kScan},   // missing: the opening method
    };
    const struct Way {
        const char* name;
        void (*show)();
    } ways[] = {
        {"Ctrl+P", [] { UiTest_PressKey(_vhgG1, 0, KEY_MOD_CTRL | 'P'); }},
        {"menu Settings", [] { UiTest_SelectMenu(_vhgMenu1, MENU_SETTINGS); }},
    };
    StartScanner();
    for (const Way& w : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", file " + (c.file ? c.file : "missing"));
            std::filesystem::remove("Get_COM_method.txt");
            if (c.file) WriteFile("Get_COM_method.txt", c.file);
            // The ring left at another item, the scan page in front.
            SetCtrlVal(_gvtpSet, SET_METHOD, c.value == 11 ? 20 : 11);
            SetActiveTabPage(_vhgG1, G1_TAB, 0);
            w.show();
            int page = -1;
            GetActiveTabPage(_vhgG1, G1_TAB, &page);
            EXPECT_EQ(page, 1);
            int value = -1, index = -1;
            GetCtrlVal(_gvtpSet, SET_METHOD, &value);
            EXPECT_EQ(value, c.value);
            GetCtrlIndex(_gvtpSet, SET_METHOD, &index);
            char item[256] = "";
            GetLabelFromIndex(_gvtpSet, SET_METHOD, index, item, sizeof item);
            EXPECT_STREQ(item, c.item);
            EXPECT_EQ(Exists("Get_COM_method.txt"), c.file != nullptr);
            if (c.file) {
                EXPECT_EQ(ReadFile("Get_COM_method.txt"), c.file);
            }
        }
    }
}

}  // namespace

// The program shell as Sondrel carries it: double Esc, right-click help, the
// language menu and language.txt, File > Exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include <QHeaderView>
#include <QTableWidget>

#include "../support/fifo.h"
#include "../support/link_in_place.h"
#include "../support/panel_widgets.h"
#include "charset.h"
#include "htmlhelp.h"
#include "log.h"
#include "mG1.h"
#include "progshell.h"
#include "scan_fixture.h"
#include "uitest.h"
#include "userint.h"

using namespace scantest;

namespace {

class ShellTest : public ScannerTest {
protected:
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

// ---- every language as the user sees it -------------------------------------------------

// Sondrel's built-in texts in one language, as characters (UTF-8), with the
// character set its panels and menus are drawn with.
struct SondrelLanguage {
    const char* name;
    int language;
    int menuItem;  // the Language menu item that chooses it
    int twinItem;  // the item of another language, chosen before it
    int charset;
    const char* helpFolder;
    const char* menus[4];  // File, Language, Driver, Help
    const char* items[6];  // Exit, English, Traditional, Simplified, Install, Content
    const char* scanLabels[3];  // Get list, list, Auto Scan
    const char* column;
    const char* rows[5];
    const char* mainValue;  // main-panel status right after the texts are loaded
    const char* methodLabel;
    const char* methodItems[3];
    const char* mainStatus[3];  // _fn_G1_Status 0..2
    const char* pageStatus[5];  // _fn_G1_Status_1116 0..4
    const char* file = nullptr;  // language.txt at start when it holds no language
};

const SondrelLanguage kSondrelLanguages[] = {
    {"English", 1, MENU_ENGLISH, MENU_SIMPLIFIED, CHARSET_DEFAULT, "SCAN_E",
     {"__File", "__Language", "__Driver", "__Help"},
     {"E__xit", "__English", "Chinese __Traditional", "Chinese __Simplified",
      "__Install Prolific 2303 Driver", "__Content"},
     {"Get Available COM Port ", "Available COM Port List", "Auto Scan"},
     "Current Use",
     {"COM", "Baud", "Parity", "Data Bits", "Stop Bits"},
     "Press Start",
     "Search COM port Method",
     {"List all COM port by scan method", "List all COM port by query system device infomation",
      "List only Prolific USB-to-Serial Comm Port"},
     {"Press Start", "Scanning", "Device Not Found"},
     {"", "Scanning", "Device Not Found", "COM port number duplicated", "Please try another USB port"}},
    {"TraditionalChinese", 2, MENU_TRADITIONAL, MENU_SIMPLIFIED, CHARSET_BIG5, "SCAN_T",
     {"檔案(__F)", "語言(__L)", "驅動程式(__D)", "說明(__H)"},
     {"離開(__X)", "英文(__E)", "繁體中文(__T)", "簡體中文(__S)", "安裝 Prolific 2303 驅動程式(__I)",
      "軟體說明(__C)"},
     {"取得現有序列埠清單", "現有序列埠清單", "自動掃描"},
     "現在使用",
     {"序列埠", "鮑率", "同位元", "資料位元", "停止位元"},
     "",
     "搜尋序列埠方法",
     {"列出所有序列埠 (掃描)", "列出所有序列埠 (查詢系統資訊) ", "只列出 Prolific USB-to-Serial 序列埠"},
     {"請按開始", "掃描中", "找不到裝置"},
     {"", "掃描中", "找不到裝置", "序列埠號碼重複", "請試其它USB接口"}},
    {"SimplifiedChinese", 3, MENU_SIMPLIFIED, MENU_TRADITIONAL, CHARSET_GB2312, "SCAN_S",
     {"文件(__F)", "语言(__L)", "驱动程序(__D)", "帮助(__H)"},
     {"离开(__X)", "英语(__E)", "繁体中文(__T)", "简体中文(__S)", "安装 Prolific 2303 驱动程序(__I)",
      "软件说明(__C)"},
     {"取得现有串口清单", "现有串口清单", "自动扫描"},
     "现在使用",
     {"串口", "鲍率", "同位元", "资料位元", "停止位元"},
     "请按开始",
     "搜寻串口方法",
     {"列出所有串口 (扫描）", "列出所有串口 (查询系统资讯) ", "只列出 Prolific USB-to-Serial 串口"},
     {"请按扫描", "扫描中", "找不到装置"},
     {"", "扫描中", "找不到装置", "串口号码重复", "请试其他USB接口"}},
};

// language.txt holding a number one past each end of 1..3: the texts stay
// those of the panel file, which are the English ones, in the default set.
const SondrelLanguage kSondrelOutside[] = {
    {"NumberBelowTheLanguages", 1, MENU_ENGLISH, MENU_SIMPLIFIED, CHARSET_DEFAULT, "SCAN_E",
     {"__File", "__Language", "__Driver", "__Help"},
     {"E__xit", "__English", "Chinese __Traditional", "Chinese __Simplified",
      "__Install Prolific 2303 Driver", "__Content"},
     {"Get Available COM Port ", "Available COM Port List", "Auto Scan"},
     "Current Use",
     {"COM", "Baud", "Parity", "Data Bits", "Stop Bits"},
     "Press Start",
     "Search COM port Method",
     {"List all COM port by scan method", "List all COM port by query system device infomation",
      "List only Prolific USB-to-Serial Comm Port"},
     {"Press Start", "Scanning", "Device Not Found"},
     {"", "Scanning", "Device Not Found", "COM port number duplicated", "Please try another USB port"},
     "0"},
    {"NumberAboveTheLanguages", 1, MENU_ENGLISH, MENU_SIMPLIFIED, CHARSET_DEFAULT, "SCAN_E",
     {"__File", "__Language", "__Driver", "__Help"},
     {"E__xit", "__English", "Chinese __Traditional", "Chinese __Simplified",
      "__Install Prolific 2303 Driver", "__Content"},
     {"Get Available COM Port ", "Available COM Port List", "Auto Scan"},
     "Current Use",
     {"COM", "Baud", "Parity", "Data Bits", "Stop Bits"},
     "Press Start",
     "Search COM port Method",
     {"List all COM port by scan method", "List all COM port by query system device infomation",
      "List only Prolific USB-to-Serial Comm Port"},
     {"Press Start", "Scanning", "Device Not Found"},
     {"", "Scanning", "Device Not Found", "COM port number duplicated", "Please try another USB port"},
     "4"},
};

std::string SondrelLanguageName(const ::testing::TestParamInfo<SondrelLanguage>& info) {
    return info.param.name;
}

class SondrelLanguageTest : public ShellTest, public ::testing::WithParamInterface<SondrelLanguage> {
protected:
    int PanelSet(int panel) {
        int c = 0;
        EXPECT_EQ(GetPanelAttribute(panel, ATTR_CHARSET, &c), 0);
        return c;
    }
    // A value or label as the user reads it: its bytes in the set the panel
    // draws it with.
    std::string SeenValue(int panel, int control) {
        return CharsetToUtf8(PanelSet(panel), Value(panel, control));
    }
    std::string SeenLabel(int panel, int control) {
        return CharsetToUtf8(PanelSet(panel), Label(panel, control));
    }
    std::string SeenMenu(int id, int attribute) {
        char buf[256] = "";
        EXPECT_EQ(GetMenuBarAttribute(_vhgMenu1, id, attribute, buf, sizeof buf), 0);
        int cs = 0;
        EXPECT_EQ(GetMenuBarAttribute(_vhgMenu1, id, ATTR_MENU_CHARSET, &cs), 0);
        return CharsetToUtf8(cs, buf);
    }
    // Everything _fnLanguage1 sets, in the language of the case.
    void ExpectTextsOf(const SondrelLanguage& l, bool withLanguage = true) {
        if (withLanguage) {
            EXPECT_EQ(_vgLGG, l.language);
        }
        EXPECT_EQ(PanelSet(_vhgG1), l.charset);
        EXPECT_EQ(PanelSet(_gvtpScan), l.charset);
        EXPECT_EQ(PanelSet(_gvtpSet), l.charset);
        const int menus[4] = {MENU_FILE, MENU_LANGUAGE, MENU_DRIVER, MENU_HELP};
        const int items[6] = {MENU_EXIT, MENU_ENGLISH, MENU_TRADITIONAL, MENU_SIMPLIFIED, MENU_INSTALL,
                              MENU_CONTENT};
        for (int k = 0; k < 4; ++k) {
            int cs = 0;
            GetMenuBarAttribute(_vhgMenu1, menus[k], ATTR_MENU_CHARSET, &cs);
            EXPECT_EQ(cs, l.charset) << "menu " << menus[k];
            EXPECT_EQ(SeenMenu(menus[k], ATTR_MENU_NAME), l.menus[k]) << "menu " << menus[k];
        }
        for (int k = 0; k < 6; ++k) {
            int cs = 0;
            GetMenuBarAttribute(_vhgMenu1, items[k], ATTR_MENU_CHARSET, &cs);
            EXPECT_EQ(cs, l.charset) << "item " << items[k];
            EXPECT_EQ(SeenMenu(items[k], ATTR_ITEM_NAME), l.items[k]) << "item " << items[k];
        }
        const int scan[3] = {SCAN_GETLIST, SCAN_LIST, SCAN_AUTO};
        for (int k = 0; k < 3; ++k) EXPECT_EQ(SeenLabel(_gvtpScan, scan[k]), l.scanLabels[k]) << scan[k];
        // The table's heads as the widget draws them.
        auto* table = qobject_cast<QTableWidget*>(testsupport::CtrlWidget(_gvtpScan, SCAN_TABLE));
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->horizontalHeaderItem(0), nullptr);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text().toStdString(), l.column);
        ASSERT_GE(table->rowCount(), 5);
        for (int r = 0; r < 5; ++r) {
            ASSERT_NE(table->verticalHeaderItem(r), nullptr) << r;
            EXPECT_EQ(table->verticalHeaderItem(r)->text().toStdString(), l.rows[r]) << "row " << r + 1;
        }
        EXPECT_EQ(SeenValue(_vhgG1, G1_STATUS), l.mainValue);
        EXPECT_EQ(SeenValue(_gvtpScan, SCAN_STATUS), "");
        EXPECT_EQ(SeenLabel(_gvtpSet, SET_METHOD), l.methodLabel);
        int count = 0;
        GetNumListItems(_gvtpSet, SET_METHOD, &count);
        ASSERT_EQ(count, 3);
        const int values[3] = {20, 10, 11};
        for (int k = 0; k < 3; ++k) {
            char item[256] = "";
            GetLabelFromIndex(_gvtpSet, SET_METHOD, k, item, sizeof item);
            EXPECT_EQ(CharsetToUtf8(l.charset, item), l.methodItems[k]) << "ring item " << k;
            int value = 0;
            GetValueFromIndex(_gvtpSet, SET_METHOD, k, &value);
            EXPECT_EQ(value, values[k]) << "ring item " << k;
        }
    }
};

// The language of language.txt at start, then chosen from the menu after
// another one: every text in its language, drawn in its character set.
TEST_P(SondrelLanguageTest, PanelsAndMenusShowTheLanguageInItsCharacterSet) {
    const SondrelLanguage& l = GetParam();
    WriteFile("language.txt", std::to_string(l.language));
    StartScanner();
    {
        SCOPED_TRACE("at start");
        ExpectTextsOf(l);
    }
    UiTest_SelectMenu(_vhgMenu1, l.twinItem);
    EXPECT_NE(ReadFile("language.txt"), std::to_string(l.language));
    UiTest_SelectMenu(_vhgMenu1, l.menuItem);
    EXPECT_EQ(ReadFile("language.txt"), std::to_string(l.language));
    {
        SCOPED_TRACE("chosen from the menu");
        ExpectTextsOf(l);
    }
}

// Both status controls over their tables from the first state to the last,
// and one state past each end, which changes nothing.
TEST_P(SondrelLanguageTest, StatusTextsInTheLanguageOfLanguageTxt) {
    const SondrelLanguage& l = GetParam();
    WriteFile("language.txt", std::to_string(l.language));
    StartScanner();
    const int mainColours[3] = {0x000000, 0x0000FF, 0xFF0000};
    const int pageColours[5] = {0x000000, 0x0000FF, 0xFF0000, 0xFF0000, 0xFF0000};
    int colour = -1;
    for (int state = 0; state < 3; ++state) {
        _fn_G1_Status(state);
        EXPECT_EQ(SeenValue(_vhgG1, G1_STATUS), l.mainStatus[state]) << "main state " << state;
        GetCtrlAttribute(_vhgG1, G1_STATUS, ATTR_TEXT_COLOR, &colour);
        EXPECT_EQ(colour, mainColours[state]) << "main state " << state;
    }
    for (int state = 0; state < 5; ++state) {
        _fn_G1_Status_1116(state);
        EXPECT_EQ(SeenValue(_gvtpScan, SCAN_STATUS), l.pageStatus[state]) << "page state " << state;
        GetCtrlAttribute(_gvtpScan, SCAN_STATUS, ATTR_TEXT_COLOR, &colour);
        EXPECT_EQ(colour, pageColours[state]) << "page state " << state;
    }
    // Past the ends: text and colour stay.
    _fn_G1_Status(1);
    _fn_G1_Status(3);
    _fn_G1_Status(-1);
    EXPECT_EQ(SeenValue(_vhgG1, G1_STATUS), l.mainStatus[1]);
    GetCtrlAttribute(_vhgG1, G1_STATUS, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, 0x0000FF);
    _fn_G1_Status_1116(1);
    _fn_G1_Status_1116(5);
    _fn_G1_Status_1116(-1);
    EXPECT_EQ(SeenValue(_gvtpScan, SCAN_STATUS), l.pageStatus[1]);
    GetCtrlAttribute(_gvtpScan, SCAN_STATUS, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, 0x0000FF);
}

INSTANTIATE_TEST_SUITE_P(Languages, SondrelLanguageTest, ::testing::ValuesIn(kSondrelLanguages),
                         SondrelLanguageName);

// Every control of the scanner whose callback opens help, in each language:
// a right click opens the control's own topic in the help folder of the
// language, and runs nothing else (the Start button scans on a click only);
// the control taking the focus opens no help.
struct SondrelHelpRow {
    const char* name;
    int control;
    const char* topic;
};
const SondrelHelpRow kSondrelHelpRows[] = {
    {"StartButton", G1_START, "100_intro.htm"},
    {"PortList", G1_LIST, "201_available_com.htm"},
    {"PortUnderTest", G1_PORT, "202_current_com.htm"},
    {"BaudUnderTest", G1_BAUD, "203_current_baud.htm"},
};
void PrintTo(const SondrelHelpRow& row, std::ostream* os) { *os << row.name; }
void PrintTo(const SondrelLanguage& l, std::ostream* os) { *os << l.name; }

class SondrelHelpTopicTest : public ShellTest,
                             public ::testing::WithParamInterface<std::tuple<SondrelLanguage, SondrelHelpRow>> {};

TEST_P(SondrelHelpTopicTest, RightClickOpensItsOwnTopicInTheLanguage) {
    const auto& [l, row] = GetParam();
    WriteFile("language.txt", std::to_string(l.language));
    StartScanner();
    ASSERT_EQ(DisplayPanel(_vhgG1), 0);  // as the start-up goes on to do
    ASSERT_EQ(UiTest_WhyNotUsable(_vhgG1, row.control), "") << "control " << row.control;
    // Another page of the help is shown first, so that what the right click
    // opens is seen.
    const std::string folder = std::string("/rsc/") + l.helpFolder + "/";
    const std::string other = std::string("rsc\\") + l.helpFolder + ".chm::index.htm";
    ASSERT_EQ(ShowHtmlHelp(other.c_str(), HH_DISPLAY_TOPIC, nullptr), 0);
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    ASSERT_TRUE(endsWith(UiTest_LastHelpFile(), folder + "index.htm")) << UiTest_LastHelpFile();
    const std::string status = Value(_vhgG1, G1_STATUS);
    const std::string log = ReadFile("log.txt");
    UiTest_ClearPopups();

    UiTest_FireEvent(_vhgG1, row.control, EVENT_GOT_FOCUS);
    EXPECT_TRUE(endsWith(UiTest_LastHelpFile(), folder + "index.htm")) << "the focus opened " << UiTest_LastHelpFile();
    UiTest_RightClick(_vhgG1, row.control);
    const std::string shown = UiTest_LastHelpFile();
    EXPECT_TRUE(endsWith(shown, folder + row.topic)) << shown << " is not " << folder << row.topic;
    // No scan: no port listed, the status and the log as they were.
    EXPECT_FALSE(Exists("COM__Exist.txt"));
    EXPECT_EQ(Value(_vhgG1, G1_STATUS), status);
    EXPECT_EQ(ReadFile("log.txt"), log);
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_FALSE(UiTest_QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SondrelHelpTopicTest,
    ::testing::Combine(::testing::ValuesIn(kSondrelLanguages), ::testing::ValuesIn(kSondrelHelpRows)),
    [](const ::testing::TestParamInfo<std::tuple<SondrelLanguage, SondrelHelpRow>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

class SondrelNumberOutside : public SondrelLanguageTest {};

TEST_P(SondrelNumberOutside, StartKeepsThePanelFileTexts) {
    const SondrelLanguage& l = GetParam();
    WriteFile("language.txt", l.file);
    StartScanner();
    ExpectTextsOf(l, false);
    EXPECT_EQ(ReadFile("language.txt"), l.file);
}

INSTANTIATE_TEST_SUITE_P(Numbers, SondrelNumberOutside, ::testing::ValuesIn(kSondrelOutside),
                         SondrelLanguageName);

}  // namespace

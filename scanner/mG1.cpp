// Sondrel (mG1), start-up and shell: the log marks and globals, the
// start-up, the built-in texts and the two status texts, the exit, the
// main-panel keys, the help, menu and Esc callbacks on the program shell,
// and the table of callbacks. The other concerns are in mG1_ports.cpp (port
// listing), mG1_scan.cpp (Start-button scan), mG1_identity.cpp (identity and
// launch) and mG1_timer.cpp (timer-driven scan page).
#include "mG1.h"

#include <cstdarg>
#include <string>

#include "endsignal.h"
#include "lang.h"
#include "log.h"
#include "mG1_local.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

using namespace g1;

namespace g1 {

// The log is flushed after each line: the scanner hands over to another
// program by ending, and the log must be complete by then.
void Log(const char* format, ...) {
    if (!_pgLog) return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(_pgLog, format, ap);
    va_end(ap);
    std::fflush(_pgLog);
}
void LogMarks(ScanMark mark, int times) {
    for (int i = 0; i < times; ++i) Log("%s", ScanMarkText(mark));
}

void ReportG1Failure(int location, const char* text) {
    char title[64];
    std::snprintf(title, sizeof title, "G1.c :: %d", location);
    MessagePopup(title, text);
    LogMarks(MARK_STAR, 3);
    Log(" %s \n", title);
    LogMarks(MARK_STAR, 3);
    Log(" %s \n\n", text);
}

void CloseF1() {
    if (_gpF1) std::fclose(_gpF1);
    _gpF1 = nullptr;
}

// The ring follows the stored method each time the page is shown: the
// method may have changed since (the launcher's default, the fall-back of a
// listing to the opening method), and the item in force must never be
// offered as if it were another one. A missing file means the opening
// method, which is what the next listing would store.
void ShowSettingsPage() {
    int method = 20;
    ReadMethod(&method);
    SetCtrlVal(_gvtpSet, SET_METHOD, MethodRingValue(method));
    SetActiveTabPage(_vhgG1, G1_TAB, 1);
}

}  // namespace g1

const ScanMarkBytes kScanMarks[6] = {
    {.symbol = "\u25A0", .bytes = "\xA1\xBD"},  // MARK_SQUARE: user action on the main panel
    {.symbol = "\u2605", .bytes = "\xA1\xB9"},  // MARK_STAR: file and launch failures
    {.symbol = "\u2192", .bytes = "\xA1\xF7"},  // MARK_ARROW: duplicated port number
    {.symbol = "\u2606", .bytes = "\xA1\xB8"},  // MARK_HOLLOW_STAR: no duplicate
    {.symbol = "\u25CE", .bytes = "\xA1\xB7"},  // MARK_TIMER_ON
    {.symbol = "\u25CB", .bytes = "\xA1\xB3"},  // MARK_TIMER_OFF
};
const char* ScanMarkText(ScanMark mark) { return kScanMarks[mark].bytes; }

int _vhgG1 = 0, _vhgMenu1 = 0, _gvtpScan = 0, _gvtpSet = 0;
unsigned char _vgLGG = 1;
unsigned char _vgExit = 2;
FILE* _gpF1 = nullptr;
int _gvBRi = -1, _gvCOMx = 0;
int _gr = 0;
double gHelperWaitSeconds = 10.0;

const ProgShell kSondrelShell = {
    .helpFiles = {"rsc\\SCAN_E.chm::", "rsc\\SCAN_T.chm::", "rsc\\SCAN_S.chm::"},
    .language = &_vgLGG,
    .exitByte = &_vgExit,
    .exitInt = nullptr,
    .mainPanel = &_vhgG1,
    .escTimer = G1_T99,
    .armedColour = 0xECE9C0,
    .idleColour = 0xECE9D8,
    .exitProgram = _fn_Exit_G1,
    .loadTexts = [] { _fnLanguage1(); },
    .beforeLanguage = nullptr,
    .exitMenu = nullptr,
    .clickMenuLanguage = nullptr,
};

int _fn_Startup_G1() {
    // A fresh run: the state a new process starts with.
    CloseF1();
    _vgExit = 2;
    _vgLGG = 1;
    _gvBRi = -1;
    _gvCOMx = 0;
    ShellInstall(&kSondrelShell);
    _fn_Register_G1();

    // log.txt in the working folder, emptied: the scanner's run replaces what
    // the launcher or a configuration program wrote. A FIFO or a device under
    // the name is not waited on: the scan then runs without a log.
    LogClose();
    _pgLog = LogOpenFile("log.txt", "w");
    LogEndOnSignals();
    Log("%s\n\n", std::string(75, '#').c_str());

    _vhgG1 = LoadPanel(0, "G1.uir", G1_PANEL);
    if (_vhgG1 < 0) {
        std::fprintf(stderr, "Sondrel: cannot load the panel G1.uir: %s\n", UILastError());
        _vhgG1 = 0;
        LogClose();
        return -1;
    }
    _vhgMenu1 = LoadMenuBar(_vhgG1, "G1.uir", G1_MENUBAR);
    if (_vhgMenu1 < 0) {
        std::fprintf(stderr, "Sondrel: cannot load the menu bar of G1.uir: %s\n", UILastError());
        _vhgMenu1 = 0;
    }
    _fn_init_G1();
    return 0;
}

int _main(int, char**) {
    if (_fn_Startup_G1() < 0) {
        EndSignalsLastCheck();
        return -1;
    }
    DisplayPanel(_vhgG1);
    return RunUserInterface();
}

int _fn_init_G1() {
    ShellShowVersion(_vhgMenu1, MENU_VERSION);
    GetPanelHandleFromTabPage(_vhgG1, G1_TAB, 0, &_gvtpScan);
    GetPanelHandleFromTabPage(_vhgG1, G1_TAB, 1, &_gvtpSet);
    SetCtrlAttribute(_vhgG1, G1_TAB, ATTR_1290, 0);
    SetCtrlAttribute(_vhgG1, G1_TAB, ATTR_TAB_ACCESS, 0);
    SetActiveCtrl(_gvtpScan, SCAN_AUTO);
    _fnLanguage1();
    _fn_G1_Status_1116(0);
    return 0;
}

namespace {

// Built-in texts: English, Traditional Chinese (Big5), Simplified Chinese (GB2312).
struct G1Text {
    enum Kind { MENU, ITEM, SCAN_LABEL, COLUMN, ROW, MAIN_VALUE, SET_LABEL } kind;
    int id;
    const char* text[3];
};

// clang-format off
const G1Text kG1Texts[] = {
    {G1Text::MENU, MENU_FILE, {"__File", "\xC0\xC9\xAE\xD7(__F)", "\xCE\xC4\xBC\xFE(__F)"}},  // 檔案 / 文件
    {G1Text::MENU, MENU_LANGUAGE, {"__Language", "\xBBy\xA8\xA5(__L)", "\xD3\xEF\xD1\xD4(__L)"}},  // 語言 / 语言
    {G1Text::MENU, MENU_DRIVER, {"__Driver", "\xC5X\xB0\xCA\xB5{\xA6\xA1(__D)", "\xC7\xFD\xB6\xAF\xB3\xCC\xD0\xF2(__D)"}},  // 驅動程式 / 驱动程序
    {G1Text::MENU, MENU_HELP, {"__Help", "\xBB\xA1\xA9\xFA(__H)", "\xB0\xEF\xD6\xFA(__H)"}},  // 說明 / 帮助
    {G1Text::ITEM, MENU_EXIT, {"E__xit", "\xC2\xF7\xB6}(__X)", "\xC0\xEB\xBF\xAA(__X)"}},  // 離開 / 离开
    {G1Text::ITEM, MENU_ENGLISH, {"__English", "\xAD^\xA4\xE5(__E)", "\xD3\xA2\xD3\xEF(__E)"}},  // 英文 / 英语
    {G1Text::ITEM, MENU_TRADITIONAL, {"Chinese __Traditional", "\xC1" "c\xC5\xE9\xA4\xA4\xA4\xE5(__T)", "\xB7\xB1\xCC\xE5\xD6\xD0\xCE\xC4(__T)"}},  // 繁體中文 / 繁体中文
    {G1Text::ITEM, MENU_SIMPLIFIED, {"Chinese __Simplified", "\xC2\xB2\xC5\xE9\xA4\xA4\xA4\xE5(__S)", "\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4(__S)"}},  // 簡體中文 / 简体中文
    {G1Text::ITEM, MENU_INSTALL, {"__Install Prolific 2303 Driver", "\xA6w\xB8\xCB Prolific 2303 \xC5X\xB0\xCA\xB5{\xA6\xA1(__I)", "\xB0\xB2\xD7\xB0 Prolific 2303 \xC7\xFD\xB6\xAF\xB3\xCC\xD0\xF2(__I)"}},  // 安裝 ... 驅動程式 / 安装 ... 驱动程序
    {G1Text::ITEM, MENU_CONTENT, {"__Content", "\xB3n\xC5\xE9\xBB\xA1\xA9\xFA(__C)", "\xC8\xED\xBC\xFE\xCB\xB5\xC3\xF7(__C)"}},  // 軟體說明 / 软件说明
    {G1Text::ITEM, MENU_SETTINGS, {"__Settings", "\xB3]\xA9w(__S)", "\xC9\xE8\xD6\xC3(__S)"}},  // 設定 / 设置
    {G1Text::SCAN_LABEL, SCAN_GETLIST, {"Get Available COM Port ", "\xA8\xFA\xB1o\xB2{\xA6\xB3\xA7\xC7\xA6" "C\xB0\xF0\xB2M\xB3\xE6", "\xC8\xA1\xB5\xC3\xCF\xD6\xD3\xD0\xB4\xAE\xBF\xDA\xC7\xE5\xB5\xA5"}},  // 取得現有序列埠清單 / 取得现有串口清单
    {G1Text::SCAN_LABEL, SCAN_LIST, {"Available COM Port List", "\xB2{\xA6\xB3\xA7\xC7\xA6" "C\xB0\xF0\xB2M\xB3\xE6", "\xCF\xD6\xD3\xD0\xB4\xAE\xBF\xDA\xC7\xE5\xB5\xA5"}},  // 現有序列埠清單 / 现有串口清单
    {G1Text::SCAN_LABEL, SCAN_AUTO, {"Auto Scan", "\xA6\xDB\xB0\xCA\xB1\xBD\xB4y", "\xD7\xD4\xB6\xAF\xC9\xA8\xC3\xE8"}},  // 自動掃描 / 自动扫描
    {G1Text::COLUMN, 1, {"Current Use", "\xB2{\xA6" "b\xA8\xCF\xA5\xCE", "\xCF\xD6\xD4\xDA\xCA\xB9\xD3\xC3"}},  // 現在使用 / 现在使用
    {G1Text::ROW, 1, {"COM", "\xA7\xC7\xA6" "C\xB0\xF0", "\xB4\xAE\xBF\xDA"}},  // 序列埠 / 串口
    {G1Text::ROW, 2, {"Baud", "\xC0j\xB2v", "\xB1\xAB\xC2\xCA"}},  // 鮑率 / 鲍率
    {G1Text::ROW, 3, {"Parity", "\xA6P\xA6\xEC\xA4\xB8", "\xCD\xAC\xCE\xBB\xD4\xAA"}},  // 同位元 / 同位元
    {G1Text::ROW, 4, {"Data Bits", "\xB8\xEA\xAE\xC6\xA6\xEC\xA4\xB8", "\xD7\xCA\xC1\xCF\xCE\xBB\xD4\xAA"}},  // 資料位元 / 资料位元
    {G1Text::ROW, 5, {"Stop Bits", "\xB0\xB1\xA4\xEE\xA6\xEC\xA4\xB8", "\xCD\xA3\xD6\xB9\xCE\xBB\xD4\xAA"}},  // 停止位元 / 停止位元
    {G1Text::MAIN_VALUE, G1_STATUS, {"Press Start", "", "\xC7\xEB\xB0\xB4\xBF\xAA\xCA\xBC"}},  // (empty) / 请按开始
    {G1Text::SET_LABEL, SET_METHOD, {"Search COM port Method", "\xB7j\xB4M\xA7\xC7\xA6" "C\xB0\xF0\xA4\xE8\xAAk", "\xCB\xD1\xD1\xB0\xB4\xAE\xBF\xDA\xB7\xBD\xB7\xA8"}},  // 搜尋序列埠方法 / 搜寻串口方法
};

// Ring items of the settings page (index 0, 1, 2 with values 20, 10, 11).
const char* const kMethodItems[3][3] = {
    {"List all COM port by scan method",
     "\xA6" "C\xA5X\xA9\xD2\xA6\xB3\xA7\xC7\xA6" "C\xB0\xF0 (\xB1\xBD\xB4y)",  // 列出所有序列埠 (掃描)
     "\xC1\xD0\xB3\xF6\xCB\xF9\xD3\xD0\xB4\xAE\xBF\xDA (\xC9\xA8\xC3\xE8\xA3\xA9"},  // 列出所有串口 (扫描）
    {"List all COM port by query system device infomation",
     "\xA6" "C\xA5X\xA9\xD2\xA6\xB3\xA7\xC7\xA6" "C\xB0\xF0 (\xAC" "d\xB8\xDF\xA8t\xB2\xCE\xB8\xEA\xB0T) ",  // 列出所有序列埠 (查詢系統資訊)
     "\xC1\xD0\xB3\xF6\xCB\xF9\xD3\xD0\xB4\xAE\xBF\xDA (\xB2\xE9\xD1\xAF\xCF\xB5\xCD\xB3\xD7\xCA\xD1\xB6) "},  // 列出所有串口 (查询系统资讯)
    {"List only Prolific USB-to-Serial Comm Port",
     "\xA5u\xA6" "C\xA5X Prolific USB-to-Serial \xA7\xC7\xA6" "C\xB0\xF0",  // 只列出 Prolific USB-to-Serial 序列埠
     "\xD6\xBB\xC1\xD0\xB3\xF6 Prolific USB-to-Serial \xB4\xAE\xBF\xDA"},  // 只列出 Prolific USB-to-Serial 串口
};
const int kMethodValues[3] = {20, 10, 11};

struct StatusText {
    int colour;
    const char* text[3];
};
// _fn_G1_Status: main panel, states 0..2.
const StatusText kMainStatus[3] = {
    {.colour = 0x000000, .text = {"Press Start", "\xBD\xD0\xAB\xF6\xB6}\xA9l", "\xC7\xEB\xB0\xB4\xC9\xA8\xC3\xE8"}},  // 請按開始 / 请按扫描
    {.colour = 0x0000FF, .text = {"Scanning", "\xB1\xBD\xB4y\xA4\xA4", "\xC9\xA8\xC3\xE8\xD6\xD0"}},  // 掃描中 / 扫描中
    {.colour = 0xFF0000, .text = {"Device Not Found", "\xA7\xE4\xA4\xA3\xA8\xEC\xB8\xCB\xB8m", "\xD5\xD2\xB2\xBB\xB5\xBD\xD7\xB0\xD6\xC3"}},  // 找不到裝置 / 找不到装置
};
// _fn_G1_Status_1116: scan page, states 0..4.
const StatusText kPageStatus[5] = {
    {.colour = 0x000000, .text = {"", "", ""}},
    {.colour = 0x0000FF, .text = {"Scanning", "\xB1\xBD\xB4y\xA4\xA4", "\xC9\xA8\xC3\xE8\xD6\xD0"}},
    {.colour = 0xFF0000, .text = {"Device Not Found", "\xA7\xE4\xA4\xA3\xA8\xEC\xB8\xCB\xB8m", "\xD5\xD2\xB2\xBB\xB5\xBD\xD7\xB0\xD6\xC3"}},
    {.colour = 0xFF0000, .text = {"COM port number duplicated", "\xA7\xC7\xA6" "C\xB0\xF0\xB8\xB9\xBDX\xAD\xAB\xBD\xC6", "\xB4\xAE\xBF\xDA\xBA\xC5\xC2\xEB\xD6\xD8\xB8\xB4"}},  // 序列埠號碼重複 / 串口号码重复
    {.colour = 0xFF0000, .text = {"Please try another USB port", "\xBD\xD0\xB8\xD5\xA8\xE4\xA5\xA6USB\xB1\xB5\xA4" "f", "\xC7\xEB\xCA\xD4\xC6\xE4\xCB\xFBUSB\xBD\xD3\xBF\xDA"}},  // 請試其它USB接口 / 请试其他USB接口
};
// clang-format on

}  // namespace

int _fnLanguage1() {
    // A missing language.txt is created holding 1; anything but 1..3 means 1.
    int lang = ReadLanguageFile(true);
    if (lang < 1 || lang > 3) lang = 1;
    _vgLGG = static_cast<unsigned char>(lang);
    const int i = lang - 1;
    const int charset = lang == 2 ? CHARSET_BIG5 : lang == 3 ? CHARSET_GB2312 : CHARSET_DEFAULT;

    SetPanelCharacterSet(_vhgG1, charset);
    SetPanelCharacterSet(_gvtpScan, charset);
    SetPanelCharacterSet(_gvtpSet, charset);
    // The File menu keeps its own character set; it follows every language so
    // that a Big5 title is never read as GB2312 after a switch.
    SetMenuBarAttribute(_vhgMenu1, MENU_FILE, ATTR_MENU_CHARSET, charset);

    for (const G1Text& t : kG1Texts) {
        const char* s = t.text[i];
        switch (t.kind) {
            case G1Text::MENU: SetMenuBarAttribute(_vhgMenu1, t.id, ATTR_MENU_NAME, s); break;
            case G1Text::ITEM: SetMenuBarAttribute(_vhgMenu1, t.id, ATTR_ITEM_NAME, s); break;
            case G1Text::SCAN_LABEL: SetCtrlAttribute(_gvtpScan, t.id, ATTR_LABEL_TEXT, s); break;
            case G1Text::COLUMN: SetTableColumnAttribute(_gvtpScan, SCAN_TABLE, t.id, ATTR_COLUMN_LABEL, s); break;
            case G1Text::ROW: SetTableRowAttribute(_gvtpScan, SCAN_TABLE, t.id, ATTR_ROW_LABEL, s); break;
            case G1Text::MAIN_VALUE:
                SetCtrlVal(_vhgG1, t.id, s);
                SetCtrlVal(_gvtpScan, SCAN_STATUS, "");
                break;
            case G1Text::SET_LABEL: SetCtrlAttribute(_gvtpSet, t.id, ATTR_LABEL_TEXT, s); break;
        }
    }
    for (int k = 0; k < 3; ++k) ReplaceListItem(_gvtpSet, SET_METHOD, k, kMethodItems[k][i], kMethodValues[k]);
    return 0;
}

namespace {
int ShowStatus(int panel, int control, const StatusText* table, int count, int state) {
    if (state < 0 || state >= count) return 0;
    int lang = ReadLanguageFile(true);
    char text[256];
    std::snprintf(text, sizeof text, "%s", table[state].text[lang - 1]);
    SetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, table[state].colour);
    SetCtrlVal(panel, control, text);
    return 0;
}
}  // namespace

int _fn_G1_Status(int state) { return ShowStatus(_vhgG1, G1_STATUS, kMainStatus, 3, state); }
int _fn_G1_Status_1116(int state) { return ShowStatus(_gvtpScan, SCAN_STATUS, kPageStatus, 5, state); }

int _fn_Esc_Esc_Exit() { return ShellEscEsc(); }
void _fn_click_menu_language() { ShellClickMenuLanguage(); }
int _fn_Help(int event, const char* topic) { return ShellHelp(event, topic); }

void _fn_Exit_G1() {
    if (_vhgG1 == 0) return;  // already left
    // Every way out passes here, the hand-over to a configuration program
    // too: a stop signal that came before ends the scanner now, while its
    // log is open, and nothing is started.
    EndIfSignalled();
    CloseCom(1);
    Log("Close COM (fn_Exit_G1) \n");
    Log("mG1.c must release COM port, such that the next window could use this COM port \n\n");
    Log("mG1.c :: Unload GUI G1\n\n");
    LogClose();
    CloseF1();
    QuitUserInterface(1);
    if (_vhgMenu1) DiscardMenuBar(_vhgMenu1);
    DiscardPanel(_vhgG1);
    _vhgG1 = _vhgMenu1 = _gvtpScan = _gvtpSet = 0;
}

int _evG1(int, int, int event, void*, int eventData1, int) {
    if (event == EVENT_CLOSE) {
        _fn_Exit_G1();
    } else if (event == EVENT_KEYPRESS) {
        switch (eventData1) {
            case KEY_ESC: _fn_Esc_Esc_Exit(); break;
            case KEY_F5: _fn_Stop_Txxx(); break;
            case KEY_F7: _fn_Get_COM_Port(); break;
            case KEY_MOD_CTRL | 'P': ShowSettingsPage(); break;
            default: break;
        }
    }
    return 0;
}

int _evBTS(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        Log("%s\tUser click button Start scan\n\n", ScanMarkText(MARK_SQUARE));
        _fnDetectCOM();
        _fn_Scan();
    }
    _fn_Help(event, "100_intro.htm");
    return 0;
}
int _evLST1(int, int, int event, void*, int, int) { _fn_Help(event, "201_available_com.htm"); return 0; }
int _evSTR1(int, int, int event, void*, int, int) { _fn_Help(event, "202_current_com.htm"); return 0; }
int _evN2(int, int, int event, void*, int, int) { _fn_Help(event, "203_current_baud.htm"); return 0; }

void _evM11(int, int, void*, int) { ShellExitMenu(); }
void _evM21(int, int, void*, int) { ShellSetLanguage(1); }
void _evM22(int, int, void*, int) { ShellSetLanguage(2); }
void _evM23(int, int, void*, int) { ShellSetLanguage(3); }
void _evM31(int, int, void*, int) {}
void _evAbout(int, int, void*, int) {}
void _evSetting(int, int, void*, int) { ShowSettingsPage(); }
void _evContent(int, int, void*, int) { ShellHelpContents(); }
// The driver installers of the Prolific adapters do not exist on Linux: the
// kernel carries the driver. The items start nothing.
void _evDrv130(int, int, void*, int) {}
void _evDrv170(int, int, void*, int) {}
int _evT99(int panel, int control, int event, void*, int, int) { return ShellT99(panel, control, event); }

void _fn_Register_G1() {
    RegisterCallbacks({
        {"_evG1", _evG1},
        {"_evBTS", _evBTS},
        {"_evLST1", _evLST1},
        {"_evSTR1", _evSTR1},
        {"_evN2", _evN2},
        {"_evBT11", _evBT11},
        {"_evBT12", _evBT12},
        {"_evBT13", _evBT13},
        {"_evLST", _evLST},
        {"_ScanSpecific", _ScanSpecific},
        {"_evMBT", _evMBT},
        {"_evProgress", _evProgress},
        {"_evT235", _evT235},
        {"_evT802", _evT802},
        {"_evR1", _evR1},
        {"_evT99", _evT99},
        {"_evM11", _evM11},
        {"_evM21", _evM21},
        {"_evM22", _evM22},
        {"_evM23", _evM23},
        {"_evM31", _evM31},
        {"_evAbout", _evAbout},
        {"_evSetting", _evSetting},
        {"_evContent", _evContent},
        {"_evDrv130", _evDrv130},
        {"_evDrv170", _evDrv170},
    });
}

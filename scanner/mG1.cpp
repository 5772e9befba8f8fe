// Sondrel (mG1): start-up and shell, port listing, Start-button scan,
// identity and launch, timer-driven scan page.
#include "mG1.h"

#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "Modbus.h"
#include "Modbus102.h"
#include "devinfo.h"
#include "lang.h"
#include "log.h"
#include "portmap.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

// ======================================================================
// Log marks and globals
// ======================================================================

const ScanMarkBytes kScanMarks[6] = {
    {"\u25A0", "\xA1\xBD"},  // MARK_SQUARE: user action on the main panel
    {"\u2605", "\xA1\xB9"},  // MARK_STAR: file and launch failures
    {"\u2192", "\xA1\xF7"},  // MARK_ARROW: duplicated port number
    {"\u2606", "\xA1\xB8"},  // MARK_HOLLOW_STAR: no duplicate
    {"\u25CE", "\xA1\xB7"},  // MARK_TIMER_ON
    {"\u25CB", "\xA1\xB3"},  // MARK_TIMER_OFF
};
const char* ScanMarkText(ScanMark mark) { return kScanMarks[mark].bytes; }

int _vhgG1 = 0, _vhgMenu1 = 0, _gvtpScan = 0, _gvtpSet = 0;
unsigned char _vgLGG = 1;
unsigned char _vgExit = 2;
FILE* _gpF1 = nullptr;
int _gvBRi = -1, _gvCOMx = 0;
int _gr = 0;
double gHelperWaitSeconds = 10.0;

namespace {

// Location codes shown in popup titles ("G1.c :: %d") and log lines.
enum : int {
    LOC_METHOD_GET = 1021,    // Get_COM_method.txt, listing by the stored method
    LOC_METHOD_710 = 1022,    // Get_COM_method.txt, helper's records
    LOC_HELPER_FILE = 1023,   // the helper's data file
    LOC_DUPLICATE = 1024,     // COM__Exist.txt in the duplicate check
    LOC_COM_TXT = 1031,       // COM.txt
    LOC_HW_TXT = 1041,        // HW.txt
    LOC_LAUNCH = 1042,        // configuration program start
    LOC_T235_OPEN = 1051,     // T235: open at 4800
    LOC_T802_OPEN = 1052,     // T802: open at the code under test
    LOC_T802_REOPEN = 1053,   // T802: reopen at 19200
    LOC_SETCOMTIME = 1054,    // SetComTime
};

// The files of the scanner.
constexpr const char* kComExist = "COM__Exist.txt";
constexpr const char* kMethodFile = "Get_COM_method.txt";
constexpr const char* kDevMng[5] = {
    "Dev_Mng_00_All_DEV.txt", "Dev_Mng_01_All_COM.txt", "Dev_Mng_02_COM_IS_Prolific.txt",
    "Dev_Mng_03_COM_NOT_Prolific.txt", "Dev_Mng_04_COM_Prolific_First.txt"};

constexpr int kMaxPorts = 256;   // port numbers 1..256, lines of COM__Exist.txt
constexpr double kScanTimeout = 0.2;   // Start-button scan
constexpr double kPageTimeout = 0.4;   // scan page

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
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

void CloseF1() {
    if (_gpF1) std::fclose(_gpF1);
    _gpF1 = nullptr;
}

// Lines of COM__Exist.txt read by the running timer scan (at most 256).
int gF1Lines = 0;
void OpenF1() {
    CloseF1();
    _gpF1 = std::fopen(kComExist, "r");
    gF1Lines = 0;
}
// Next port number of the running timer scan: 1 with *n set, 0 at the end
// (end of file, a line that is not a number, or past 256 lines). Numbers
// outside 1..256 are skipped.
int NextF1Port(int* n) {
    while (_gpF1 && gF1Lines < kMaxPorts) {
        int v = 0;
        if (std::fscanf(_gpF1, "%d", &v) != 1) return 0;
        ++gF1Lines;
        if (v >= 1 && v <= kMaxPorts) {
            *n = v;
            return 1;
        }
    }
    return 0;
}

// Whether a "COMn" number has a device in the port map. Numbers without a
// device cannot open; the listings skip them at once instead of asking the
// serial layer 256 times.
std::vector<bool> PresentPorts() {
    // Adapters plugged in since the last listing get their "COMn" number
    // written into ports.map, so the configuration program started later
    // finds the same device under the same name.
    PortMapRefresh();
    std::vector<bool> present(kMaxPorts + 1, false);
    for (const PortMapEntry& e : PortMapList())
        if (e.number >= 1 && e.number <= kMaxPorts && !e.device.empty()) present[e.number] = true;
    return present;
}

// One line of a device-information file, at most 255 bytes (the rest of a
// longer line is skipped). Returns false at the end of the file.
bool ReadDevLine(FILE* f, char line[256]) {
    int c = std::fgetc(f);
    if (c == EOF) return false;
    int n = 0;
    while (c != EOF && c != '\n') {
        if (n < 255 && c != '\r') line[n++] = static_cast<char>(c);
        c = std::fgetc(f);
    }
    line[n] = '\0';
    return true;
}

}  // namespace

// ======================================================================
// 2.101 Start-up and program shell
// ======================================================================

const ProgShell kSondrelShell = {
    "Sondrel",
    {"rsc\\SCAN_E.chm::", "rsc\\SCAN_T.chm::", "rsc\\SCAN_S.chm::"},
    &_vgLGG,
    &_vgExit,
    nullptr,
    &_vhgG1,
    G1_T99,
    0xECE9C0,
    0xECE9D8,
    _fn_Exit_G1,
    [] { _fnLanguage1(); },
    nullptr,
    nullptr,
    nullptr,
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
    // the launcher or a configuration program wrote.
    LogClose();
    _pgLog = std::fopen("log.txt", "w");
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
    if (_fn_Startup_G1() < 0) return -1;
    DisplayPanel(_vhgG1);
    return RunUserInterface();
}

int _fn_init_G1() {
    SetMenuBarAttribute(_vhgMenu1, MENU_VERSION, ATTR_ITEM_NAME, "Ver.2017-11-22.A");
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
    {0x000000, {"Press Start", "\xBD\xD0\xAB\xF6\xB6}\xA9l", "\xC7\xEB\xB0\xB4\xC9\xA8\xC3\xE8"}},  // 請按開始 / 请按扫描
    {0x0000FF, {"Scanning", "\xB1\xBD\xB4y\xA4\xA4", "\xC9\xA8\xC3\xE8\xD6\xD0"}},  // 掃描中 / 扫描中
    {0xFF0000, {"Device Not Found", "\xA7\xE4\xA4\xA3\xA8\xEC\xB8\xCB\xB8m", "\xD5\xD2\xB2\xBB\xB5\xBD\xD7\xB0\xD6\xC3"}},  // 找不到裝置 / 找不到装置
};
// _fn_G1_Status_1116: scan page, states 0..4.
const StatusText kPageStatus[5] = {
    {0x000000, {"", "", ""}},
    {0x0000FF, {"Scanning", "\xB1\xBD\xB4y\xA4\xA4", "\xC9\xA8\xC3\xE8\xD6\xD0"}},
    {0xFF0000, {"Device Not Found", "\xA7\xE4\xA4\xA3\xA8\xEC\xB8\xCB\xB8m", "\xD5\xD2\xB2\xBB\xB5\xBD\xD7\xB0\xD6\xC3"}},
    {0xFF0000, {"COM port number duplicated", "\xA7\xC7\xA6" "C\xB0\xF0\xB8\xB9\xBDX\xAD\xAB\xBD\xC6", "\xB4\xAE\xBF\xDA\xBA\xC5\xC2\xEB\xD6\xD8\xB8\xB4"}},  // 序列埠號碼重複 / 串口号码重复
    {0xFF0000, {"Please try another USB port", "\xBD\xD0\xB8\xD5\xA8\xE4\xA5\xA6USB\xB1\xB5\xA4" "f", "\xC7\xEB\xCA\xD4\xC6\xE4\xCB\xFBUSB\xBD\xD3\xBF\xDA"}},  // 請試其它USB接口 / 请试其他USB接口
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
            case KEY_MOD_CTRL | 'P': SetActiveTabPage(_vhgG1, G1_TAB, 1); break;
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
void _evSetting(int, int, void*, int) { SetActiveTabPage(_vhgG1, G1_TAB, 1); }
void _evContent(int, int, void*, int) { ShellHelpContents(); }
// The driver installers of the Prolific adapters do not exist on Linux: the
// kernel carries the driver. The items start nothing.
void _evDrv130(int, int, void*, int) {}
void _evDrv170(int, int, void*, int) {}
int _evT99(int panel, int control, int event, void*, int, int) { return ShellT99(panel, control, event); }

// ======================================================================
// 2.102 Port listing
// ======================================================================

namespace {
// A numbered failure of the scanner: a popup titled "G1.c :: <location>",
// and its title and text in the log, each under three star marks.
void ReportG1Failure(int location, const char* text) {
    char title[64];
    std::snprintf(title, sizeof title, "G1.c :: %d", location);
    MessagePopup(title, text);
    LogMarks(MARK_STAR, 3);
    Log(" %s \n", title);
    LogMarks(MARK_STAR, 3);
    Log(" %s \n\n", text);
}
}  // namespace

int _fn_err_Open_File(int location, const char* fileName) {
    char text[300];
    std::snprintf(text, sizeof text, "open file NG :: %s", fileName);
    ReportG1Failure(location, text);
    return 0;
}

namespace {
int WriteMethod(int method) {
    FILE* f = std::fopen(kMethodFile, "w");
    if (!f) return -1;
    std::fprintf(f, "%d", method);
    return std::fclose(f) == 0 ? 0 : -1;
}
}  // namespace

int _fn_err_Get_COM_Method(int location) {
    FILE* f = std::fopen(kMethodFile, "r");
    if (!f) {
        char title[64], text[300];
        std::snprintf(title, sizeof title, "G1.c :: %d", location);
        std::snprintf(text, sizeof text, "open file NG :: %s", kMethodFile);
        LogMarks(MARK_STAR, 3);
        Log(" %s \n", title);
        LogMarks(MARK_STAR, 3);
        Log(" %s \n\n", text);
        WriteMethod(20);
        f = std::fopen(kMethodFile, "r");
    }
    int method = 20;  // a file without a number means the opening method
    if (f) {
        if (std::fscanf(f, "%d", &method) != 1) method = 20;
        std::fclose(f);
    }
    return method;
}

int _cf_1_ComList__HHCC(int* panel, int* control) {
    *panel = _gvtpScan;
    *control = SCAN_LIST;
    return 0;
}

int _fn_Get_COM_Port() {
    int method = _fn_err_Get_COM_Method(LOC_METHOD_GET);
    if (method / 10 == 1)
        _fn_Get_COM_Port_710();
    else
        _fn_Get_COM_Port_720();
    if (_fn_Check_Duplicate_COM() < 0) {
        _fn_G1_Status_1116(3);
        return -1;
    }
    _fn_G1_Status_1116(0);
    SetCtrlAttribute(_gvtpScan, SCAN_AUTO, ATTR_DIMMED, 0);
    _fn_Get_COM_Amount();
    return 0;
}

int _fn_Get_COM_Port_710() {
    Log("fn_Get_COM_Port_710 () :: Read Sys Device Info \n");
    // The helper writes its file in one step; an old file must not pass for
    // a new one.
    std::remove(kComListFile);
    if (LaunchExecutable("Prolific6.exe") != 0) {
        LogMarks(MARK_STAR, 3);
        Log(" Launch Prolific6.exe NG. \n\n");
        _fn_Get_COM_Port_720();
        return -1;
    }
    // Wait for the helper's file (bounded).
    for (double waited = 0; !FileExists(kComListFile) && waited < gHelperWaitSeconds; waited += 0.01)
        Delay(0.01);

    FILE* probe = std::fopen(kComListFile, "rb");
    if (!probe) {
        _fn_err_Open_File(LOC_HELPER_FILE, kComListFile);
        _fn_Get_COM_Port_720();
        return -1;
    }
    std::fclose(probe);

    int method = _fn_err_Get_COM_Method(LOC_METHOD_710);
    FILE* in = std::fopen(kComListFile, "rb");
    FILE* out = std::fopen(kComExist, "w");
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    ClearListCtrl(panel, control);
    unsigned char raw[kComRecordSize];
    for (int i = 1; in && i <= kComRecordMax; ++i) {
        if (_fn_Rnd_R_File(in, i, raw) != 0) break;
        ComListRecord r;
        UnpackComRecord(raw, &r);
        if (r.port == kComRecordEnd) break;
        if (r.port < 1 || r.port > kMaxPorts) continue;
        if (method % 10 != 1 || r.prolific == 1) {
            InsertListItem(panel, control, -1, r.text, static_cast<int>(r.port));
            Log("\t%s\n", r.text);
            if (out) std::fprintf(out, "%d\n", static_cast<int>(r.port));
        }
    }
    Log("\n");
    Log("check \"%s\" \n\n", kComExist);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    _fn_Get_COM_Amount();
    return 0;
}

int _fn_Get_COM_Port_720() {
    Log("fn_Get_COM_Port_720 () :: try COM1 ~ COM256 \n");
    WriteMethod(20);
    FILE* out = std::fopen(kComExist, "w");
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    ClearListCtrl(panel, control);
    std::vector<bool> present = PresentPorts();
    for (int n = kMaxPorts; n >= 1; --n) {
        if (!present[n]) continue;  // no device: the open would fail
        char name[16];
        std::snprintf(name, sizeof name, "COM%d", n);
        if (OpenCom(n, name) == 0) {
            InsertListItem(panel, control, -1, name, n);
            Log("\t%s\n", name);
            if (out) std::fprintf(out, "%d\n", n);
        }
        CloseCom(n);
    }
    Log("\n");
    Log("check \"%s\" \n\n", kComExist);
    if (out) std::fclose(out);
    _fn_Get_COM_Amount();
    return 0;
}

int _fn_Check_Duplicate_COM() {
    FILE* f = std::fopen(kComExist, "r");
    if (!f) {
        _fn_err_Open_File(LOC_DUPLICATE, kComExist);
        return -1;
    }
    int table[kMaxPorts];
    int count = 0;
    while (count < kMaxPorts && std::fscanf(f, "%d", &table[count]) == 1) ++count;
    std::fclose(f);

    Log("check if duplicated for COM port number \n");
    for (int r = 0; r < count; ++r) {
        Log("\n");
        Log("\t(%d) %d \t", r + 1, table[r]);
        for (int i = 0; i < count; ++i) {
            if (i == r) continue;
            Log("[%d] %d ", i + 1, table[i]);
            if (table[i] == table[r]) {
                // The run-time's beep has no counterpart here; the status text shows it.
                Log("\t");
                LogMarks(MARK_ARROW, 3);
                Log(" COM port number %d duplicated! \n\n", table[r]);
                return -1;
            }
        }
    }
    Log("\n\t");
    LogMarks(MARK_HOLLOW_STAR, 1);
    Log(" No duplicate was found\n\n");
    return 0;
}

int _fn_Get_Windows_Device_Manager_data(const char* fileName) {
    // The file is rewritten in every case: when the machine's device
    // information cannot be read it is left empty rather than stale.
    FILE* f = std::fopen(fileName, "w");
    if (!f) return 0;
    std::vector<std::string> names;
    ListDeviceFriendlyNames(&names);
    for (const std::string& n : names) std::fprintf(f, "%s\n", n.c_str());
    std::fclose(f);
    return 0;
}

namespace {
// Copies the lines of src for which keep(line) holds to dst ("w").
template <typename Keep>
void FilterDevLines(const char* src, const char* dst, Keep keep) {
    FILE* in = std::fopen(src, "r");
    FILE* out = std::fopen(dst, "w");
    char line[256];
    while (in && out && ReadDevLine(in, line))
        if (keep(line)) std::fprintf(out, "%s\n", line);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
}
void AppendFile(FILE* out, const char* src) {
    FILE* in = std::fopen(src, "r");
    if (!in) return;
    int c;
    while ((c = std::fgetc(in)) != EOF) std::fputc(c, out);
    std::fclose(in);
}
// Lists the ports named in a device-information file (step 5 of the
// Prolific-first listing): a test open on handle 222, label the whole line.
void ListPortsOfFile(const char* src) {
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    FILE* in = std::fopen(src, "r");
    FILE* out = std::fopen(kComExist, "w");
    char line[256];
    while (in && ReadDevLine(in, line)) {
        int n = _fn_find_COMx_3092(line);
        char name[16];
        std::snprintf(name, sizeof name, "COM%d", n);
        if (n >= 1 && OpenCom(222, name) >= 0) {
            InsertListItem(panel, control, -1, line, n);
            if (out) std::fprintf(out, "%d\n", n);
        }
        CloseCom(222);
    }
    if (in) std::fclose(in);
    if (out) std::fclose(out);
}
}  // namespace

int _mf_1_ComList__Search_WIN32API_Prolific() {
    _fn_Get_Windows_Device_Manager_data(kDevMng[0]);
    FilterDevLines(kDevMng[0], kDevMng[1], [](const char* l) { return _fn_find_COMx_3092(l) != 0; });
    // One pass over 01 fills 02 and 03.
    {
        FILE* in = std::fopen(kDevMng[1], "r");
        FILE* yes = std::fopen(kDevMng[2], "w");
        FILE* no = std::fopen(kDevMng[3], "w");
        char line[256];
        while (in && ReadDevLine(in, line)) {
            FILE* to = _fn_find_COMx_Prolific(line) == 1 ? yes : no;
            if (to) std::fprintf(to, "%s\n", line);
        }
        if (in) std::fclose(in);
        if (yes) std::fclose(yes);
        if (no) std::fclose(no);
    }
    if (FILE* first = std::fopen(kDevMng[4], "w")) {
        AppendFile(first, kDevMng[2]);
        AppendFile(first, kDevMng[3]);
        std::fclose(first);
    }
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    _gr = ClearListCtrl(panel, control);
    if (_gr < 0) return -1;
    ListPortsOfFile(kDevMng[4]);
    _fn_Get_COM_Amount();
    return 0;
}

int _mf_1_ComList__Search() {
    FILE* out = std::fopen(kComExist, "w");
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    _gr = ClearListCtrl(panel, control);
    if (_gr < 0) {
        if (out) std::fclose(out);
        return -1;
    }
    std::vector<bool> present = PresentPorts();
    for (int n = kMaxPorts; n >= 1; --n) {
        if (!present[n]) continue;
        char name[16];
        std::snprintf(name, sizeof name, "COM%d", n);
        if (OpenCom(n, name) == 0) {
            InsertListItem(panel, control, -1, name, n);
            if (out) std::fprintf(out, "%d\n", n);
        }
        CloseCom(n);
    }
    if (out) std::fclose(out);
    return 0;
}

int _mf_1_ComList__Search_WIN32API(int prolificOnly) {
    _fn_Get_Windows_Device_Manager_data("Dev_Mng.txt");
    if (prolificOnly) {
        FilterDevLines("Dev_Mng.txt", "Dev_Mng_Prolific.txt",
                       [](const char* l) { return _fn_find_COMx_Prolific(l) == 1; });
        std::remove("Dev_Mng.txt");
        std::rename("Dev_Mng_Prolific.txt", "Dev_Mng.txt");
    }
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    _gr = ClearListCtrl(panel, control);
    if (_gr < 0) return -1;
    ListPortsOfFile("Dev_Mng.txt");
    return 0;
}

int _evBT11(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) _mf_1_ComList__Search_WIN32API_Prolific();
    return 0;
}

int _evR1(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int method = 20;
    GetCtrlVal(panel, control, &method);
    WriteMethod(method);
    _fn_Get_COM_Port();
    SetActiveTabPage(_vhgG1, G1_TAB, 0);
    return 0;
}

// ======================================================================
// 2.103 Start-button scan
// ======================================================================

void _fnDetectCOM() {
    FILE* out = std::fopen(kComExist, "w");
    Log("Detect available COM port: \n");
    // Each press lists the ports afresh.
    ClearListCtrl(_vhgG1, G1_LIST);
    std::vector<bool> present = PresentPorts();
    for (int n = 1; n <= kMaxPorts; ++n) {
        if (!present[n]) continue;  // no device: the open would fail
        char name[16];
        std::snprintf(name, sizeof name, "COM%d", n);
        if (OpenCom(n, name) == 0) {
            Log("%s\n", name);
            if (out) std::fprintf(out, "%d\n", n);
            InsertListItem(_vhgG1, G1_LIST, -1, name, name);
        }
        CloseCom(n);
    }
    Log("\n");
    if (out) std::fclose(out);
}

int _fn_Read_0x0000_1() {
    Log("\tModbus try read 1 word\n");
    int m = -2000;
    for (int t = 0; t < 3; ++t) {
        m = _fn_Modbus_r(1, 3, 0, 1, _pgLog);
        if (m == 0) break;
    }
    return m;
}

void _fn_Force_Write_ID_BAUD() {
    for (int t = 0; t < 3; ++t)
        if (_fn_Modbus_W(0, 5, 19, 1, _pgLog) == 0) break;
    for (int t = 0; t < 3; ++t)
        if (_fn_Modbus_W(0, 6, 20, 2, _pgLog) == 0) break;
}

int _fnScanBaud(const char* portName) {
    static const long kBauds[4] = {4800, 9600, 19200, 38400};
    for (long baud : kBauds) {
        Log("\tBaud = %ld bps \n", baud);
        Log("Open COM\t--scan baud\n");
        int r = OpenComConfig(1, portName, baud, 0, 8, 1, 512, 512);
        if (r < 0) {
            Log("Open COM fail, er code: %d\n", r);
            LogPrintf(_pgLog, "%s%s%s Exception 1.10001, shouldn't open fail\n\n", MARK_EXCEPTION,
                      MARK_EXCEPTION, MARK_EXCEPTION);
            continue;
        }
        SetComTime(1, kScanTimeout);
        Log("Set COM Time-out vTM2 : %f\n\n", kScanTimeout);
        SetCtrlVal(_vhgG1, G1_BAUD, static_cast<int>(baud));
        Log("Force write ID=1 and BAUD=19200 \n\n");
        _fn_Force_Write_ID_BAUD();
        CloseCom(1);
        Log("Close COM\t--scan baud\n\n\n");
        Log("Open COM\t--Baud: 19200bps");
        Log(" try read after force write\n");
        r = OpenComConfig(1, portName, 19200, 0, 8, 1, 512, 512);
        if (r < 0) {
            Log("Open COM fail. err code: %d\n", r);
            LogPrintf(_pgLog, "%s%s%s Exception 1.10002\n\n", MARK_EXCEPTION, MARK_EXCEPTION,
                      MARK_EXCEPTION);
            continue;
        }
        SetComTime(1, kScanTimeout);
        Log("Set COM Time-out vTM3 : %f\n\n", kScanTimeout);
        if (_fn_Read_0x0000_1() == 0) return 1;
        CloseCom(1);
        Log("Close COM\t--scan baud\n\n\n");
    }
    return 0;
}

int _fn_Sondrel11() {
    int count = 0;
    GetNumListItems(_vhgG1, G1_LIST, &count);

    // Solution 235: one holding register at 4800 bit/s.
    Log("--------------- (1) Communication Solution 235 : \n");
    Log("\tsuit for old product ( Felsk-M, Felsk-R ) \n");
    Log("\talso suit for new product ( Brenta, Dorvik, Calvo ) \n\n");
    SetCtrlVal(_vhgG1, G1_BAUD, 4800);
    for (int index = count - 1; index >= 0; --index) {
        char name[64] = "";
        if (GetValueFromIndex(_vhgG1, G1_LIST, index, name, sizeof name) < 0) continue;
        SetCtrlVal(_vhgG1, G1_PORT, name);
        Log("\t%s\t", name);
        Log("BAUD = 4800 bps\n");
        int r = OpenComConfig(1, name, 4800, 0, 8, 1, 512, 512);
        if (r < 0) {
            // A port that does not open is skipped; the next one is tried.
            Log("open COM fail, err code= %d \n\n", r);
            LogPrintf(_pgLog, "%s%s%s exception 1989\n", MARK_EXCEPTION, MARK_EXCEPTION, MARK_EXCEPTION);
            continue;
        }
        SetComTime(1, kScanTimeout);
        Log("Set COM Time-out : %f\n\n", kScanTimeout);
        if (_fn_Read_0x0000_1() == 0) {
            if (_fn_Write_COM_txt(name, 0) != 0) {
                CloseCom(1);
                return -1;
            }
            return 1;
        }
        Log("Close %s \n\n", name);
        CloseCom(1);
    }

    // Solution 802: force address 1 and 19200 bit/s at each baud, read at 19200.
    Log("--------------- (2) Communication Solution 802 : \n");
    Log("\tsuit for new product ( Brenta, Dorvik, Calvo ) \n\n ");
    for (int index = count - 1; index >= 0; --index) {
        char name[64] = "";
        if (GetValueFromIndex(_vhgG1, G1_LIST, index, name, sizeof name) < 0) continue;
        Log("\t%s\n", name);
        SetCtrlVal(_vhgG1, G1_PORT, name);
        if (_fnScanBaud(name) == 1) {
            Log("Current COMx store in file \"COM.txt\"\n\n");
            if (_fn_Write_COM_txt(name, 2) != 0) {
                CloseCom(1);
                return -1;
            }
            return 1;
        }
    }
    return 0;
}

int _fn_Scan() {
    _fn_G1_Status(1);
    int r = _fn_Sondrel11();
    if (r == 1) {
        Log("mG1.c :: Device Found \n\n");
        Log("mG1.c :: Begin identify HW\n\n");
        Log("Modbus read HW info' from ADDR 0x1f00\n\n");
        _fnIdentifyHW();
    } else {
        Log("mG1.c :: Device Not Found \n\n");
    }
    _fn_G1_Status(2);
    return 0;
}

// ======================================================================
// 2.104 Identity, model table and program launch
// ======================================================================

namespace {
// clang-format off
const HwModel kHwModels[] = {
    {1, "HW identify result: Felsk-E\n\n", "Felsk_M.exe", nullptr},
    {2, "HW identify result: Felsk-M\n", "Felsk_M.exe", nullptr},
    {3, "HW identify result: Felsk-R2\n\n", "Felsk_R.exe", nullptr},
    {4, "HW identify result: Felsk-R5\n\n", "Felsk_R.exe", nullptr},
    {5, "HW identify result: Felsk-R20\n\n", "Felsk_R.exe", nullptr},
    {6, "HW identify result: Felsk-R15\n\n", "Felsk_R.exe", nullptr},
    {7, "HW identify result: Felsk-R25\n\n", "Felsk_R.exe", nullptr},
    {16, nullptr, nullptr, "Rusel"},
    {17, nullptr, nullptr, nullptr},
    {18, nullptr, nullptr, "Tobrin-D"},
    {0x21, "HW identify result: Brenta\n\n", "Brenta.exe", nullptr},
    {0x22, "HW identify result: Brenta-C\n\n", "Brenta.exe", nullptr},
    {0x23, "HW identify result: Brenta-S\n\n", "Brenta.exe", nullptr},
    {0x24, "HW identify result: Brenta-D\n\n", "Brenta.exe", nullptr},
    {0x31, "HW identify result: Dorvik\n\n", "Dorvik.exe", nullptr},
    {0x32, "HW identify result: Calvo\n\n", "Calvo.exe", nullptr},
    {0x34, "HW identify result: Calvo-C\n\n", "Calvo.exe", nullptr},
    {0x35, "HW identify result: Calvo-S\n\n", "Calvo.exe", nullptr},
    {0x36, "HW identify result: Calvo-D\n\n", "Calvo.exe", nullptr},
    {0x38, "HW identify result: Dorvik-C\n\n", "Dorvik.exe", nullptr},
    {0x39, "HW identify result: Dorvik-S\n\n", "Dorvik.exe", nullptr},
    {0x3A, "HW identify result: Dorvik-D\n\n", "Dorvik.exe", nullptr},
    {0x3F, "HW identify result: Pellin\n\n", "Dorvik.exe", nullptr},
};
// clang-format on

// Whether the program of "Name.exe" can be started from the suite folder.
bool Launchable(const char* program) {
    std::string name = program;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    std::string path = SuiteFolder() + "/" + name;
    return ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

const HwModel* _fn_HW_Model(int code) {
    for (const HwModel& m : kHwModels)
        if (m.code == code) return &m;
    return nullptr;
}

int _fn_Model_Code(unsigned short mcode) { return mcode == 3110 ? 1 : mcode / 256; }

int _fn_Write_COM_txt(const char* portName, int baudCode) {
    FILE* f = std::fopen("COM.txt", "w");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fprintf(f, "%s\n", portName) > 0 && std::fprintf(f, "%d", baudCode) > 0;
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        _fn_err_Open_File(LOC_COM_TXT, "COM.txt");
        return -1;
    }
    return 0;
}

int _fn_Write_HW_txt(const short words[4]) {
    FILE* f = std::fopen("HW.txt", "w");
    bool ok = f != nullptr;
    if (f) {
        for (int i = 0; i < 4; ++i) ok = std::fprintf(f, "%d\n", static_cast<unsigned short>(words[i])) > 0 && ok;
        ok = std::fprintf(f, "\n") > 0 && ok;
        for (int i = 0; i < 4; ++i) ok = std::fprintf(f, "0x%04x\n", static_cast<unsigned short>(words[i])) > 0 && ok;
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        _fn_err_Open_File(LOC_HW_TXT, "HW.txt");
        return -1;
    }
    return 0;
}

int _fn_Read_HW(short words[4]) {
    Log("\tModbus read HW info\n");
    for (int round = 0; round < 2; ++round) {
        int m = -2000;
        for (int t = 0; t < 3; ++t) {
            m = _fn_Modbus_R(1, 4, 0x1F00, 4, _pgLog, words);
            if (m == 0) return 0;
            Log("\tm=%d\n", m);
        }
        if (m < 0) MessagePopup("", "Modbus has fail for 3 times, Program will try 3 more times");
    }
    Log("fn_Read_HW () : fail\n");
    LogPrintf(_pgLog, "%s%s%s Error 1.11001 \n", MARK_ACTION, MARK_ACTION, MARK_ACTION);
    Log("Modbus read hardware information fail\n");
    Log("Program will goto mG1.c\n\n");
    MessagePopup("", "Modbus read hardware information fail");
    MessagePopup("", "Program will return to scan device");
    return -1;
}

int _fnIdentifyHW() {
    short words[4] = {0, 0, 0, 0};
    if (_fn_Read_HW(words) < 0) {
        CloseCom(1);  // the next listing must find the port
        return -1;
    }
    Log("HW info store in file \"HW.txt\"\n\n");
    if (_fn_Write_HW_txt(words) != 0) {
        CloseCom(1);
        return -1;
    }
    int code = _fn_Model_Code(static_cast<unsigned short>(words[0]));
    Log("Switch HW ( Distribution ) \n\n");

    const HwModel* m = _fn_HW_Model(code);
    if (!m) {
        Log("CAUTION :::: missing break in switch block would induce infinite loop\n");
        Log("HW was not identified.\n");
        Log("return to scan device\n\n");
        MessagePopup("", "HW was not identified");
        MessagePopup("CAUTION", "Missing break in switch may also induce this error");
        CloseCom(1);
        return 0;
    }
    if (!m->program) {
        if (m->popup) MessagePopup("", m->popup);
        CloseCom(1);
        return 0;
    }
    Log("%s", m->logLine);
    char title[32], text[128];
    std::snprintf(title, sizeof title, "%d", LOC_LAUNCH);
    std::snprintf(text, sizeof text, "Launch %s fail", m->program);
    if (!Launchable(m->program)) {
        // The scanner stays: the technician sees which program is missing.
        LogMarks(MARK_STAR, 3);
        Log(" %s\n\n", text);
        MessagePopup(title, text);
        CloseCom(1);
        return -1;
    }
    _fn_Exit_G1();
    if (LaunchExecutable(m->program) != 0) {
        MessagePopup(title, text);
        return -1;
    }
    return 0;
}

// ======================================================================
// 2.105 Timer-driven scan page
// ======================================================================

long _fn_BR_to_Baud(int baudCode) { return 4800L << baudCode; }

int _fn_HHCC_Progress(int* panel, int* control) {
    *panel = _gvtpScan;
    *control = SCAN_PROGRESS;
    return 0;
}
int _fn_Set_Progress_Max(int n) {
    int p, c;
    _fn_HHCC_Progress(&p, &c);
    return SetCtrlAttribute(p, c, ATTR_MAX_VALUE, n);
}
int _fn_Set_Progress_Value(int v) {
    int p, c;
    _fn_HHCC_Progress(&p, &c);
    return SetCtrlVal(p, c, v);
}
int _fn_Get_Progress_Value() {
    int p, c, v = 0;
    _fn_HHCC_Progress(&p, &c);
    GetCtrlVal(p, c, &v);
    return v;
}
int _fn_Inc_Progress() { return _fn_Set_Progress_Value(_fn_Get_Progress_Value() + 1); }

int _fn_Get_COM_Amount() {
    FILE* f = std::fopen(kComExist, "r");
    if (!f) return -1;
    int count = 0, v = 0;
    while (count < kMaxPorts && std::fscanf(f, "%d", &v) == 1) ++count;
    std::fclose(f);
    _fn_Set_Progress_Max(5 * count);
    return 0;
}

int _fn_Stop_Txxx() {
    CloseF1();
    SetCtrlAttribute(_gvtpScan, SCAN_TABLE, ATTR_DIMMED, 1);
    SetCtrlAttribute(_gvtpScan, SCAN_T235, ATTR_ENABLED, 0);
    SetCtrlAttribute(_gvtpScan, SCAN_T802, ATTR_ENABLED, 0);
    return 0;
}

int _fn_Open_Com_Dev(int port, int baudCode, int parity, int dataBits, int stopBits, int show) {
    // Each setting within its range, else a popup naming it; the first one
    // out of range stops the opening.
    const struct {
        int value, lo, hi;
        const char* title;
        const char* text;
    } checks[] = {
        {port, 1, kMaxPorts, "fn_Open_Com()", "COM port number out of range"},
        {baudCode, 0, 10, "fn_Open_Com :: Baud Rate Sequence", "BR out of range"},
        {parity, 0, 4, "fn_Open_Com :: Parity Bit", "vPB out of range"},
        {dataBits, 5, 8, "fn_Open_Com :: Data Bit", "vDB out of range"},
        {stopBits, 1, 2, "fn_Open_Com :: Stop Bit", "vSB out of range"},
    };
    for (const auto& c : checks) {
        if (c.value < c.lo || c.value > c.hi) {
            MessagePopup(c.title, c.text);
            return -1;
        }
    }
    char name[16];
    std::snprintf(name, sizeof name, "COM%d", port);
    long baud = _fn_BR_to_Baud(baudCode);
    Log("Open COM ( P%d, %-6s, %6ld, %d, %d, %d ) \t", 1, name, baud, parity, dataBits, stopBits);
    if (show == 1) {
        // The table shows texts: the parity by the name of its setting.
        static const char* const kParity[5] = {"None", "Odd", "Even", "Mark", "Space"};
        char cell[3][16];
        std::snprintf(cell[0], sizeof cell[0], "%ld", baud);
        std::snprintf(cell[1], sizeof cell[1], "%d", dataBits);
        std::snprintf(cell[2], sizeof cell[2], "%d", stopBits);
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 1), name);
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 2), cell[0]);
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 3), kParity[parity]);
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 4), cell[1]);
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 5), cell[2]);
    }
    int r = OpenComConfig(1, name, baud, parity, dataBits, stopBits, 0, 0);
    if (r < 0) return r;
    if (SetComTime(1, kPageTimeout) < 0) {
        char title[32];
        std::snprintf(title, sizeof title, "%d", LOC_SETCOMTIME);
        MessagePopup(title, "SetComTime err");
    }
    Log("Set Com Time (s) : %f\n", kPageTimeout);
    return 0;
}

int _fn_err_Open_COM(int location, int error) {
    char text[128];
    std::snprintf(text, sizeof text, "Open COM NG :: err code : %d", error);
    ReportG1Failure(location, text);
    return 0;
}

int _fn_Force_Write_ID_BR() {
    Log("\tForce write ID and BR\n");
    _fn_Modbus_W_103(_pgLog, 3, 1, 0, 5, 19, 1);
    _fn_Modbus_W_103(_pgLog, 3, 1, 0, 6, 20, 2);
    return 0;
}

namespace {
// Starts the T235 pass over the ports of COM__Exist.txt.
void StartTimerScan(const char* logLine) {
    _fn_Set_Progress_Value(0);
    _fn_G1_Status_1116(1);
    OpenF1();
    SetCtrlAttribute(_gvtpScan, SCAN_TABLE, ATTR_DIMMED, 0);
    _gvBRi = -1;
    LogMarks(MARK_TIMER_ON, 1);
    Log("%s", logLine);
    SetCtrlAttribute(_gvtpScan, SCAN_T235, ATTR_ENABLED, 1);
}

// A module answered on port n at the given code: COM.txt, identification.
int Found(int n, int baudCode, const char* timerOffLine) {
    _fn_Stop_Txxx();
    LogMarks(MARK_TIMER_OFF, 1);
    Log("%s", timerOffLine);
    char name[16];
    std::snprintf(name, sizeof name, "COM%d", n);
    if (_fn_Write_COM_txt(name, baudCode) != 0) {
        CloseCom(1);
        return -1;
    }
    _fnIdentifyHW();
    return 0;
}

void ShowFound(unsigned short mcode) {
    Log("Mcode(HW+FW) : 0x%04x \n", mcode);
    SetCtrlVal(_gvtpScan, SCAN_STATUS, "Device was found");
}
}  // namespace

int _evBT12(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    _fn_Stop_Txxx();
    LogPrintf(_pgLog, "%s Usr click button Scan Device \n\n", MARK_ACTION);
    _mf_1_ComList__Search_WIN32API_Prolific();
    StartTimerScan(" T235 on by button Scan \n\n");
    return 0;
}

int _evLST(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_LEFT_DOUBLE_CLICK) return 0;
    int n = 0;
    if (GetCtrlVal(panel, control, &n) < 0) return 0;  // empty list
    _fn_Stop_Txxx();
    if (FILE* f = std::fopen(kComExist, "w")) {
        std::fprintf(f, "%d\n", n);
        std::fclose(f);
    }
    _fn_Get_COM_Amount();
    StartTimerScan(" T235 on by button Scan Specific Port \n\n");
    return 0;
}

int _ScanSpecific(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    _fn_Stop_Txxx();
    _fn_Get_COM_Amount();
    StartTimerScan(" T235 on by button Scan Specific Port \n\n");
    return 0;
}

int _evBT13(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    _fn_Stop_Txxx();
    _fn_G1_Status_1116(0);
    return 0;
}

int _evProgress(int, int, int, void*, int, int) { return 0; }

int _evMBT(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (_fn_Open_Com_Dev(3, 2, 0, 8, 1, 1) < 0) {
        MessagePopup("", "open com NG");
        return -1;
    }
    short w[1] = {0};
    _fn_Modbus_R_103(_pgLog, 3, 1, 1, 4, 0x1F00, 1, w);
    CloseCom(1);  // the next listing must find the port
    return 0;
}

int _evT235(int, int, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    int n = 0;
    if (!NextF1Port(&n)) {
        _fn_Stop_Txxx();
        LogMarks(MARK_TIMER_OFF, 1);
        Log(" T235 off (self) \n\n");
        LogMarks(MARK_TIMER_ON, 1);
        Log(" T802 on after T235 \n\n");
        OpenF1();
        _gvBRi = -1;
        SetCtrlAttribute(_gvtpScan, SCAN_TABLE, ATTR_DIMMED, 0);
        SetCtrlAttribute(_gvtpScan, SCAN_T802, ATTR_ENABLED, 1);
        return -1;
    }
    int r = _fn_Open_Com_Dev(n, 0, 0, 8, 1, 1);
    if (r < 0) {
        _fn_err_Open_COM(LOC_T235_OPEN, r);
        _fn_G1_Status_1116(4);
        _fn_Stop_Txxx();
        return -1;
    }
    _fn_Inc_Progress();
    short w[1] = {0};
    if (_fn_Modbus_R_103(_pgLog, 3, 1, 1, 4, 0x1F00, 1, w) != 0) {
        CloseCom(1);
        return -1;
    }
    ShowFound(static_cast<unsigned short>(w[0]));
    Found(n, 0, " T235 off (self) \n\n");
    return 0;
}

int _evT802(int, int, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    if (_gvBRi == -1) {
        _gvBRi = 0;
        if (!NextF1Port(&_gvCOMx)) {
            _fn_G1_Status_1116(2);
            _fn_Stop_Txxx();
            return 0;
        }
    }
    int r = _fn_Open_Com_Dev(_gvCOMx, _gvBRi, 0, 8, 1, 1);
    if (r < 0) {
        _fn_err_Open_COM(LOC_T802_OPEN, r);
        _fn_G1_Status_1116(4);
        _fn_Stop_Txxx();
        return -1;
    }
    _fn_Inc_Progress();
    _fn_Force_Write_ID_BR();
    CloseCom(1);
    r = _fn_Open_Com_Dev(_gvCOMx, 2, 0, 8, 1, 0);
    if (r < 0) {
        // One message, and the scan stops: the next tick would fail the same way.
        _fn_err_Open_COM(LOC_T802_REOPEN, r);
        _fn_G1_Status_1116(4);
        _fn_Stop_Txxx();
        return -1;
    }
    Log("\tTry read Mcode(HW+FW)\n");
    short w[1] = {0};
    if (_fn_Modbus_R_103(_pgLog, 3, 1, 1, 4, 0x1F00, 1, w) != 0) {
        if (++_gvBRi == 4) _gvBRi = -1;
        CloseCom(1);
        return -1;
    }
    ShowFound(static_cast<unsigned short>(w[0]));
    Found(_gvCOMx, 2, " T802 off (self) \n\n");
    return 0;
}

// ======================================================================
// Callback registry
// ======================================================================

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

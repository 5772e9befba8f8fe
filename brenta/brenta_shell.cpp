// Brenta's start-up, shell literals, panel texts and callback table.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "brenta.h"
#include "common_adapter.h"
#include "log.h"
#include "progshell.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

int _vhgG20 = 0;
int _vhgMenu20 = 0;

namespace {
const char kVersion[] = "Ver.2017-11-22.A";

void exitFromShell() { _fn_Exit_G20(0); }
void exitMenu() {
    LogPrintf(_pgLog, MARK_ACTION " user click menu File \\ Exit \n");
    LogPrintf(_pgLog, "mG20.c :: evMN2011 () \n\n");
    _fn_Exit_G20(0);
}
void loadTexts() { _fnLanguageG20(); }

const ConfProgram kBrenta = {
    20,
    "mG20.c",
    "G20.uir",
    &_vhgG20,
    &_vhgMenu20,
    2,    // tab control
    3,    // Esc timer
    P1_STATUS,
    P1_NOTICE,
    20,   // quit code
    "Open file \"COM.txt\" fail",
    "20.1001",
    "G20 open COM port fail, Program will return to scan device",
    "Set COM Time-out vTM5: %f\n\n",
    " user click close window G20 (Brenta) \n",
    exitFromShell,
    {44, 46, 33, 32, 26, 25, 80, 95, 117, 94, 123, 122, 121, 3, 2, 11, 12, 54, 53, 52, 51, 50, 49,
     62, 61, 59, 60},
    {89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 8, 26, 25, 24,
     12, 13, 14},
    nullptr,
};

const ProgShell kShell = {
    "Brenta",
    {"rsc\\Brenta_E.chm::", "rsc\\Brenta_T.chm::", "rsc\\Brenta_S.chm::"},
    &_vgLGG,
    &_vgExit,
    nullptr,
    &_vhgG20,
    3,
    0xFF00FF,
    0xECE9D8,
    exitFromShell,
    loadTexts,
    _fn_Change_Type_Label,
    exitMenu,
    nullptr,
};
}  // namespace

const ConfProgram& BrentaProgram() { return kBrenta; }
void BrentaInstall() {
    ConfInstall(&kBrenta);
    ShellInstall(&kShell);
}

// ---- start-up -------------------------------------------------------------------------------
void _fn_Startup() {
    // The log is not open at start; it opens with Ctrl+Shift+O or Ctrl+Shift+X.
    _pgLog = nullptr;
    BrentaInstall();
    BrentaResetRun();
    _vgID = 1;
    BrentaRegisterCallbacks();
    _vhgG20 = LoadPanel(0, "G20.uir", 1);
    if (_vhgG20 < 0) {
        std::string text = std::string("G20.uir: ") + UILastError();
        MessagePopup("mG20.c", text.c_str());
        ConfEndProcess(1);
    }
    _vhgMenu20 = LoadMenuBar(_vhgG20, "G20.uir", 1);
    _fn_Open_COM();
    _fn_init();
    DisplayPanel(_vhgG20);
    if (_fn_HW_info() != 0) _fn_To_G1();
    if (_vgFW >= 8) {
        LogPrintf(_pgLog, "BEGIN FW version >= 8 \n\n");
        int r = _fn_Modbus_Recovery_ID_BAUD();
        LogPrintf(_pgLog, "END FW version >= 8 \n\n");
        if (r < 0) _fn_To_G1();
    }
    LogPrintf(_pgLog, "mG20.c :: simulate click button read. Check dump_EEPROM.txt\n\n");
    _fn_Click_Button_Read();
}

int _main() {
    _fn_Startup();
    RunUserInterface();
    return 0;
}

int _fn_init() {
    _pFg_CAo = std::fopen("CALIBRATION_o.txt", "w");
    _pFg_CAi = std::fopen("CALIBRATION_i.txt", "w");
    GetPanelHandleFromTabPage(_vhgG20, 2, 0, &_vgP1);
    GetPanelHandleFromTabPage(_vhgG20, 2, 1, &_vgP2);
    GetPanelHandleFromTabPage(_vhgG20, 2, 2, &_vgPLOG);
    SetMenuBarAttribute(_vhgMenu20, 14, ATTR_ITEM_NAME, kVersion);
    SetCtrlAttribute(_vgP1, P1_TYPE, ATTR_CTRL_TAB_POSITION, 0);
    SetCtrlAttribute(_vgP2, 89, ATTR_CTRL_TAB_POSITION, 0);
    // The calibration page is reachable only with an access level.
    _gvUser = _fn_Key_check_Lock_1();
    SetCtrlAttribute(_vhgG20, 2, ATTR_TAB_ACCESS, _gvUser > 0 ? 1 : 0);
    SetTabPageAttribute(_vhgG20, 2, 2, ATTR_VISIBLE, 0);
    int lang = ConfReadLanguage();
    if (lang == 0) {
        LogPrintf(_pgLog, "Open file \"lanugage.txt\" fail \n\n");
        MessagePopup("", "Open file \"language.txt\" fail");
        lang = 1;
    }
    _vgLGG = static_cast<unsigned char>(lang);
    _fnLanguageG20();
    SetPanelAttribute(_vhgG20, ATTR_TOP, 30);
    SetPanelAttribute(_vhgG20, ATTR_LEFT, 3);
    int top = 0, height = 0, left = 0, width = 0;
    GetCtrlAttribute(_vhgG20, 2, ATTR_TOP, &top);
    GetCtrlAttribute(_vhgG20, 2, ATTR_HEIGHT, &height);
    GetCtrlAttribute(_vhgG20, 2, ATTR_LEFT, &left);
    GetCtrlAttribute(_vhgG20, 2, ATTR_WIDTH, &width);
    SetPanelAttribute(_vhgG20, ATTR_HEIGHT, top + height);
    SetPanelAttribute(_vhgG20, ATTR_WIDTH, left + width);
    SetCtrlAttribute(_vhgG20, 2, ATTR_1290, 0);
    SetCtrlAttribute(_vgP1, P1_MEASURE, ATTR_ON_COLOR, COLOR_BLUE);
    SetCtrlAttribute(_vgP1, P1_SQRT, ATTR_ON_COLOR, COLOR_BLUE);
    SetCtrlAttribute(_vgP2, 8, ATTR_ON_COLOR, COLOR_BLUE);
    SetCtrlAttribute(_vgP1, P1_FILTER, ATTR_742, 0);
    SetCtrlAttribute(_vgP1, P1_BAUD, ATTR_742, 0);
    SetCtrlAttribute(_vgP1, P1_MODE, ATTR_742, 0);
    return 0;
}

// ---- shell --------------------------------------------------------------------------------
void _fn_Exit_G20(int) {
    QuitUserInterface(20);
    CloseCom(1);
    if (_pFg_CAo) std::fclose(_pFg_CAo);
    if (_pFg_CAi) std::fclose(_pFg_CAi);
    _pFg_CAo = _pFg_CAi = nullptr;
    LogClose();
    if (_vhgMenu20 > 0) DiscardMenuBar(_vhgMenu20);
    if (_vhgG20 > 0) DiscardPanel(_vhgG20);
    _vhgMenu20 = _vhgG20 = 0;
    ConfEndProcess(0);
}

int _evG20(int panel, int event, void*, int eventData1, int) {
    return ConfMainPanelEvent(panel, event, eventData1);
}
int _fn_Help(int event, const char* topic) { return ShellHelp(event, topic); }
int _fn_Esc_Esc_Exit() { return ShellEscEsc(); }
void _evM11(int menuBar, int menuItem, void* data, int panel) {
    Shell_evM11(menuBar, menuItem, data, panel);
}
void _evM21(int, int, void*, int) { ShellSetLanguage(1); }
void _evM22(int, int, void*, int) { ShellSetLanguage(2); }
void _evM23(int, int, void*, int) { ShellSetLanguage(3); }

// ---- panel texts ------------------------------------------------------------------------------
namespace {
enum Target { MENU, ITEM, TABPAGE, TEXT, LABEL, ONOFF, OS1, OS2, TYPE, UNIT, IRNG, ORNG };
struct TextRow {
    int id;
    int page;  // 0 menu bar / main panel, 1 configuration page, 2 calibration page
    int control;
    Target target;
};
const TextRow kTexts[] = {
    {50100, 0, 2, MENU},    {50101, 0, 5, ITEM},    {50200, 0, 6, MENU},
    {50201, 0, 7, ITEM},    {50202, 0, 8, ITEM},    {50203, 0, 9, ITEM},
    {50300, 0, 10, MENU},   {50301, 0, 11, ITEM},   {50400, 0, 12, MENU},
    {50401, 0, 13, ITEM},   {51701, 0, 0, TABPAGE}, {51702, 0, 1, TABPAGE},
    {63601, 1, 75, TEXT},   {63603, 1, 45, LABEL},  {63604, 1, 43, LABEL},
    {63605, 1, 42, LABEL},  {23501, 1, 77, TEXT},   {23502, 1, 59, LABEL},
    {23503, 1, 60, LABEL},  {80201, 1, 79, TEXT},   {80202, 1, 23, TEXT},
    {80203, 1, 0, OS1},     {80204, 1, 0, OS2},     {80205, 1, 80, LABEL},
    {80206, 1, 95, ONOFF},  {63501, 1, 62, LABEL},  {63502, 1, 61, LABEL},
    {16801, 1, 112, TEXT},  {61501, 1, 67, TEXT},   {61502, 1, 0, TYPE},
    {61503, 1, 0, UNIT},    {61504, 1, 0, IRNG},    {63301, 1, 66, TEXT},
    {63305, 1, 65, TEXT},   {63306, 1, 117, LABEL}, {63307, 1, 48, LABEL},
    {61504, 1, 0, ORNG},    {63303, 1, 12, LABEL},  {63302, 1, 11, LABEL},
    {59101, 1, 64, TEXT},   {59102, 1, 63, TEXT},   {61502, 2, 71, TEXT},
    {88901, 2, 72, TEXT},   {88902, 2, 86, TEXT},   {88903, 2, 87, TEXT},
    {88904, 2, 88, TEXT},   {88905, 2, 107, TEXT},  {88906, 2, 57, LABEL},
    {88906, 2, 47, LABEL},  {88906, 2, 44, LABEL},  {88906, 2, 35, LABEL},
    {88907, 2, 54, LABEL},  {88907, 2, 42, LABEL},  {88907, 2, 38, LABEL},
    {88907, 2, 32, LABEL},  {80206, 2, 8, ONOFF},   {59101, 2, 17, TEXT},
    {59102, 2, 10, TEXT},
};
}  // namespace

int _fnLanguageG20() {
    _fn_Set_Panel_Char_Set(_vhgG20, _vgLGG);
    // The database is opened by its path in the folder "lang"; the working
    // folder itself never moves.
    struct stat st {};
    if (stat("lang", &st) != 0 || !S_ISDIR(st.st_mode)) {
        MessagePopup("language", "cd dir NG");
        return -1;
    }
    FILE* db = std::fopen("lang/Wenlo_lang.dat", "rb");
    if (!db) {
        MessagePopup("language", "open file NG");
        return -1;
    }
    for (const TextRow& row : kTexts) {
        char text[256] = "";
        if (row.target == IRNG || row.target == ORNG) {
            char t[4][256] = {"", "", "", ""};
            for (int k = 0; k < 4; k++) _fn_Lang_File_1301_Query(db, row.id + k, _vgLGG, t[k]);
            if (row.target == IRNG)
                _ff_20_IRng__lang(t[0], t[1], t[2], t[3]);
            else
                _ff_20_ORng__lang(t[0], t[1], t[2], t[3]);
            continue;
        }
        if (_fn_Lang_File_1301_Query(db, row.id, _vgLGG, text) < 0) continue;
        int panel = row.page == 1 ? _vgP1 : row.page == 2 ? _vgP2 : _vhgG20;
        switch (row.target) {
            case MENU:
                SetMenuBarAttribute(_vhgMenu20, row.control, ATTR_MENU_NAME, text);
                break;
            case ITEM:
                SetMenuBarAttribute(_vhgMenu20, row.control, ATTR_ITEM_NAME, text);
                break;
            case TABPAGE:
                SetTabPageAttribute(_vhgG20, 2, row.control, ATTR_LABEL_TEXT, text);
                break;
            case TEXT:
                SetCtrlVal(panel, row.control, text);
                break;
            case LABEL:
                SetCtrlAttribute(panel, row.control, ATTR_LABEL_TEXT, text);
                break;
            case ONOFF:
                SetCtrlAttribute(panel, row.control, ATTR_ON_TEXT, text);
                SetCtrlAttribute(panel, row.control, ATTR_OFF_TEXT, text);
                break;
            case OS1:
            case OS2:
                _gvCH = row.target == OS1 ? 1 : 2;
                _ff_20_OS__lang(text);
                break;
            case TYPE:
                _ff_20_Type__lang(text);
                break;
            case UNIT:
                _ff_20_Unit__lang(text);
                break;
            default:
                break;
        }
    }
    std::fclose(db);
    _fn_Status_TEXT(0, _vgP1, P1_STATUS);
    return 0;
}

namespace {
// Long names of the input types: English, Big5, GB2312.
const char* const kTypeNames[13][3] = {
    {"Thermocouple J", "\xBC\xF6\xB9\x71\xBD\xA2 J", "\xC8\xC8\xB5\xE7\xF1\xEE J"},
    {"Thermocouple K", "\xBC\xF6\xB9\x71\xBD\xA2 K", "\xC8\xC8\xB5\xE7\xF1\xEE K"},
    {"Thermocouple T", "\xBC\xF6\xB9\x71\xBD\xA2 T", "\xC8\xC8\xB5\xE7\xF1\xEE T"},
    {"Thermocouple E", "\xBC\xF6\xB9\x71\xBD\xA2 E", "\xC8\xC8\xB5\xE7\xF1\xEE E"},
    {"Thermocouple B", "\xBC\xF6\xB9\x71\xBD\xA2 B", "\xC8\xC8\xB5\xE7\xF1\xEE B"},
    {"Thermocouple R", "\xBC\xF6\xB9\x71\xBD\xA2 R", "\xC8\xC8\xB5\xE7\xF1\xEE R"},
    {"Thermocouple S", "\xBC\xF6\xB9\x71\xBD\xA2 S", "\xC8\xC8\xB5\xE7\xF1\xEE S"},
    {"Thermocouple N", "\xBC\xF6\xB9\x71\xBD\xA2 N", "\xC8\xC8\xB5\xE7\xF1\xEE N"},
    {"Thermocouple C", "\xBC\xF6\xB9\x71\xBD\xA2 C", "\xC8\xC8\xB5\xE7\xF1\xEE C"},
    {"Voltage(mV)", "\xB9\x71\xC0\xA3(mV)", "\xB5\xE7\xD1\xB9(mV)"},
    {"PT-100", "PT-100", "PT-100"},
    {"Voltage(V)", "\xB9\x71\xC0\xA3(V)", "\xB5\xE7\xD1\xB9(V)"},
    {"Current(mA)", "\xB9\x71\xAC\x79(mA)", "\xB5\xE7\xC1\xF7(mA)"},
};
}  // namespace

void _fn_Change_Type_Label() {
    int c = _mf_20_Type__GV();
    if (c < 0 || c > 12 || _vgLGG < 1 || _vgLGG > 3) return;
    SetCtrlVal(_vgP1, P1_TYPE_NAME, kTypeNames[c][_vgLGG - 1]);
}

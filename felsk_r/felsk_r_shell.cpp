// Felsk_R's start-up, its shell literals and the shell entries its panel
// file binds.
#include <cstring>
#include <string>

#include "common_adapter.h"
#include "felsk_r.h"
#include "ical.h"
#include "panel.h"
#include "log.h"
#include "progshell.h"
#include "startup.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

int _vhgG03 = 0;
int _vhgMenu = 0;
unsigned char _vgNOP = 0;
int _gr = 0;
int _vgADpre = 0;

namespace {

void exitFromShell() { _fn_Exit_G03(); }
void loadTexts() { _fn_Language_G03(); }
void clickMenuLanguage() { _fn_click_menu_language(_vgLGG); }
int extraKey(int keyCode) {
    if (keyCode != 0x50055) return 0;  // Ctrl+Shift+U
    _fn_User_Mask();
    return 1;
}

const ConfProgram kFelskR = {
    .shell = ConfShell({
        .helpFiles = {"rsc\\Felsk_R_E.chm::", "rsc\\Felsk_R_T.chm::", "rsc\\Felsk_R_S.chm::"},
        .mainPanel = &_vhgG03,
        .exitProgram = exitFromShell,
        .loadTexts = loadTexts,
        .clickMenuLanguage = clickMenuLanguage,
    }),
    .menuBar = &_vhgMenu,
    .statusControl = P1_STATUS,
    .noticeControl = P1_NOTICE,
    .noticeTimer = MAIN_T_NOTICE,
    .quitCode = 3,
    .comMissingPopup = "Open file \"COM.txt\" NG \n Program will return to Sondrel.exe",
    .portFailException = "03.1001",
    .portFailText = "G03 open COM port fail, Program will return to scan device",
    .timeoutLogLine = "Set COM Time-out vTM: %f\n\n",
    .closeEventLog = nullptr,  // the close event writes no line
    .focusP1 = {P1_OS, P1_MEASURE, P1_READ, P1_WRITE, P1_FAULT, P1_DIR, P1_OC_4, P1_OC_20,
                P1_OC_NORMAL},
    .focusP2 = {},
    .extraKey = extraKey,
};

// The three calibration tables: transparent, no grid, no cell cursor.
void tableLooks(int table) {
    SetCtrlAttribute(_vgP1, table, ATTR_550, COLOR_TRANSPARENT);
    SetCtrlAttribute(_vgP1, table, ATTR_1513, COLOR_TRANSPARENT);
    SetCtrlAttribute(_vgP1, table, ATTR_1919, 1);
    SetCtrlAttribute(_vgP1, table, ATTR_1524, 0);
}
}  // namespace

void FelskRReset() {
    _vgNOP = 0;
    _vgFW = 0;
    _vgADpre = 0;
    _vgID = older::kSlave;
    ConfOcalReset();
    ConfPanelReset();
}

// ---- start-up -------------------------------------------------------------------------------
namespace {
const ConfStartupSteps kStartup = {
    .program = &kFelskR,
    // log.txt of the working folder, appended to: the run follows the scanner's.
    .openLog = true,
    .activateLine = "mG03.c main () :: Felsk-R activate",
    .reset = FelskRReset,
    .registerCallbacks = FelskRRegisterCallbacks,
    .panelFile = "G03.uir",
    .sourceName = "mG03.c",
    .init = [] { _fn_init(); },
    .identity = [] { return int{_fn_HW_info_G03()}; },
    .read = _fn_Click_Button_Read,
    // The first read before the panel is shown; a failure leaves the panel
    // as loaded, with the read's own messages.
    .show = ConfShowPanel::AfterRead,
};
}  // namespace

void FelskRStartup() { ConfStartup(kStartup); }

int _main() {
    FelskRStartup();
    RunUserInterface();
    return 0;
}

int _fn_init() {
    _pFg_CAi = DataFileOpenOrLog("CALIBRATION_i.txt", "w");
    _pFg_CAo = DataFileOpenOrLog("CALIBRATION_o.txt", "w");
    ConfAccessLevel(_vhgG03, MAIN_TAB);
    GetPanelHandleFromTabPage(_vhgG03, MAIN_TAB, PAGE1, &_vgP1);
    GetPanelHandleFromTabPage(_vhgG03, MAIN_TAB, PAGE2, &_vgP2);
    ShellShowVersion(_vhgMenu, MENU_VERSION);
    ConfStartLanguage();
    const int width = ConfFitPanelToTab(_vhgG03, MAIN_TAB);
    SetCtrlAttribute(_vhgG03, MAIN_TAB, ATTR_1290, 0);
    SetCtrlAttribute(_vgP1, P1_READ, ATTR_CTRL_TAB_POSITION, 0);
    for (int table : {P1_TB_PROGRESS, P1_TB_SP, P1_TB_BUTTON}) tableLooks(table);
    SetCtrlAttribute(_vgP1, P1_TB_PROGRESS, ATTR_1522, 3);
    SetPanelAttribute(_vhgG03, ATTR_WIDTH, width);
    return 0;
}

// ---- shell -------------------------------------------------------------------------------
// The exit: the quit code, the port, the calibration streams, the log, the
// menu bar and the panel.
void _fn_Exit_G03() { ConfExit(); }

int _evG03(int panel, int event, void*, int eventData1, int) {
    return ConfMainPanelEvent(panel, event, eventData1);
}

int _fn_click_menu_language(unsigned char language) {
    ShellWriteLanguageFile(language);
    return _fn_Language_G03();
}

int _fn_Help(int event, const char* topic) { return ShellHelp(event, topic); }
int _fn_Esc_Esc_Exit() { return ShellEscEsc(); }
void _evM11(int menuBar, int menuItem, void* data, int panel) {
    Shell_evM11(menuBar, menuItem, data, panel);
}
void _evM21(int, int, void*, int) { ShellSetLanguage(1); }
void _evM22(int, int, void*, int) { ShellSetLanguage(2); }
void _evM23(int, int, void*, int) { ShellSetLanguage(3); }
void _evM31(int, int, void*, int) { ConfScanStart("mG03.c"); }

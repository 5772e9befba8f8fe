// Calvo's start-up, its shell literals and routines, and the callbacks its
// panel file binds.
#include <cstring>
#include <string>

#include "calvo.h"
#include "calvo2.h"
#include "common_adapter.h"
#include "log.h"
#include "progshell.h"
#include "startup.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

int _vhgG32 = 0;
int _vhgMenu = 0;

namespace {

void exitFromShell() { _fn_Exit_G32(); }
void loadTexts() { _fn_Language(); }

// Tab order of the two pages.
const std::vector<int> kTabP1 = {
    P1_TYPE1,   P1_IRNG1_LO,   P1_IRNG1_HI, P1_ERR1,   P1_DIR1,    P1_TYPE2,      P1_IRNG2_LO, P1_IRNG2_HI, P1_ERR2,
    P1_DIR2,    P1_OC1_4,      P1_CNT1_4,   P1_OC1_20, P1_CNT1_20, P1_OC1_NORMAL, P1_OC2_4,    P1_CNT2_4,   P1_OC2_20,
    P1_CNT2_20, P1_OC2_NORMAL, P1_MODE,     P1_SQRT,   P1_A,       P1_B,          P1_C,        P1_ORNG_LO,  P1_ORNG_HI,
    P1_ID,      P1_BAUD,       P1_PV1_OS,   P1_PV2_OS, P1_FILTER,  P1_MEASURE,    P1_READ,     P1_WRITE};
const std::vector<int> kTabP2 = {P2_ZERO1, P2_CAL11, P2_CAL12, P2_CAL13, P2_CAL14, P2_CAL15,
                                 P2_CAL16, P2_CAL17, P2_CAL18, P2_ZERO2, P2_CAL21, P2_CAL22,
                                 P2_CAL23, P2_CAL24, P2_CAL25, P2_CAL26, P2_CAL27, P2_CAL28};

const ConfProgram kCalvo = {
    .shell = ConfShell({
        .helpFiles = {"rsc\\Calvo_E.chm::", "rsc\\Calvo_T.chm::", "rsc\\Calvo_S.chm::"},
        .mainPanel = &_vhgG32,
        .exitProgram = exitFromShell,
        .loadTexts = loadTexts,
    }),
    .menuBar = &_vhgMenu,
    .statusControl = P1_STATUS,
    .noticeControl = 0,  // no notice timer
    .noticeTimer = 0,
    .quitCode = 32,
    .comMissingPopup = "Open file \"COM.txt\" NG \n Program will return to Sondrel.exe",
    .portFailException = "32.1001",
    .portFailText = "G32 open COM port fail, Program will return to scan device",
    .timeoutLogLine = "Set COM Time-out vTM: %f\n\n",
    .closeEventLog = nullptr,  // no log line on the close event
    .focusP1 = {},
    .focusP2 = {},
    .extraKey = nullptr,
};
}  // namespace


// ---- start-up -------------------------------------------------------------------------------
namespace {
const ConfStartupSteps kStartup = {
    .program = &kCalvo,
    // log.txt in the working folder, appended to: Calvo adds its run.
    .openLog = true,
    .activateLine = "mG32.c main () :: Calvo activate",
    .reset =
        [] {
            CalvoResetRun();
            _vgID = 1;
        },
    .registerCallbacks = CalvoRegisterCallbacks,
    .panelFile = "G32.uir",
    .sourceName = "mG32.c",
    .init = [] { _fn_init(); },
    .identity = [] { return int{_fn_HW_info()}; },
    .recovery = _fn_Modbus_Recovery_ID_BAUD,
    .read = _fn_Click_Button_Read,
};
}  // namespace

void _fn_Startup() { ConfStartup(kStartup); }

int _main() {
    _fn_Startup();
    RunUserInterface();
    return 0;
}

int _fn_init() {
    _pFg_CAi = DataFileOpenOrLog("CALIBRATION_i.txt", "w");
    // Created empty; the output calibration opens it again at each click.
    if (FILE* f = DataFileOpenOrLog("CALIBRATION_o.txt", "w")) std::fclose(f);
    _pFg_CAo = nullptr;
    ConfAccessLevel(_vhgG32, MAIN_TAB);
    GetPanelHandleFromTabPage(_vhgG32, MAIN_TAB, PAGE1, &_vgP1);
    GetPanelHandleFromTabPage(_vhgG32, MAIN_TAB, PAGE2, &_vgP2);
    ShellShowVersion(_vhgMenu, MENU_VERSION);
    ConfStartLanguage();
    _fn_Set_Tab_Position();
    // The panel's place and size as the panel file gives them.
    SetPanelAttribute(_vhgG32, ATTR_WIDTH, MAIN_PANEL_WIDTH);
    SetPanelAttribute(_vhgG32, ATTR_HEIGHT, MAIN_PANEL_HEIGHT);
    SetPanelAttribute(_vhgG32, ATTR_TOP, MAIN_PANEL_TOP);
    SetPanelAttribute(_vhgG32, ATTR_LEFT, MAIN_PANEL_LEFT);
    SetCtrlAttribute(_vhgG32, MAIN_TAB, ATTR_1290, 0);
    SetCtrlAttribute(_vgP1, P1_SQRT, ATTR_ON_COLOR, COLOR_BLUE);
    for (int ring : {P1_FILTER, P1_BAUD, P1_MODE}) SetCtrlAttribute(_vgP1, ring, ATTR_742, 0);
    return 0;
}

int _fn_Set_Tab_Position() { return ConfSetTabPosition(_vgP1, kTabP1, _vgP2, kTabP2); }

// ---- shell --------------------------------------------------------------------------------
void _fn_Exit_G32() { ConfExit(); }

int _evG32(int panel, int event, void*, int eventData1, int) {
    return ConfMainPanelEvent(panel, event, eventData1);
}
int _fn_Help(int event, const char* topic) { return ShellHelp(event, topic); }
int _fn_Esc_Esc_Exit() { return ShellEscEsc(); }
void _evM11(int menuBar, int menuItem, void* data, int panel) {
    Shell_evM11(menuBar, menuItem, data, panel);
}
void _evM31(int, int, void*, int) { ConfScanStart("mG32.c"); }

// A right click on a panel that binds it ends the event loop with 999. The
// panel file binds it nowhere: on every panel of Calvo a right click asks
// for help.
int _evGH(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) QuitUserInterface(999);
    return 0;
}

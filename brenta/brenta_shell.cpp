// Brenta's start-up, shell literals and the shell entries its panel file binds.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "brenta.h"
#include "brenta2.h"
#include "common_adapter.h"
#include "log.h"
#include "progshell.h"
#include "startup.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

// These are the handles of the main panel and its menu bar. The shell gets their addresses through
// kBrenta. _fn_init takes the tab pages from _vhgG20, so it relies on that handle already being
// set.
int _vhgG20 = 0;
int _vhgMenu20 = 0;

namespace {

// This fits the shell's exit hook, which takes no arguments, to _fn_Exit_G20, which ignores its
// int.
void exitFromShell() { _fn_Exit_G20(0); }
// The menu exit differs from the shell exit only by its two log lines; both end in
// _fn_Exit_G20(0).
void exitMenu() {
    LogPrintf(_pgLog, MARK_ACTION " user click menu File \\ Exit \n");
    LogPrintf(_pgLog, "mG20.c :: evMN2011 () \n\n");
    _fn_Exit_G20(0);
}
void loadTexts() { _fnLanguageG20(); }
// The language items: language.txt, all texts, and the type name once more,
// because texts are taken in the panel's character set when they are set and
// the name drawn before the reload was drawn in the former set.
void clickMenuLanguage() {
    ShellWriteLanguageFile(_vgLGG);
    _fnLanguageG20();
    _fn_Change_Type_Label();
}

// This block binds the shell to Brenta. It names the panel and menu handles, the hooks above, the
// status and notice controls, and the texts for a missing COM.txt or a port that fails to open. It
// also gives the control lists of the configuration page and the calibration page.
const ConfProgram kBrenta = {
    .shell = ConfShell({
        .helpFiles = {"rsc\\Brenta_E.chm::", "rsc\\Brenta_T.chm::", "rsc\\Brenta_S.chm::"},
        .mainPanel = &_vhgG20,
        .exitProgram = exitFromShell,
        .loadTexts = loadTexts,
        .beforeLanguage = _fn_Change_Type_Label,
        .exitMenu = exitMenu,
        .clickMenuLanguage = clickMenuLanguage,
    }),
    .menuBar = &_vhgMenu20,
    .statusControl = P1_STATUS,
    .noticeControl = P1_NOTICE,
    .noticeTimer = MAIN_T_NOTICE,
    .quitCode = 20,
    .comMissingPopup = "Open file \"COM.txt\" fail",
    .portFailException = "20.1001",
    .portFailText = "G20 open COM port fail, Program will return to scan device",
    .timeoutLogLine = "Set COM Time-out vTM5: %f\n\n",
    .closeEventLog = " user click close window G20 (Brenta) \n",
    .focusP1 = {P1_TYPE, P1_UNIT, P1_IRNG_LO, P1_IRNG_HI, P1_PV1_OS, P1_PV2_OS, P1_FILTER,
                P1_MEASURE, P1_MODE, P1_SQRT, P1_A, P1_B, P1_C, P1_ORNG_LO, P1_ORNG_HI, P1_FAULT,
                P1_DIR, P1_RB1_4, P1_RB1_20, P1_RB1_NORMAL, P1_RB2_4, P1_RB2_20, P1_RB2_NORMAL,
                P1_READ, P1_WRITE, P1_ID, P1_BAUD},
    .focusP2 = {P2_CAL11, P2_CAL12, P2_CAL13, P2_CAL14, P2_CAL15, P2_CAL16, P2_CAL17, P2_CAL18,
                P2_CAL19, P2_CAL21, P2_CAL22, P2_CAL23, P2_CAL24, P2_CAL25, P2_CAL26, P2_CAL27,
                P2_CAL28, P2_CAL29, P2_MEASURE, P2_RB1_4, P2_RB1_20, P2_RB1_NORMAL, P2_RB2_4,
                P2_RB2_20, P2_RB2_NORMAL},
    .extraKey = nullptr,
};
}  // namespace

// kBrenta has static storage, so the pointer handed over stays valid for the whole run.
void BrentaInstall() { ConfInstall(&kBrenta); }

// ---- start-up -------------------------------------------------------------------------------
namespace {
// The start-up steps cover the reset, the callbacks, the panel file, _fn_init, the identity query
// and the recovery of the saved address and speed. They end with a full Read From Device through
// _fn_Click_Button_Read, which also writes the report.
const ConfStartupSteps kStartup = {
    .program = &kBrenta,
    // The log is not open at start; it opens with Ctrl+Shift+O or Ctrl+Shift+X.
    .openLog = false,
    .activateLine = "mG20.c main () :: Brenta activate",
    .reset =
        [] {
            // The panel and calibration state are cleared first. Then the slave address goes back
            // to 1, so the first query of a run always addresses slave 1.
            ConfPanelReset();
            BrentaCalibrationReset();
            _vgID = 1;
        },
    .registerCallbacks = BrentaRegisterCallbacks,
    .panelFile = "G20.uir",
    .sourceName = "mG20.c",
    .init = [] { _fn_init(); },
    .identity = [] { return int{_fn_HW_info()}; },
    .identityFail = ConfIdentityFail::NonZero,
    // The saved address and speed exist from firmware 8 on.
    .recovery = _fn_Modbus_Recovery_ID_BAUD,
    .recoveryFromFirmware = 8,
    .recoveryBeginLog = "BEGIN FW version >= 8 \n\n",
    .recoveryEndLog = "END FW version >= 8 \n\n",
    .readLog = "mG20.c :: simulate click button read. Check dump_EEPROM.txt\n\n",
    .read = _fn_Click_Button_Read,
};
}  // namespace

// _main runs this and then RunUserInterface, and returns 0 once the event loop ends, whatever
// happened during start-up.
void _fn_Startup() { ConfStartup(kStartup); }

int _main() {
    _fn_Startup();
    RunUserInterface();
    return 0;
}

int _fn_init() {
    // Both calibration files are opened with "w", so each run empties what the previous run left
    // in them.
    _pFg_CAo = DataFileOpenOrLog("CALIBRATION_o.txt", "w");
    _pFg_CAi = DataFileOpenOrLog("CALIBRATION_i.txt", "w");
    // Tab pages 1, 2 and 3 yield the panel handles _vgP1, _vgP2 and _vgPLOG that the rest of the
    // program works on. Nothing that touches those pages may run before these calls.
    GetPanelHandleFromTabPage(_vhgG20, MAIN_TAB, PAGE1, &_vgP1);
    GetPanelHandleFromTabPage(_vhgG20, MAIN_TAB, PAGE2, &_vgP2);
    GetPanelHandleFromTabPage(_vhgG20, MAIN_TAB, PAGE3, &_vgPLOG);
    ShellShowVersion(_vhgMenu20, MENU_VERSION);
    // Tab position 0 puts P1_TYPE first on the configuration page and P2_CAL11 first on the
    // calibration page.
    SetCtrlAttribute(_vgP1, P1_TYPE, ATTR_CTRL_TAB_POSITION, 0);
    SetCtrlAttribute(_vgP2, P2_CAL11, ATTR_CTRL_TAB_POSITION, 0);
    // The calibration page is reachable only with an access level.
    ConfAccessLevel(_vhgG20, MAIN_TAB);
    // The log page is hidden once the access level has been applied.
    SetTabPageAttribute(_vhgG20, MAIN_TAB, PAGE3, ATTR_VISIBLE, 0);
    ConfStartLanguage();
    SetPanelAttribute(_vhgG20, ATTR_TOP, MAIN_PANEL_TOP);
    SetPanelAttribute(_vhgG20, ATTR_LEFT, MAIN_PANEL_LEFT);
    ConfFitPanelToTab(_vhgG20, MAIN_TAB);
    SetCtrlAttribute(_vhgG20, MAIN_TAB, ATTR_1290, 0);
    // The two measure switches and the square-root switch show blue when they are on.
    SetCtrlAttribute(_vgP1, P1_MEASURE, ATTR_ON_COLOR, COLOR_BLUE);
    SetCtrlAttribute(_vgP1, P1_SQRT, ATTR_ON_COLOR, COLOR_BLUE);
    SetCtrlAttribute(_vgP2, P2_MEASURE, ATTR_ON_COLOR, COLOR_BLUE);
    SetCtrlAttribute(_vgP1, P1_FILTER, ATTR_742, 0);
    SetCtrlAttribute(_vgP1, P1_BAUD, ATTR_742, 0);
    SetCtrlAttribute(_vgP1, P1_MODE, ATTR_742, 0);
    return 0;
}

// ---- shell --------------------------------------------------------------------------------
void _fn_Exit_G20(int) { ConfExit(); }

// Main-panel events are forwarded with the panel, the event and its first datum; the callback data
// and second datum are dropped.
int _evG20(int panel, int event, void*, int eventData1, int) {
    return ConfMainPanelEvent(panel, event, eventData1);
}
int _fn_Help(int event, const char* topic) { return ShellHelp(event, topic); }
int _fn_Esc_Esc_Exit() { return ShellEscEsc(); }
void _evM11(int menuBar, int menuItem, void* data, int panel) {
    Shell_evM11(menuBar, menuItem, data, panel);
}
// Each of the three language menu items passes its own fixed language number 1, 2 or 3.
void _evM21(int, int, void*, int) { ShellSetLanguage(1); }
void _evM22(int, int, void*, int) { ShellSetLanguage(2); }
void _evM23(int, int, void*, int) { ShellSetLanguage(3); }

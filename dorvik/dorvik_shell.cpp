// Dorvik's start-up, shell literals, the shell entries its panel file binds
// and the callback table.
#include <string>

#include "dorvik.h"
#include "common_adapter.h"
#include "log.h"
#include "progshell.h"
#include "startup.h"
#include "rs232.h"
#include "userint.h"

// Handle of the main panel, 0 until it is loaded. kDorvik gives the shell its address.
int _vhgG31 = 0;
int _vhgMenu = 0;
// _vgBAUD is a second name for _vgBR, so the baud code set in DorvikResetRun lands in _vgBR.
unsigned char& _vgBAUD = _vgBR;

namespace {

void exitFromShell() { _fn_Exit_G31(); }
// File > Exit: the event loop and the process end at once.
void exitMenu() {
    // 31 is the same code as kDorvik's quitCode; the process is ended right after the event loop
    // is told to quit.
    QuitUserInterface(31);
    ConfEndProcess(0);
}
void loadTexts() { _fn_Language(); }

const ConfProgram kDorvik = {
    .shell = ConfShell({
        .helpFiles = {"rsc\\Dorvik_E.chm::", "rsc\\Dorvik_T.chm::", "rsc\\Dorvik_S.chm::"},
        .mainPanel = &_vhgG31,
        .exitProgram = exitFromShell,
        .loadTexts = loadTexts,
        .exitMenu = exitMenu,
        .clickMenuLanguage = _fn_click_menu_language,
    }),
    .menuBar = &_vhgMenu,
    .statusControl = P1_STATUS,
    .noticeControl = P1_NOTICE,
    .noticeTimer = MAIN_T_NOTICE,
    .quitCode = 31,
    .comMissingPopup = "Open file \"COM.txt\" NG \n Program will return to Sondrel.exe",
    .portFailException = "31.1001",
    .portFailText = "G31 open COM port fail, Program will return to scan device",
    .timeoutLogLine = "Set COM Time-out vTM: %f\n\n",
    .closeEventLog = nullptr,
    // The tab order comes from _fn_Set_Tab_Position.
    .focusP1 = {},
    .focusP2 = {},
    .extraKey = nullptr,
};

// Sends the event to the help topic and always returns 0. It serves the fields whose callbacks do
// nothing besides help.
int helpOnly(int event, const char* topic) {
    _fn_Help(event, topic);
    return 0;
}
}  // namespace

void DorvikInstall() {
    ConfInstall(&kDorvik);
}

// Run defaults: the unshown-value marks and both calibrations are reset, the slave address becomes
// 1, the baud code 2 (of 0..3) and both shown input types 0.
void DorvikResetRun() {
    DorvikUnshownReset();
    ConfIcalReset();
    ConfOcalReset();
    _vgPellin = 0;
    _vgID = 1;
    _vgBAUD = 2;
    _vgType1 = _vgType2 = 0;
}

// ---- start-up ---------------------------------------------------------------------------------
namespace {
// Everything ConfStartup is given in one table: the program, the log, the reset, callback
// registration, the panel file, init, the hardware identity, recovery of ID and baud, and the
// first read through _fn_Click_Button_Read.
const ConfStartupSteps kStartup = {
    .program = &kDorvik,
    .openLog = true,
    .activateLine = "mG31.c main () :: Dorvik activate",
    .reset = DorvikResetRun,
    .registerCallbacks = DorvikRegisterCallbacks,
    .panelFile = "G31.uir",
    .sourceName = "mG31.c",
    .init = [] { _fn_init(); },
    .identity = [] { return int{_fn_HW_info()}; },
    .recovery = _fn_Modbus_Recovery_IDb_BAUDb,
    .read = _fn_Click_Button_Read,
};
}  // namespace

void _fn_Startup() { ConfStartup(kStartup); }

// Start-up runs to its end before the event loop starts; _main returns what RunUserInterface
// returns.
int _main() {
    _fn_Startup();
    return RunUserInterface();
}

// Both logs are opened with "w", so each start empties them.
int _fn_init() {
    // Both calibration logs stay open for the run; one that cannot be
    // created (or is no regular file) is never written to.
    _pFg_CAi = DataFileOpenOrLog("CALIBRATION_i.txt", "w");
    _pFg_CAo = DataFileOpenOrLog("CALIBRATION_o.txt", "w");
    ConfAccessLevel(_vhgG31, MAIN_TAB);
    // The page handles must be fetched before the tab order and the control attributes below,
    // since all of those act on _vgP1 and _vgP2.
    GetPanelHandleFromTabPage(_vhgG31, MAIN_TAB, PAGE1, &_vgP1);
    GetPanelHandleFromTabPage(_vhgG31, MAIN_TAB, PAGE2, &_vgP2);
    ShellShowVersion(_vhgMenu, MENU_VERSION);
    ConfStartLanguage();
    _fn_Set_Tab_Position();
    // The panel's place and size as the panel file gives them.
    SetPanelAttribute(_vhgG31, ATTR_WIDTH, MAIN_PANEL_WIDTH);
    SetPanelAttribute(_vhgG31, ATTR_HEIGHT, MAIN_PANEL_HEIGHT);
    SetPanelAttribute(_vhgG31, ATTR_TOP, MAIN_PANEL_TOP);
    SetPanelAttribute(_vhgG31, ATTR_LEFT, MAIN_PANEL_LEFT);
    SetCtrlAttribute(_vhgG31, MAIN_TAB, ATTR_1290, 0);
    SetCtrlAttribute(_vgP1, P1_MEASURE, ATTR_ON_COLOR, COLOR_BLUE);
    SetCtrlAttribute(_vgP2, P2_MEASURE, ATTR_ON_COLOR, COLOR_BLUE);
    SetCtrlAttribute(_vgP1, P1_FILTER, ATTR_742, 0);
    SetCtrlAttribute(_vgP1, P1_BAUD, ATTR_742, 0);
    return 0;
}

// ---- shell ---------------------------------------------------------------------------------------
void _fn_Exit_G31() { ConfExit(); }

// The main panel's callback; each of its events goes to the shared handler together with
// eventData1.
int _evG31(int panel, int event, void*, int eventData1, int) {
    return ConfMainPanelEvent(panel, event, eventData1);
}
int _fn_Help(int event, const char* topic) { return ShellHelp(event, topic); }
int _fn_Esc_Esc_Exit() { return ShellEscEsc(); }
void _evM11(int menuBar, int menuItem, void* data, int panel) {
    Shell_evM11(menuBar, menuItem, data, panel);
}
// Each language menu item passes its own fixed index, 1 to 3, to the shell.
void _evM21(int, int, void*, int) { ShellSetLanguage(1); }
void _evM22(int, int, void*, int) { ShellSetLanguage(2); }
void _evM23(int, int, void*, int) { ShellSetLanguage(3); }
void _evM31(int, int, void*, int) {
    ConfScanStart("mG31.c");
}
int _evT99(int panel, int control, int event, void* data, int e1, int e2) {
    return Shell_evT99(panel, control, event, data, e1, e2);
}

// ---- help topics of headings and fields ----------------------------------------------------------------
SHELL_HELP_ONLY(_ev101TM, "211_device_info.htm")
int _ev201TM(int, int control, int event, void*, int, int) {
    // A commit on the baud ring marks it chosen, so a value the ring could not show no longer
    // holds back the write.
    if (event == EVENT_COMMIT) DorvikFieldChosen(control);  // the baud ring
    return helpOnly(event, "213_id_baud.htm");
}
SHELL_HELP_ONLY(_ev301TM, "230_measure.htm")
int _ev303R(int, int control, int event, void*, int, int) {
    // The filter ring is marked chosen on commit in the same way, lifting its hold on the write.
    if (event == EVENT_COMMIT) DorvikFieldChosen(control);
    return helpOnly(event, "233_filter.htm");
}
SHELL_HELP_ONLY(_ev431TM, "241_output_calibration.htm")

// ---- the table ------------------------------------------------------------------------------------------
namespace {
// Adapts the panel callback to the table's control-callback shape by dropping the control
// argument.
int evG31Entry(int panel, int, int event, void* data, int e1, int e2) {
    return _evG31(panel, event, data, e1, e2);
}
}  // namespace

// The shell's standard entries come first and Dorvik's own are appended after them; some names
// appear in both lists. The joined list is registered in a single call.
void DorvikRegisterCallbacks() {
    std::vector<CallbackEntry> t =
        ShellCallbackEntries({"_evM11", "_evM21", "_evM22", "_evM23", "_evM31", "_evT99"});
    std::vector<CallbackEntry> own = {
        {"_evG31", evG31Entry},      {"_evT88", _evT88},         {"_evT99", _evT99},
        {"_evM11", _evM11},          {"_evM21", _evM21},         {"_evM22", _evM22},
        {"_evM23", _evM23},          {"_evM31", _evM31},         {"_evM41", _evM41},
        {"_evInfoFolder", _evInfoFolder}, {"_evInfoThis", _evInfoThis},
        {"_ev101TM", _ev101TM},      {"_ev201TM", _ev201TM},     {"_ev301TM", _ev301TM},
        {"_ev303R", _ev303R},        {"_ev431TM", _ev431TM},     {"_ev203N", _ev203N},
        {"_ev31Read", _ev31Read},    {"_ev31Write", _ev31Write},
        {"_ev31_1_Type", _ev31_1_Type}, {"_ev31_2_Type", _ev31_2_Type},
        {"_ev31_1_unit", _ev31_1_unit}, {"_ev31_2_unit", _ev31_2_unit},
        {"_ev421RS", _ev421RS},      {"_ev521RS", _ev521RS},     {"_ev422SW", _ev422SW},
        {"_ev522SW", _ev522SW},      {"_ev1_IR", _ev1_IR},       {"_ev2_IR", _ev2_IR},
        {"_ev1_OSu", _ev1_OSu},      {"_ev2_OSu", _ev2_OSu},     {"_evCH", _evCH},
        {"_ev324TG", _ev324TG},      {"_ev31_T1", _ev31_T1},     {"_evT2", _evT2},
        {"_evT3", _evT3},
        {"_ev433RB", _ev433RB},      {"_ev434RB", _ev434RB},     {"_ev435RB", _ev435RB},
        {"_ev533RB", _ev533RB},      {"_ev534RB", _ev534RB},     {"_ev535RB", _ev535RB},
        {"_ev436NS", _ev436NS},      {"_ev437NS", _ev437NS},     {"_ev536NS", _ev536NS},
        {"_ev537NS", _ev537NS},
        {"_evTG11", _evTG11},        {"_evTG12", _evTG12},       {"_evTG13", _evTG13},
        {"_evTG14", _evTG14},        {"_evTG15", _evTG15},       {"_evTG16", _evTG16},
        {"_evTG17", _evTG17},        {"_evTG18", _evTG18},       {"_evTG19", _evTG19},
        {"_evTG21", _evTG21},        {"_evTG22", _evTG22},       {"_evTG23", _evTG23},
        {"_evTG24", _evTG24},        {"_evTG25", _evTG25},       {"_evTG26", _evTG26},
        {"_evTG27", _evTG27},        {"_evTG28", _evTG28},       {"_evTG29", _evTG29},
    };
    t.insert(t.end(), own.begin(), own.end());
    RegisterCallbacks(t);
}

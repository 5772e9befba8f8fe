// Felsk_M's start-up, identity from HW.txt, exit, shell literals and the
// callback table its panel file binds.
#include <string>

#include "common_adapter.h"
#include "ctrlset.h"
#include "felsk_m.h"
#include "log.h"
#include "panel.h"
#include "progshell.h"
#include "startup.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

// Main panel handle, given to the shell through .mainPanel and used by _fn_init_G02 to look up
// both tab pages.
int _vhgG02 = 0;
int _vhgMenu = 0;

namespace {
// Used as the panel title only when the module's model has a name.
const char kTitle[] = "Orbel Configurator";

// Gives the shell plain no-argument functions to call for exit and for loading texts.
void exitFromShell() { _fn_Exit_G02(); }
void loadTexts() { _fn_Language_G02(); }

// The shell description ConfStartup works from: help files per language, status and notice
// controls, the COM failure texts and the focus lists.
const ConfProgram kFelskM = {
    .shell = ConfShell({
        .helpFiles = {"rsc\\Felsk_M_E.chm::", "rsc\\Felsk_M_T.chm::",
                      "rsc\\Felsk_M_S.chm::"},
        .mainPanel = &_vhgG02,
        .exitProgram = exitFromShell,
        .loadTexts = loadTexts,
        .beforeLanguage = _fn_Change_Type_Label,
    }),
    .menuBar = &_vhgMenu,
    .statusControl = P1_STATUS,
    .noticeControl = P1_NOTICE,
    .noticeTimer = MAIN_T_NOTICE,
    .quitCode = 2,
    .comMissingPopup = "Open file \"COM.txt\" NG \n Program will return to Sondrel.exe",
    .portFailException = "02.1001",
    .portFailText = "G02 open COM port fail, Program will return to scan device",
    .timeoutLogLine = "Set COM Time-out vTM: %f\n\n",
    .closeEventLog = nullptr,
    // Focus lists of the 0x400 key: parameter page, calibration page.
    .focusP1 = {P1_TYPE, P1_UNIT, P1_IRNG_LO, P1_IRNG_HI, P1_OS, P1_MEASURE, P1_FAULT, P1_DIR,
                P1_RB_4, P1_RB_20, P1_RB_NORMAL, P1_READ, P1_WRITE},
    .focusP2 = {P2_CAL11, P2_CAL12, P2_CAL13, P2_CAL14, P2_CAL15, P2_CAL16, P2_CAL17,
                P2_CAL18, P2_CAL19, P2_MEASURE, P2_RB_4, P2_RB_20, P2_RB_NORMAL},
    .extraKey = nullptr,
};

// Model names by identity word 0 (model byte high, firmware low).
struct Model {
    // Compared against the whole 16-bit word. A value of -1 switches the test to the model byte
    // alone.
    int mcode;   // the whole word; -1: any firmware of the model byte
    int model;
    const char* name;
};
// Order matters because the first match wins. 0x0C26, model 12 with firmware 38, hits the first
// entry. Model 1 or 2 with any firmware hits the next two. Model 12 with any other firmware
// matches nothing.
const Model kModels[] = {
    {.mcode = felskm::kMcodeFelskE, .model = felskm::kModelFelskE, .name = "Mardo-Felsk-E"},
    {.mcode = -1, .model = 1, .name = "Mardo-Felsk-E"},
    {.mcode = -1, .model = 2, .name = "Mardo-Felsk-M"},
};
}  // namespace

const ConfProgram& FelskMProgram() { return kFelskM; }

// The word is cut to 16 bits before the search, so a sign-extended value still compares equal to
// 0x0C26. For example, 0x0205 has model 2 and gives "Mardo-Felsk-M", while 0x0C25 gives nullptr.
const char* FelskMModelName(int mcode) {
    mcode &= 0xFFFF;
    for (const Model& m : kModels)
        if (m.mcode == mcode || (m.mcode < 0 && m.model == modreg::ModelOf(mcode))) return m.name;
    return nullptr;
}

// ---- start-up -------------------------------------------------------------------------------
namespace {
// The start-up steps: reset the run, bind the callbacks, load G02.uir, initialise the pages, take
// the identity from file and read the module. The panel is shown before the read.
const ConfStartupSteps kStartup = {
    .program = &kFelskM,
    // The log is not open at start; it opens with Ctrl+Shift+O or Ctrl+Shift+X,
    // so the banner is dropped.
    .openLog = false,
    .activateLine = "mG02.c main () :: Felsk-M activate",
    .reset =
        [] {
            // The run state is reset before the address is set to 1, the only address used for
            // this family.
            FelskMResetRun();
            _vgID = 1;  // the older family answers at address 1 only
        },
    .registerCallbacks = FelskMRegisterCallbacks,
    .panelFile = "G02.uir",
    .sourceName = "mG02.c",
    .init = _fn_init_G02,
    .identity = [] { return int{_fn_HW_info_from_File()}; },
    .identityFail = ConfIdentityFail::NonZero,
    .read = _fn_Click_Button_Read,
    .show = ConfShowPanel::BeforeRead,
};
}  // namespace

void _fn_Startup() { ConfStartup(kStartup); }

// Runs the start-up, then stays in the user-interface loop until it returns.
int _main() {
    _fn_Startup();
    RunUserInterface();
    return 0;
}

void _fn_init_G02() {
    // No calibration log is created here: the trim opens CALIBRATION_o.txt
    // per click, and the input calibration keeps no log file.
    _pFg_CAo = nullptr;
    // The two page handles must be fetched before any line below that uses _vgP1 or _vgP2.
    _pFg_CAi = nullptr;
    GetPanelHandleFromTabPage(_vhgG02, MAIN_TAB, PAGE1, &_vgP1);
    GetPanelHandleFromTabPage(_vhgG02, MAIN_TAB, PAGE2, &_vgP2);
    // The calibration page is reachable only with an access level.
    ConfAccessLevel(_vhgG02, MAIN_TAB);
    ShellShowVersion(_vhgMenu, MENU_VERSION);
    ConfStartLanguage();
    // The width fitted to the tab is applied to the main panel further down.
    const int width = ConfFitPanelToTab(_vhgG02, MAIN_TAB);
    SetActiveCtrl(_vgP1, P1_READ);
    SetCtrlAttribute(_vhgG02, MAIN_TAB, ATTR_1290, 0);
    SetPanelAttribute(_vhgG02, ATTR_WIDTH, width);
    // Both Measure buttons show blue while on.
    SetCtrlAttribute(_vgP1, P1_MEASURE, ATTR_ON_COLOR, COLOR_BLUE);
    SetCtrlAttribute(_vgP2, P2_MEASURE, ATTR_ON_COLOR, COLOR_BLUE);
    // Tab position 0 puts these controls first in the tab order of their pages.
    SetCtrlAttribute(_vgP1, P1_TYPE, ATTR_CTRL_TAB_POSITION, 0);
    SetCtrlAttribute(_vgP2, P2_CAL11, ATTR_CTRL_TAB_POSITION, 0);
}

unsigned char _fn_HW_info_from_File() {
    int w[modreg::IDENTITY_WORDS];
    // A failed file read returns 255 before any control is filled. An unknown model still returns
    // 0.
    if (ConfHwInfoFile(w) < 0) return 255;
    const int mcode = w[modreg::ID_MCODE] & 0xFFFF;
    // _vgFW is set here, before the read, where ConfPruneByFirmware compares against it.
    _vgFW = static_cast<unsigned char>(modreg::FirmwareOf(mcode));
    const int model = modreg::ModelOf(mcode);
    const char* name = FelskMModelName(mcode);
    // Model 12 with another firmware is known to the family and has no name;
    // any other model is reported.
    if (!name && model != felskm::kModelFelskE) {
        // The buffer is 32 bytes. The fixed text is 14 characters and an int needs at most 11, so
        // both messages fit.
        char code[32];
        std::snprintf(code, sizeof code, "02.1102 model %d", model);
        MessagePopup("mG02.c", code);
        std::snprintf(code, sizeof code, "02.1103 model %d", model);
        MessagePopup("mG02.c", code);
    }
    // An unnamed model leaves both the model field and the window title empty.
    ConfSetVal(_vgP1, P1_MODEL, name ? name : "");
    ConfSetVal(_vgP1, P1_FW, ConfFirmwareText(_vgFW));
    ConfSetVal(_vgP1, P1_SERIAL, ConfSerialText(w[modreg::ID_SERIAL_HIGH], w[modreg::ID_SERIAL_LOW]));
    SetPanelAttribute(_vhgG02, ATTR_TITLE, name ? kTitle : "");
    return 0;
}

void FelskMResetRun() {
    // The panel state is reset first, then the trim state, then the input calibration state.
    ConfPanelReset();
    ConfOcalReset();
    ConfIcalReset();
}

// ---- shell --------------------------------------------------------------------------------------
void _fn_Exit_G02() { ConfExit(); }

// Every main panel event is handed to the shared handler.
int _evG02(int panel, int event, void*, int eventData1, int) {
    return ConfMainPanelEvent(panel, event, eventData1);
}
int _fn_Help(int event, const char* topic) { return ShellHelp(event, topic); }
int _fn_Esc_Esc_Exit() { return ShellEscEsc(); }
void _evM11(int, int, void*, int) { _fn_Exit_G02(); }
// Menu items 21 to 23 select languages 1, 2 and 3.
void _evM21(int, int, void*, int) { ShellSetLanguage(1); }
void _evM22(int, int, void*, int) { ShellSetLanguage(2); }
void _evM23(int, int, void*, int) { ShellSetLanguage(3); }
// Starts the device scan from the menu.
void _evM31(int, int, void*, int) { ConfScanStart("mG02.c"); }

// ---- the callback table -----------------------------------------------------------------------
namespace {
// Fits the main panel handler, which takes no control argument, into the table's six-argument
// shape by dropping the control.
int evG02Entry(int panel, int, int event, void* data, int e1, int e2) {
    return _evG02(panel, event, data, e1, e2);
}
}  // namespace

// The shell's own entries come first, and this module's list is appended after them. The five menu
// names appear in both lists, so each of them occurs twice in the table passed on.
void FelskMRegisterCallbacks() {
    std::vector<CallbackEntry> t =
        ShellCallbackEntries({"_evM11", "_evM21", "_evM22", "_evM23", "_evM31"});
    std::vector<CallbackEntry> own = {
        {"_evG02", evG02Entry},       {"_evT88", _evT88},           {"_evM11", _evM11},
        {"_evM21", _evM21},           {"_evM22", _evM22},           {"_evM23", _evM23},
        {"_evM31", _evM31},           {"_evM41", _evM41},           {"_evInfoFolder", _evInfoFolder},
        {"_evInfoThis", _evInfoThis}, {"_ev02Read", _ev02Read},     {"_ev02Write", _ev02Write},
        {"_ev02Type", _ev02Type},     {"_ev02Unit", _ev02Unit},     {"_ev02IRng", _ev02IRng},
        {"_ev02_1_OSu", _ev02_1_OSu}, {"_ev02dir", _ev02dir},       {"_ev02err", _ev02err},
        {"_TEST", _TEST},             {"_evTB10", _evTB10},         {"_evTB40", _evTB40},
        {"_ev401TM", _ev401TM},       {"_ev411TM", _ev411TM},       {"_evTAB", _evTAB},
        {"_ev101TM", _ev101TM},       {"_ev201TM", _ev201TM},       {"_ev301TM", _ev301TM},
        {"_ev02Measure", _ev02Measure}, {"_ev02_T1", _ev02_T1},     {"_ev02OC11RB", _ev02OC11RB},
        {"_ev02OC12RB", _ev02OC12RB}, {"_ev02OC13RB", _ev02OC13RB}, {"_ev02OC11NS", _ev02OC11NS},
        {"_ev02OC12NS", _ev02OC12NS}, {"_evT2", _evT2},             {"_evT3", _evT3},
        {"_evTG11", _evTG11},         {"_evTG12", _evTG12},         {"_evTG13", _evTG13},
        {"_evTG14", _evTG14},         {"_evTG15", _evTG15},         {"_evTG16", _evTG16},
        {"_evTG17", _evTG17},         {"_evTG18", _evTG18},         {"_evTG19", _evTG19},
    };
    t.insert(t.end(), own.begin(), own.end());
    RegisterCallbacks(t);
}

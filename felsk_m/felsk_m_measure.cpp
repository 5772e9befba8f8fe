// Measuring: command 40 in register 9, then the one measured value of input
// register 0x1000 on every tick, shown on both pages.
#include "ctrlset.h"
#include "felsk_m.h"
#include "log.h"
#include "older.h"
#include "userint.h"

// Divisor that _mf_02_MSPV__fr_FILE_to_GUI applies to the raw word. It starts at 10 and holds that
// value until _ff_02_MSPV__Decoder replaces it with the divisor for the current type.
int _gaDecoder[1] = {10};

namespace {
// The type as selected on the parameter page now, not as last read from the module.
int typeNow() { return _mf_02_Type__GV(); }

// Settings for the shared measuring routines: CMD_MEASURE goes to SetCalFg, then one word is read
// per tick. The timer lives on the parameter page, but the buttons on both pages start it.
const MeasureLiterals kMeasure = {
    .buttons = {{&_vgP1, P1_MEASURE}, {&_vgP2, P2_MEASURE}},
    .timer = {&_vgP1, P1_PV_TIMER},
    .commandRegister = older::REG_SETCALFG,
    .commandCode = modreg::CMD_MEASURE,
    .words = 1,
    .startLog = {MARK_ACTION " user click button Measuring PV\n\n", "check \"Measure.txt\" \n\n"},
    .commandLog = "\tModbus Write SetCalFg to MCU\n",
    .statusOnGoodTick = 2,  // "Read Success" after a good tick
    .statusAtStart = -1,
    .dimBeforeCommand = false,
    .recordFolder = nullptr,  // no Record folder
    .modbusButtons = _fnModbus_Button_Toggle_G02,
    .prepareDisplay =
        [] {
            // The divisor and the decimals are both taken from the type selected at this moment,
            // so a type changed since the last measurement is taken up before values are shown.
            _ff_02_MSPV__Decoder();
            _ff_02_MSPV__Set_Precision();
        },
    .showWords = _mf_02_MSPV__fr_FILE_to_GUI,
    .colourEnd = _mf_02_MSPV__Set_Color_End,
};
}  // namespace

// Starting a measurement is handed to the shared routine with this module's table.
int _fn_Read_PV_G02(int panel, int control) { return ConfMeasureReadPV(kMeasure, panel, control); }

// Tab navigation and help run for every event. Only a commit starts the reading, keeps focus on
// the clicked button and makes the first calibration toggle visible.
int _ev02Measure(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        _fn_Read_PV_G02(panel, control);
        SetActiveCtrl(panel, control);
        ConfSetAttr(_vgP2, P2_CAL11, ATTR_VISIBLE, 1);
    }
    _fn_Help(event, "232_measuring_value.htm");
    return 0;
}

// Forwards only the event code to the shared measuring tick.
int _ev02_T1(int, int, int event, void*, int, int) { return ConfMeasureTick(kMeasure, event); }

// ---- the measured value (MSPV) ------------------------------------------------------------------
void _mf_02_MSPV__init(MSPV_Field* f) {
    *f = MSPV_Field{};
    // The field is reset to defaults first, then bound to the value and open controls on both
    // pages, so each caller can build one locally.
    f->p1 = _vgP1;
    f->c1Value = P1_PV;
    f->c1Open = P1_OPEN;
    f->p2 = _vgP2;
    f->c2Value = P2_PV;
    f->c2Open = P2_OPEN;
}
void _mf_02_MSPV__SV(MSPV_Field f) { MSPVSV(f); }
// Decimals: 2 mV, 1 PT-100, 3 V and mA; thermocouples none on the parameter
// page and one on the calibration page.
void _ff_02_MSPV__Set_Precision() {
    MSPV_Field f;
    _mf_02_MSPV__init(&f);
    // Decimals follow the current type. On the calibration page a value of 0 is raised to 1, so a
    // thermocouple shows 0 decimals on the parameter page and 1 on the calibration page.
    int d = MSPVDecimalsOf(typeNow());
    ConfSetAttr(f.p1, f.c1Value, ATTR_PRECISION, d);
    ConfSetAttr(f.p2, f.c2Value, ATTR_PRECISION, d == 0 ? 1 : d);
}
int _ff_02_MSPV__Query_Decode(int type) { return MSPVDivisorOf(type); }
// Must run before a value is shown; otherwise the stale divisor, or the initial 10, is applied.
void _ff_02_MSPV__Decoder() { _gaDecoder[0] = _ff_02_MSPV__Query_Decode(typeNow()); }
void _mf_02_MSPV__Set_Color_Open(MSPV_Field f, int open) { MSPVSetColorOpen(f, open != 0); }
void _mf_02_MSPV__Open_or_Not(MSPV_Field f, int open) { MSPVOpenOrNot(f, open != 0); }
// Only words[0] is used, matching the one word per tick in kMeasure.
void _mf_02_MSPV__fr_FILE_to_GUI(const short* words) {
    MSPV_Field f;
    _mf_02_MSPV__init(&f);
    MSPVShowWord(&f, words[0], _gaDecoder[0]);
}
// Colours both pages' value displays through a locally built field when measuring ends.
void _mf_02_MSPV__Set_Color_End() {
    MSPV_Field f;
    _mf_02_MSPV__init(&f);
    MSPVSetColorEnd(f);
}

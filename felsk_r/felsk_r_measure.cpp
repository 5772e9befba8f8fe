// Measuring: the switch of P1 puts the module into measuring mode (command
// 40) and a timer shows its one measured value; the open-sensor rule follows
// the firmware. And the user mask of Ctrl+Shift+U.
#include "felsk_r.h"
#include "log.h"
#include "userint.h"

namespace {
void showWords(const short* words) { _mf_03_MSPV__fr_FILE_to_GUI(words[0]); }

const MeasureLiterals kMeasure = {
    .buttons = {{&_vgP1, P1_MEASURE}, {nullptr, 0}},
    .timer = {&_vgP1, P1_T_MEASURE},
    .commandRegister = older::REG_SETCALFG,
    .commandCode = modreg::CMD_MEASURE,
    .words = 1,
    .startLog = {MARK_ACTION " user toggle on Measuring Value\t\t", "check \"Measure.txt\" \n\n"},
    .commandLog = "\tModbus SetCalFg\n",
    .statusOnGoodTick = -1,  // a good tick leaves the status as it is
    .statusAtStart = -1,
    .dimBeforeCommand = false,
    .recordFolder = nullptr,
    .modbusButtons = _fnModbus_Button_Toggle_G03,
    .prepareDisplay = nullptr,
    .showWords = showWords,
    .colourEnd = _mf_03_MSPV__Set_Color_End,
};
}  // namespace

int _ev02MS(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        _fn_Read_PV_G03(panel, control);
        SetActiveCtrl(panel, control);
    }
    _fn_Help(event, "232_measuring_value.htm");
    return 0;
}

int _fn_Read_PV_G03(int panel, int control) { return ConfMeasureReadPV(kMeasure, panel, control); }

int _ev03_T1(int, int, int event, void*, int, int) { return ConfMeasureTick(kMeasure, event); }

// ---- the measured value ----------------------------------------------------------------------
void _mf_03_MSPV__init(MSPV_Field* f) {
    *f = MSPV_Field{};
    f->p1 = _vgP1;
    f->c1Value = P1_PV;
    f->c1Open = P1_OPEN;
}

int _mf_03_MSPV__fr_FILE_to_GUI(short word) {
    MSPV_Field f;
    _mf_03_MSPV__init(&f);
    // Firmware 4 and lower: a signed word, 0x7FFF when the sensor is open.
    // From firmware 5: 0 .. 65535, bit 15 set when it is open.
    const bool v05 = _vgFW >= 5;
    const unsigned short u = static_cast<unsigned short>(word);
    const int open = v05 ? (u & felskr::OPEN_BIT_V05) != 0 : u == modreg::OPEN_SENSOR;
    _mf_03_MSPV__Set_Color_Open(f, open);
    _mf_03_MSPV__Open_or_Not(f, open);
    f.value = v05 ? static_cast<float>(u) : static_cast<float>(word);
    _mf_03_MSPV__SV(f);
    return 0;
}

void _mf_03_MSPV__SV(MSPV_Field f) { MSPVSV(f); }
void _mf_03_MSPV__Set_Color_Open(MSPV_Field f, int open) { MSPVSetColorOpen(f, open != 0); }
void _mf_03_MSPV__Open_or_Not(MSPV_Field f, int open) { MSPVOpenOrNot(f, open != 0); }
void _mf_03_MSPV__Set_Color_End() {
    MSPV_Field f;
    _mf_03_MSPV__init(&f);
    MSPVSetColorEnd(f);
}

void _fn_User_Mask() { SetCtrlAttribute(_vgP1, P1_OPEN, ATTR_VISIBLE, _gvUser == 3 ? 1 : 0); }

// Dorvik's measuring: the measuring toggles of both pages, the poll of PV1
// and PV2 and their display, each by its own channel's type.
#include "dorvik.h"
#include "dorvik_registers.h"
#include "log.h"
#include "userint.h"

namespace {
void prepareDisplay() {
    _ff_31_MSPV__Set_Precision();
    _ff_31_MSPV__Decoder();
}

const MeasureLiterals kMeasure = {
    .buttons = {{&_vgP1, P1_MEASURE}, {&_vgP2, P2_MEASURE}},
    .timer = {&_vgP1, P1_MEAS_TIMER},
    .commandRegister = dorvik_reg::SetCalFg,
    .commandCode = dorvik_reg::CMD_MEASURE,
    .words = dorvik_reg::MEASURED_WORDS,
    .startLog = {MARK_ACTION " user toggle on Measuring Value\t\t", "check \"Measure.txt\" \n\n"},
    .commandLog = "\tModbus write SetCalFg\n",
    .statusOnGoodTick = 2,  // "Read Success" after each good tick
    .statusAtStart = -1,
    .dimBeforeCommand = true,  // the controls are dimmed before the command
    .recordFolder = nullptr,
    .modbusButtons = _fnModbus_Button_Toggle,
    .prepareDisplay = prepareDisplay,
    .showWords = _mf_31_MSPV__fr_FILE_to_GUI,
    .colourEnd = _mf_31_MSPV__Set_Color_End,
    .statusAfterCommand = 2,  // "Read Success" only once the module took the measuring command
};
}  // namespace


int _ev324TG(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        _fn_Read_PV_31(panel, control);
        SetActiveCtrl(panel, control);
        // Control 68 of the toggle's page: on page 0 the notice, which the
        // notice timer hides again; on page 1 the first calibration toggle.
        if (panel == _vgP1)
            ConfNoticeShow();
        else
            SetCtrlAttribute(panel, P1_NOTICE, ATTR_VISIBLE, 1);
    }
    _fn_Help(event, "232_measuring_value.htm");
    return 0;
}

int _fn_Read_PV_31(int panel, int control) { return ConfMeasureReadPV(kMeasure, panel, control); }

int _ev31_T1(int, int, int event, void*, int, int) { return ConfMeasureTick(kMeasure, event); }

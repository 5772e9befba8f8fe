// Calvo's measuring: the measuring switches of both pages, the poll of the
// three measured values and their display.
#include "calvo.h"
#include "calvo2.h"
#include "calvo_registers.h"
#include "log.h"
#include "measure.h"
#include "userint.h"

namespace {
// The prepareDisplay hook of kMeasure: it sets the precision first, then runs the decoder.
void prepareDisplay() {
    _ff_32_MSPV__Set_Precision();
    _ff_32_MSPV__Decoder();
}

// Measure switches on both pages, the poll timer on page 1, and the measure command written to
// SetCalFg. The status is set to -1 when measuring starts and to 2 after each good tick.
const MeasureLiterals kMeasure = {
    .buttons = {{&_vgP1, P1_MEASURE}, {&_vgP2, P2_MEASURE}},
    .timer = {&_vgP1, P1_T_MEASURE},
    .commandRegister = calvo_reg::SetCalFg,
    .commandCode = calvo_reg::CMD_MEASURE,
    .words = calvo_reg::MEASURED_WORDS,
    .startLog = {MARK_ACTION " user toggle on Measuring Value\t\t", "check \"Measure.txt\" \n\n"},
    .commandLog = "\tModbus SetCalFg\n",
    .statusOnGoodTick = 2,  // "Read Success" after a good tick
    .statusAtStart = -1,
    .dimBeforeCommand = false,
    .recordFolder = nullptr,
    .modbusButtons = _fnModbus_Button_Toggle,
    .prepareDisplay = prepareDisplay,
    .showWords = _mf_32_MSPV__fr_FILE_to_GUI,
    .colourEnd = _mf_32_MSPV__Set_Color_End,
};
}  // namespace


// On commit it starts or stops the reading and then puts focus back on the switch that was used;
// help is offered for every event.
int _ev32MS(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        _fn_Read_PV(panel, control);
        SetActiveCtrl(panel, control);
    }
    _fn_Help(event, "232_measuring_value.htm");
    return 0;
}

int _fn_Read_PV(int panel, int control) { return ConfMeasureReadPV(kMeasure, panel, control); }

// Each tick of the page-1 timer goes to ConfMeasureTick, which polls the measured words.
int _evT1(int, int, int event, void*, int, int) { return ConfMeasureTick(kMeasure, event); }

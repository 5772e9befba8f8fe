// Brenta's measuring: the measuring buttons of both pages, the poll of the
// three measured values and their display.
#include "brenta2.h"
#include "brenta_registers.h"
#include "log.h"
#include "userint.h"

namespace {
// Hands Brenta's measuring description to the shared code: both pages' measuring buttons, the
// page-1 poll timer, the command register and code, and the word count. Before polling,
// prepareDisplay sets the measured-value decimals and then refills their divisors. Each good tick
// shows the words through the measured-value display, and colourEnd restores colours when
// measuring stops.
void prepareDisplay() {
    _ff_20_MSPV__Set_Precision();
    _ff_20_MSPV__Decoder();
}

const MeasureLiterals kMeasure = {
    .buttons = {{&_vgP1, P1_MEASURE}, {&_vgP2, P2_MEASURE}},
    .timer = {&_vgP1, P1_PV_TIMER},
    .commandRegister = brenta_reg::SetCalFg,
    .commandCode = brenta_reg::CMD_MEASURE,
    .words = brenta_reg::MEASURED_WORDS,
    .startLog = {MARK_ACTION " user click button Measuring PV\n\n", "check \"Measure.txt\" \n\n"},
    .commandLog = "\tModbus Write SetCalFg.%d to MCU\n",
    .statusOnGoodTick = -1,  // the status text stays as it is after a good tick
    .statusAtStart = -1,
    .dimBeforeCommand = false,
    .recordFolder = "Record",
    .modbusButtons = _fnModbus_Button_Toggle_G20,
    .prepareDisplay = prepareDisplay,
    .showWords = _mf_20_MSPV__fr_FILE_to_GUI,
    .colourEnd = _mf_20_MSPV__Set_Color_End,
};
}  // namespace

const MeasureLiterals& BrentaMeasure() { return kMeasure; }

// On commit, measuring is started or stopped through the shared routine, and focus is then
// returned to the clicked button.
int _ev324TG(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    _fn_Help(event, "232_measuring_value.htm");
    if (event == EVENT_COMMIT) {
        _fn_Read_PV(panel, control);
        SetActiveCtrl(panel, control);
    }
    _fn_Help(event, "232_measuring_value.htm");
    return 0;
}

int _fn_Read_PV(int panel, int control) { return ConfMeasureReadPV(kMeasure, panel, control); }

int _ev20_T1(int, int, int event, void*, int, int) { return ConfMeasureTick(kMeasure, event); }

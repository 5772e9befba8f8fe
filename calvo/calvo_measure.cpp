// Calvo's measuring: the measuring switches of both pages, the poll of the
// three measured values and their display.
#include "calvo.h"
#include "calvo2.h"
#include "log.h"
#include "measure.h"
#include "userint.h"

namespace {
void prepareDisplay() {
    _ff_32_MSPV__Set_Precision();
    _ff_32_MSPV__Decoder();
}

const MeasureLiterals kMeasure = {
    {{&_vgP1, P1_MEASURE}, {&_vgP2, P2_MEASURE}},
    {&_vgP1, P1_T_MEASURE},
    21,
    40,
    3,
    {MARK_ACTION " user toggle on Measuring Value\t\t", "check \"Measure.txt\" \n\n"},
    "\tModbus SetCalFg\n",
    2,      // "Read Success" after a good tick
    -1,
    false,
    nullptr,
    _fnModbus_Button_Toggle,
    prepareDisplay,
    _mf_32_MSPV__fr_FILE_to_GUI,
    _mf_32_MSPV__Set_Color_End,
};
}  // namespace

const MeasureLiterals& CalvoMeasure() { return kMeasure; }

int _ev32MS(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        _fn_Read_PV(panel, control);
        SetActiveCtrl(panel, control);
    }
    _fn_Help(event, "232_measuring_value.htm");
    return 0;
}

int _fn_Read_PV(int panel, int control) { return ConfMeasureReadPV(kMeasure, panel, control); }

int _evT1(int, int, int event, void*, int, int) { return ConfMeasureTick(kMeasure, event); }

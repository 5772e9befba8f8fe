// The dimming of the controls that start Modbus traffic while an exchange,
// measuring or a calibration runs, and two panel routines no road calls.
#include "brenta2.h"
#include "ctrlset.h"
#include "userint.h"

namespace {
// Read, Write, measuring and the six output-calibration buttons of page 0;
// measuring and the six output-calibration buttons of page 1.
const int kPage0[] = {P1_READ, P1_WRITE, P1_MEASURE, 54, 53, 52, 51, 50, 49};
const int kPage1[] = {8, 26, 25, 24, 12, 13, 14};
}  // namespace

void _fnModbus_Button_Toggle_G20(int flag) {
    const int dim = flag == 1 ? 0 : 1;
    for (int c : kPage0) ConfSetAttr(_vgP1, c, ATTR_DIMMED, dim);
    for (int c : kPage1) ConfSetAttr(_vgP2, c, ATTR_DIMMED, dim);
    // The input-calibration toggles go with them, so that no point can start
    // while measuring or an output calibration runs; while a point is on,
    // only its own toggle is usable.
    ConfIcalDimToggles(BrentaIcal(), flag == 1 ? 1 : 0);
}

int _evTEST(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) _fn_W_para__click();
    return 0;
}

int _fn_Toggle_Dimmed_Output_Funcion() { return 0; }

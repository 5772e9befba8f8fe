// The dimming of the controls that start Modbus traffic while an exchange,
// measuring or a calibration runs, and two panel routines no road calls.
#include "brenta2.h"
#include "panel.h"
#include "userint.h"

namespace {
// Read, Write, measuring and the six output-calibration buttons of page 0;
// measuring and the six output-calibration buttons of page 1; the
// input-calibration toggles go with them.
const CtrlRef kModbusControls[] = {
    {&_vgP1, P1_READ},       {&_vgP1, P1_WRITE},    {&_vgP1, P1_MEASURE}, {&_vgP1, P1_RB1_4},
    {&_vgP1, P1_RB1_20},     {&_vgP1, P1_RB1_NORMAL}, {&_vgP1, P1_RB2_4}, {&_vgP1, P1_RB2_20},
    {&_vgP1, P1_RB2_NORMAL}, {&_vgP2, P2_MEASURE},  {&_vgP2, P2_RB1_4},   {&_vgP2, P2_RB1_20},
    {&_vgP2, P2_RB1_NORMAL}, {&_vgP2, P2_RB2_4},    {&_vgP2, P2_RB2_20},  {&_vgP2, P2_RB2_NORMAL},
};
}  // namespace

void _fnModbus_Button_Toggle_G20(int flag) {
    const ModbusControls l = {kModbusControls,
                              static_cast<int>(sizeof kModbusControls / sizeof kModbusControls[0]),
                              &BrentaIcal()};
    ConfModbusButtonToggle(l, flag);
}

int _evTEST(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) _fn_W_para__click();
    return 0;
}

int _fn_Toggle_Dimmed_Output_Funcion() { return 0; }

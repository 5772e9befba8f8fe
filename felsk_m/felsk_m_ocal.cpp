// The 4/20 mA output trim: three radio buttons and two count fields on both
// pages; a point's command in register 9, then its count to register 7 or 8
// on every tick of the trim timer.
#include "felsk_m.h"
#include "log.h"
#include "older.h"
#include "userint.h"

namespace {
// The two count points write their count to the low or high register each tick. The Normal point
// has no count fields (0, 0), writes no count register (-1) and uses function 6 instead of 5.
const OcalPoint kPoints[] = {
    {.selection = 1, .output = 1, .radio = {P1_RB_4, P2_RB_4}, .count = {P1_CNT_4, P2_CNT_4},
     .command = modreg::CMD_OUT1_LOW, .function = 5, .countRegister = older::REG_COUNT_LOW,
     .clickLog = MARK_ACTION " user click radio button    4mA "},
    {.selection = 2, .output = 1, .radio = {P1_RB_20, P2_RB_20}, .count = {P1_CNT_20, P2_CNT_20},
     .command = modreg::CMD_OUT1_HIGH, .function = 5, .countRegister = older::REG_COUNT_HIGH,
     .clickLog = MARK_ACTION " user click radio button   20mA "},
    {.selection = 3, .output = 1, .radio = {P1_RB_NORMAL, P2_RB_NORMAL}, .count = {0, 0},
     .command = modreg::CMD_OUT1_NORMAL, .function = 6, .countRegister = -1,
     .clickLog = MARK_ACTION " user click radio button Normal "},
};
// Settings for the shared trim routines. The trim timer lives on the parameter page, and the same
// points drive the radio buttons on both pages.
const OcalLiterals kOcal = {
    .pages = {&_vgP1, &_vgP2},
    .codeBase = {0, 0},
    .points = kPoints,
    .pointCount = static_cast<int>(std::size(kPoints)),
    .timer = {&_vgP1, P1_OC_TIMER},
    .commandRegister = older::REG_SETCALFG,
    .commandLog = "\tModbus write SetCalFg\n",
    .streamPerClick = true,  // CALIBRATION_o.txt opened for appending at each click
    .modbusButtons = _fnModbus_Button_Toggle_G02,
};

// Tab navigation and help run for every event. Only a commit selects the point, through the shared
// routine.
int radio(int panel, int control, int event, int eventData1) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) ConfOcalRadioCommit(kOcal, panel, control);
    _fn_Help(event, "241_output_calibration.htm");
    return 0;
}
// After tab navigation, keypresses and commits go to _fn_OCNS for the hot key and the limit check.
int countField(int panel, int control, int event, int eventData1, int eventData2) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    _fn_OCNS(panel, control, event, eventData1, eventData2);
    _fn_Help(event, "241_output_calibration.htm");
    return 0;
}
}  // namespace

// Finds the point code from the radio button clicked, then runs that point's step.
int _fn_Ouput_Calibration_G02(int panel, int control) {
    return ConfOcalStep(kOcal, ConfOcalCodeOfRadio(kOcal, panel, control), panel, control);
}
void _fn_Sync_OCC() { ConfOcalSync(kOcal); }
void _fn_HotKey_for_Output(int panel, int control, int, int keyCode) {
    ConfOcalHotKey(kOcal, panel, control, keyCode);
}
int _fn_OCC_Limit(int panel, int control) { return ConfOcalLimit(kOcal, panel, control); }
// On a keypress, eventData1 is passed on as the key code. On a commit, the count is checked
// against its limit. Every other event does nothing, and the result is always 0.
int _fn_OCNS(int panel, int control, int event, int eventData1, int) {
    if (event == EVENT_KEYPRESS) _fn_HotKey_for_Output(panel, control, event, eventData1);
    if (event == EVENT_COMMIT) _fn_OCC_Limit(panel, control);
    return 0;
}

// The three radio handlers share one body; the control that fired tells them apart.
int _ev02OC11RB(int panel, int control, int event, void*, int d1, int) {
    return radio(panel, control, event, d1);
}
int _ev02OC12RB(int panel, int control, int event, void*, int d1, int) {
    return radio(panel, control, event, d1);
}
int _ev02OC13RB(int panel, int control, int event, void*, int d1, int) {
    return radio(panel, control, event, d1);
}
// The two count-field handlers share one body in the same way.
int _ev02OC11NS(int panel, int control, int event, void*, int d1, int d2) {
    return countField(panel, control, event, d1, d2);
}
int _ev02OC12NS(int panel, int control, int event, void*, int d1, int d2) {
    return countField(panel, control, event, d1, d2);
}
// Forwards only the event code to the shared trim tick.
int _evT2(int, int, int event, void*, int, int) { return ConfOcalTick(kOcal, event); }

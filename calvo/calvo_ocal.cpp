// Calvo's output calibration: per output three radio buttons (0/4 mA,
// 20 mA, Normal) and two count fields on the configuration page, the trim
// timer and the count keys.
#include "calvo.h"
#include "calvo2.h"
#include "calvo_registers.h"
#include "log.h"
#include "ocal.h"
#include "userint.h"

namespace {
namespace R = calvo_reg;

// Three points per output. The selection code is the output times ten plus the point's place, so
// 11, 12 and 13 belong to output 1 and 21, 22 and 23 to output 2. The 0/4 mA and 20 mA points use
// function 5 and have a count field and register. The Normal points use function 6 and have no
// count field (0) and no register (-1).
const OcalPoint kPoints[] = {
    {.selection = 11, .output = 1, .radio = {P1_OC1_4, 0}, .count = {P1_CNT1_4, 0}, .command = R::CMD_OUT1_LOW,
     .function = 5, .countRegister = R::LPCo1, .clickLog = MARK_ACTION " user click radio button  0/4mA (CH1)"},
    {.selection = 12, .output = 1, .radio = {P1_OC1_20, 0}, .count = {P1_CNT1_20, 0}, .command = R::CMD_OUT1_HIGH,
     .function = 5, .countRegister = R::UPCo1, .clickLog = MARK_ACTION " user click radio button   20mA (CH1)"},
    {.selection = 13, .output = 1, .radio = {P1_OC1_NORMAL, 0}, .count = {0, 0}, .command = R::CMD_OUT1_NORMAL,
     .function = 6, .countRegister = -1, .clickLog = MARK_ACTION " user click radio button Normal (CH1)"},
    {.selection = 21, .output = 2, .radio = {P1_OC2_4, 0}, .count = {P1_CNT2_4, 0}, .command = R::CMD_OUT2_LOW,
     .function = 5, .countRegister = R::LPCo2, .clickLog = MARK_ACTION " user click radio button  0/4mA (CH2)"},
    {.selection = 22, .output = 2, .radio = {P1_OC2_20, 0}, .count = {P1_CNT2_20, 0}, .command = R::CMD_OUT2_HIGH,
     .function = 5, .countRegister = R::UPCo2, .clickLog = MARK_ACTION " user click radio button   20mA (CH2)"},
    {.selection = 23, .output = 2, .radio = {P1_OC2_NORMAL, 0}, .count = {0, 0}, .command = R::CMD_OUT2_NORMAL,
     .function = 6, .countRegister = -1, .clickLog = MARK_ACTION " user click radio button Normal (CH2)"},
};

// Only page 1 is given. pointCount is derived from the table, which gives 6. All six radio buttons
// share one command register, SetCalFg.
const OcalLiterals kOcal = {
    .pages = {&_vgP1, nullptr},
    .codeBase = {0, 0},
    .points = kPoints,
    .pointCount = static_cast<int>(sizeof kPoints / sizeof kPoints[0]),
    .timer = {&_vgP1, P1_T_OCAL},
    .commandRegister = R::SetCalFg,
    .commandLog = "\tModbus write SetCalFg\n",
    .streamPerClick = true,  // CALIBRATION_o.txt opened at each click, closed at Normal
    .modbusButtons = _fnModbus_Button_Toggle,
};

const char kTopic[] = "241_output_calibration.htm";

// Shared by all six radio callbacks. On commit the clicked radio goes to ConfOcalRadioCommit; help
// is offered for every event.
int radio(int panel, int control, int event) {
    if (event == EVENT_COMMIT) ConfOcalRadioCommit(kOcal, panel, control);
    _fn_Help(event, kTopic);
    return 0;
}
}  // namespace


int _evOC11RB(int p, int c, int e, void*, int, int) { return radio(p, c, e); }
int _evOC12RB(int p, int c, int e, void*, int, int) { return radio(p, c, e); }
int _evOC13RB(int p, int c, int e, void*, int, int) { return radio(p, c, e); }
int _evOC21RB(int p, int c, int e, void*, int, int) { return radio(p, c, e); }
int _evOC22RB(int p, int c, int e, void*, int, int) { return radio(p, c, e); }
int _evOC23RB(int p, int c, int e, void*, int, int) { return radio(p, c, e); }

// A key press goes to the hot-key handler with eventData1 as the key code, and a commit checks the
// count against its limit.
int _fn_OCNS(int panel, int control, int event, int eventData1, int) {
    if (event == EVENT_KEYPRESS) _fn_HotKey_for_Output(panel, control, event, eventData1);
    if (event == EVENT_COMMIT) _fn_OCC_Limit(panel, control);
    return 0;
}
namespace {
// Shared by the four count-field callbacks: it runs the same key and commit handling as _fn_OCNS,
// then offers help.
int countField(int panel, int control, int event, int eventData1, int eventData2) {
    _fn_OCNS(panel, control, event, eventData1, eventData2);
    _fn_Help(event, kTopic);
    return 0;
}
}  // namespace

int _evOC11NS(int p, int c, int e, void*, int d1, int d2) { return countField(p, c, e, d1, d2); }
int _evOC12NS(int p, int c, int e, void*, int d1, int d2) { return countField(p, c, e, d1, d2); }
int _evOC21NS(int p, int c, int e, void*, int d1, int d2) { return countField(p, c, e, d1, d2); }
int _evOC22NS(int p, int c, int e, void*, int d1, int d2) { return countField(p, c, e, d1, d2); }

// Finds the selection code of the clicked radio, then runs that calibration step.
int _fn_Ouput_x_Calibration(int panel, int control) {
    return ConfOcalStep(kOcal, ConfOcalCodeOfRadio(kOcal, panel, control), panel, control);
}

// Outputs other than 1 and 2 are ignored. For output 2, for example, it clears that output's
// radios and then undims P1_OC2_4, P1_OC2_20 and P1_OC2_NORMAL on page 1.
void _fn_CLR_and_Enable_RB_x(int output) {
    if (output != 1 && output != 2) return;
    ConfOcalClearRadios(kOcal, output);
    for (const OcalPoint& p : kPoints)
        if (p.output == output) SetCtrlAttribute(_vgP1, p.radio[0], ATTR_DIMMED, 0);
}

// Each tick of the trim timer goes to ConfOcalTick.
int _evT2(int, int, int event, void*, int, int) { return ConfOcalTick(kOcal, event); }

// The event argument is not used; only the key code matters.
void _fn_HotKey_for_Output(int panel, int control, int, int keyCode) {
    ConfOcalHotKey(kOcal, panel, control, keyCode);
}

// The limit check on a count field is delegated to ConfOcalLimit.
int _fn_OCC_Limit(int panel, int control) { return ConfOcalLimit(kOcal, panel, control); }

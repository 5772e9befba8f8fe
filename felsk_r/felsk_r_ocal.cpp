// The output trim: three radio buttons (0/4 mA, 20 mA, Normal), two count
// fields and the trim timer, on the older family's registers.
#include "felsk_r.h"
#include "log.h"
#include "userint.h"

namespace {
// One entry per radio button, selection 1 to 3. Only the 0/4 mA and 20 mA points have a count
// field and a count register. Normal has count {0, 0} and countRegister -1, so it carries no
// count.
const OcalPoint kPoints[] = {
    {.selection = 1, .output = 1, .radio = {P1_OC_4, 0}, .count = {P1_CNT_4, 0},
     .command = modreg::CMD_OUT1_LOW, .function = 5, .countRegister = older::REG_COUNT_LOW,
     .clickLog = MARK_ACTION " user click radio button  0/4mA "},
    {.selection = 2, .output = 1, .radio = {P1_OC_20, 0}, .count = {P1_CNT_20, 0},
     .command = modreg::CMD_OUT1_HIGH, .function = 5, .countRegister = older::REG_COUNT_HIGH,
     .clickLog = MARK_ACTION " user click radio button   20mA "},
    {.selection = 3, .output = 1, .radio = {P1_OC_NORMAL, 0}, .count = {0, 0},
     .command = modreg::CMD_OUT1_NORMAL, .function = 6, .countRegister = -1,
     .clickLog = MARK_ACTION " user click radio button Normal "},
};

// Binds the points to page P1 alone and to the trim timer. pointCount is worked out from the
// array, three now, so a row added to kPoints needs no other change here.
const OcalLiterals kOcal = {
    .pages = {&_vgP1, nullptr},
    .codeBase = {0, 0},
    .points = kPoints,
    .pointCount = static_cast<int>(sizeof kPoints / sizeof kPoints[0]),
    .timer = {&_vgP1, P1_T_TRIM},
    .commandRegister = older::REG_SETCALFG,
    .commandLog = "\tModbus write SetCalFg\n",
    .streamPerClick = true,  // CALIBRATION_o.txt reopened for appending at every click
    .modbusButtons = _fnModbus_Button_Toggle_G03,
};

// One help topic, shared by all three radio buttons and both count fields.
const char kTopic[] = "241_output_calibration.htm";

// Tab moves and help run on every event. Only a commit reaches ConfOcalRadioCommit, which tells
// the buttons apart by control.
int radio(int panel, int control, int event, int eventData1) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) ConfOcalRadioCommit(kOcal, panel, control);
    _fn_Help(event, kTopic);
    return 0;
}
}  // namespace

// The three radio callbacks differ only in name, and each passes straight to radio.
int _ev03OC11RB(int panel, int control, int event, void*, int eventData1, int) {
    return radio(panel, control, event, eventData1);
}
int _ev03OC12RB(int panel, int control, int event, void*, int eventData1, int) {
    return radio(panel, control, event, eventData1);
}
int _ev03OC13RB(int panel, int control, int event, void*, int eventData1, int) {
    return radio(panel, control, event, eventData1);
}

// eventData1 carries the key code into the hot-key handler, and eventData2 is ignored. A commit
// checks the field against its limit.
int _fn_OCNS(int panel, int control, int event, int eventData1, int) {
    if (event == EVENT_KEYPRESS) _fn_HotKey_for_Output(panel, control, event, eventData1);
    if (event == EVENT_COMMIT) _fn_OCC_Limit(panel, control);
    return 0;
}
int _ev03OC11NS(int panel, int control, int event, void*, int eventData1, int eventData2) {
    _fn_OCNS(panel, control, event, eventData1, eventData2);
    _fn_Help(event, kTopic);
    return 0;
}
int _ev03OC12NS(int panel, int control, int event, void*, int eventData1, int eventData2) {
    _fn_OCNS(panel, control, event, eventData1, eventData2);
    _fn_Help(event, kTopic);
    return 0;
}

// The code of the chosen radio button decides which calibration step ConfOcalStep takes.
int _fn_Ouput_Calibration_G03(int panel, int control) {
    return ConfOcalStep(kOcal, ConfOcalCodeOfRadio(kOcal, panel, control), panel, control);
}

// Every trim-timer event goes to ConfOcalTick with the shared literals.
int _evT2(int, int, int event, void*, int, int) { return ConfOcalTick(kOcal, event); }

void _fn_HotKey_for_Output(int panel, int control, int, int keyCode) {
    ConfOcalHotKey(kOcal, panel, control, keyCode);
}

int _fn_OCC_Limit(int panel, int control) { return ConfOcalLimit(kOcal, panel, control); }

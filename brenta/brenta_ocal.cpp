// Brenta's output calibration: the radio buttons and count fields of both
// outputs on both pages, the trim timer and the count keys.
#include "brenta2.h"
#include "brenta_registers.h"
#include "log.h"
#include "userint.h"

namespace {
namespace R = brenta_reg;

// Defines Brenta's output calibration with six points: low, high and normal selections for each of
// the two outputs, each tied to its radio button on both pages. kOcal adds the page code bases,
// the trim timer and the command register. The macro-generated radio and count-field callbacks
// forward to the shared Conf ocal routines. The normal points have no count fields and use -1 as
// the count register.
const OcalPoint kPoints[] = {
    {.selection = 11, .output = 1, .radio = {P1_RB1_4, P2_RB1_4}, .count = {P1_CNT1_4, P2_CNT1_4}, .command = R::CMD_OUT1_LOW,
     .function = 5, .countRegister = R::Out1Count_0_4mA,
     .clickLog = MARK_ACTION " user click radio button  0/4mA (CH1)"},
    {.selection = 12, .output = 1, .radio = {P1_RB1_20, P2_RB1_20}, .count = {P1_CNT1_20, P2_CNT1_20}, .command = R::CMD_OUT1_HIGH,
     .function = 5, .countRegister = R::Out1Count_20mA,
     .clickLog = MARK_ACTION " user click radio button   20mA (CH1)"},
    {.selection = 13, .output = 1, .radio = {P1_RB1_NORMAL, P2_RB1_NORMAL}, .count = {0, 0}, .command = R::CMD_OUT1_NORMAL,
     .function = 6, .countRegister = -1, .clickLog = MARK_ACTION " user click radio button Normal (CH1)"},
    {.selection = 21, .output = 2, .radio = {P1_RB2_4, P2_RB2_4}, .count = {P1_CNT2_4, P2_CNT2_4}, .command = R::CMD_OUT2_LOW,
     .function = 5, .countRegister = R::Out2Count_0_4mA,
     .clickLog = MARK_ACTION " user click radio button  0/4mA (CH2)"},
    {.selection = 22, .output = 2, .radio = {P1_RB2_20, P2_RB2_20}, .count = {P1_CNT2_20, P2_CNT2_20}, .command = R::CMD_OUT2_HIGH,
     .function = 5, .countRegister = R::Out2Count_20mA,
     .clickLog = MARK_ACTION " user click radio button   20mA (CH2)"},
    {.selection = 23, .output = 2, .radio = {P1_RB2_NORMAL, P2_RB2_NORMAL}, .count = {0, 0}, .command = R::CMD_OUT2_NORMAL,
     .function = 6, .countRegister = -1, .clickLog = MARK_ACTION " user click radio button Normal (CH2)"},
};

const OcalLiterals kOcal = {
    .pages = {&_vgP1, &_vgP2},
    .codeBase = {100, 300},
    .points = kPoints,
    .pointCount = static_cast<int>(sizeof kPoints / sizeof kPoints[0]),
    .timer = {&_vgP1, P1_OC_TIMER},
    .commandRegister = R::SetCalFg,
    .commandLog = "\tModbus write SetCalFg to MCU\n",
    .streamPerClick = false,  // CALIBRATION_o.txt stays open from the start on
    .modbusButtons = _fnModbus_Button_Toggle_G20,
};

const char kTopic[] = "241_output_calibration.htm";

// Tab handling runs on every event, and a commit sends the radio to the shared commit. Help is
// attached only on page 1.
int radio(int panel, int control, int event, int eventData1, bool firstPage) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) ConfOcalRadioCommit(kOcal, panel, control);
    if (firstPage) _fn_Help(event, kTopic);
    return 0;
}

// Keypresses go to the hot-key handler and commits to the limit check. Help is attached only on
// page 1.
int countField(int panel, int control, int event, int eventData1, bool firstPage) {
    if (event == EVENT_KEYPRESS) _fn_HotKey_for_Output(panel, control, event, eventData1);
    if (event == EVENT_COMMIT) _fn_OCC_Limit(panel, control);
    if (firstPage) _fn_Help(event, kTopic);
    return 0;
}
}  // namespace

const OcalLiterals& BrentaOcal() { return kOcal; }

#define RADIO(name, firstPage)                                               \
    int name(int panel, int control, int event, void*, int eventData1, int) { \
        return radio(panel, control, event, eventData1, firstPage);          \
    }
// Each line defines a radio callback of that name; the flag marks whether it sits on page 1.
RADIO(_ev05_203RB, true)
RADIO(_ev05_204RB, true)
RADIO(_ev05_205RB, true)
RADIO(_ev05_303RB, true)
RADIO(_ev05_304RB, true)
RADIO(_ev05_305RB, true)
RADIO(_ev2103RB, false)
RADIO(_ev2104RB, false)
RADIO(_ev2105RB, false)
RADIO(_ev2203RB, false)
RADIO(_ev2204RB, false)
RADIO(_ev2205RB, false)
#undef RADIO

#define COUNT_FIELD(name, firstPage)                                         \
    int name(int panel, int control, int event, void*, int eventData1, int) { \
        return countField(panel, control, event, eventData1, firstPage);     \
    }
COUNT_FIELD(_ev05_206NS, true)
COUNT_FIELD(_ev05_207NS, true)
COUNT_FIELD(_ev05_306NS, true)
COUNT_FIELD(_ev05_307NS, true)
COUNT_FIELD(_ev2106NS, false)
COUNT_FIELD(_ev2107NS, false)
COUNT_FIELD(_ev2206NS, false)
COUNT_FIELD(_ev2207NS, false)
#undef COUNT_FIELD

int _fn_Ouput_x_Calibration(int panel, int control) {
    // Finds the code of the clicked radio, then runs the calibration step with it.
    return ConfOcalStep(kOcal, ConfOcalCodeOfRadio(kOcal, panel, control), panel, control);
}

// Each timer event goes to the shared trim tick.
int _evT2(int, int, int event, void*, int, int) { return ConfOcalTick(kOcal, event); }

void _fn_HotKey_for_Output(int panel, int control, int, int keyCode) {
    ConfOcalHotKey(kOcal, panel, control, keyCode);
}

int _fn_OCC_Limit(int panel, int control) { return ConfOcalLimit(kOcal, panel, control); }

void _fn_Sync_OCC() { ConfOcalSync(kOcal); }
// Clears the radios of output 1 only; the next function does output 2.
void _fn_CLR_ALL_RB_OP1() { ConfOcalClearRadios(kOcal, 1); }
void _fn_CLR_ALL_RB_OP2() { ConfOcalClearRadios(kOcal, 2); }

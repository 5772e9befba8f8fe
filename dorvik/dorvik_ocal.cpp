// Dorvik's output calibration: the radio buttons and count fields of the two
// outputs on the configuration page, the trim timer and the count keys.
#include "dorvik.h"
#include "dorvik_registers.h"
#include "log.h"
#include "userint.h"

namespace {
namespace R = dorvik_reg;

const OcalPoint kPoints[] = {
    {.selection = 11, .output = 1, .radio = {P1_RB1_4, 0}, .count = {P1_CNT1_4, 0}, .command = R::CMD_OUT1_LOW,
     .function = 5, .countRegister = R::Out1Count_0_4mA,
     .clickLog = MARK_ACTION " user click radio button  0/4mA (CH1)"},
    {.selection = 12, .output = 1, .radio = {P1_RB1_20, 0}, .count = {P1_CNT1_20, 0}, .command = R::CMD_OUT1_HIGH,
     .function = 5, .countRegister = R::Out1Count_20mA,
     .clickLog = MARK_ACTION " user click radio button   20mA (CH1)"},
    {.selection = 13, .output = 1, .radio = {P1_RB1_NORMAL, 0}, .count = {0, 0}, .command = R::CMD_OUT1_NORMAL,
     .function = 6, .countRegister = -1, .clickLog = MARK_ACTION " user click radio button Normal (CH1)"},
    {.selection = 21, .output = 2, .radio = {P1_RB2_4, 0}, .count = {P1_CNT2_4, 0}, .command = R::CMD_OUT2_LOW,
     .function = 5, .countRegister = R::Out2Count_0_4mA,
     .clickLog = MARK_ACTION " user click radio button  0/4mA (CH2)"},
    {.selection = 22, .output = 2, .radio = {P1_RB2_20, 0}, .count = {P1_CNT2_20, 0}, .command = R::CMD_OUT2_HIGH,
     .function = 5, .countRegister = R::Out2Count_20mA,
     .clickLog = MARK_ACTION " user click radio button   20mA (CH2)"},
    {.selection = 23, .output = 2, .radio = {P1_RB2_NORMAL, 0}, .count = {0, 0}, .command = R::CMD_OUT2_NORMAL,
     .function = 6, .countRegister = -1, .clickLog = MARK_ACTION " user click radio button Normal (CH2)"},
};

// pointCount follows the size of kPoints, so a row added there needs no change here. By the
// code-base rule, the 20 mA point of CH2 (output 2, step 2) gets 100 + 20 + 2 = 122.
const OcalLiterals kOcal = {
    .pages = {&_vgP1, nullptr},
    .codeBase = {100, 0},  // _vgOCcode = 100 + 10 x output + step
    .points = kPoints,
    .pointCount = static_cast<int>(sizeof kPoints / sizeof kPoints[0]),
    .timer = {&_vgP1, P1_OC_TIMER},
    .commandRegister = R::SetCalFg,
    .commandLog = "\tModbus write SetCalFg\n",
    .streamPerClick = true,  // CALIBRATION_o.txt opened again for appending at each click
    .modbusButtons = _fnModbus_Button_Toggle,
};

// The radios, the count fields and the output-calibration heading in the shell all share this help
// topic.
const char kTopic[] = "241_output_calibration.htm";

// Only a commit starts the point. Every event, commit or not, still reaches the help topic, and
// the callback always returns 0.
int radio(int panel, int control, int event) {
    if (event == EVENT_COMMIT) ConfOcalRadioCommit(kOcal, panel, control);
    _fn_Help(event, kTopic);
    return 0;
}

// A keypress hands its key code (the callback's eventData1) to the hot-key handler. A commit runs
// the count limit check on the field.
int countField(int panel, int control, int event, int keyCode) {
    if (event == EVENT_KEYPRESS) _fn_HotKey_for_Output(panel, control, event, keyCode);
    if (event == EVENT_COMMIT) _fn_OCC_Limit(panel, control);
    _fn_Help(event, kTopic);
    return 0;
}
}  // namespace


// Each macro use defines one callback with the panel-callback signature. These are the names the
// shell's callback table registers: six radios and four count fields.
#define RADIO(name) \
    int name(int panel, int control, int event, void*, int, int) { return radio(panel, control, event); }
RADIO(_ev433RB)
RADIO(_ev434RB)
RADIO(_ev435RB)
RADIO(_ev533RB)
RADIO(_ev534RB)
RADIO(_ev535RB)
#undef RADIO

#define COUNT(name)                                                           \
    int name(int panel, int control, int event, void*, int eventData1, int) { \
        return countField(panel, control, event, eventData1);                 \
    }
COUNT(_ev436NS)
COUNT(_ev437NS)
COUNT(_ev536NS)
COUNT(_ev537NS)
#undef COUNT

int _fn_Ouput_x_Calibration(int panel, int control) {
    // The code of the clicked radio is looked up first, then passed to the step together with the
    // same panel and control.
    return ConfOcalStep(kOcal, ConfOcalCodeOfRadio(kOcal, panel, control), panel, control);
}

// An output other than 1 or 2 is ignored. After that output's radios are cleared, each of its
// three page-0 radios (radio[0]) is undimmed.
void _fn_CLR_and_Enable_RB_x(int output) {
    if (output != 1 && output != 2) return;
    ConfOcalClearRadios(kOcal, output);
    for (const OcalPoint& p : kPoints)
        if (p.output == output) SetCtrlAttribute(_vgP1, p.radio[0], ATTR_DIMMED, 0);
}

// The event argument is dropped; only the key code reaches the shared handler.
void _fn_HotKey_for_Output(int panel, int control, int, int keyCode) {
    ConfOcalHotKey(kOcal, panel, control, keyCode);
}
int _fn_OCC_Limit(int panel, int control) { return ConfOcalLimit(kOcal, panel, control); }
// The trim timer's tick: every event goes to the shared tick with the output-calibration literals.
int _evT2(int, int, int event, void*, int, int) { return ConfOcalTick(kOcal, event); }

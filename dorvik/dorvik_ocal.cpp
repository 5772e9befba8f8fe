// Dorvik's output calibration: the radio buttons and count fields of the two
// outputs on the configuration page, the trim timer and the count keys.
#include "dorvik.h"
#include "log.h"
#include "userint.h"

namespace {
const OcalPoint kPoints[] = {
    {11, 1, {P1_RB1_4, 0}, {P1_CNT1_4, 0}, 27, 5, 10,
     MARK_ACTION " user click radio button  0/4mA (CH1)"},
    {12, 1, {P1_RB1_20, 0}, {P1_CNT1_20, 0}, 28, 5, 11,
     MARK_ACTION " user click radio button   20mA (CH1)"},
    {13, 1, {P1_RB1_NORMAL, 0}, {0, 0}, 31, 6, -1,
     MARK_ACTION " user click radio button Normal (CH1)"},
    {21, 2, {P1_RB2_4, 0}, {P1_CNT2_4, 0}, 29, 5, 12,
     MARK_ACTION " user click radio button  0/4mA (CH2)"},
    {22, 2, {P1_RB2_20, 0}, {P1_CNT2_20, 0}, 30, 5, 13,
     MARK_ACTION " user click radio button   20mA (CH2)"},
    {23, 2, {P1_RB2_NORMAL, 0}, {0, 0}, 32, 6, -1,
     MARK_ACTION " user click radio button Normal (CH2)"},
};

const OcalLiterals kOcal = {
    {&_vgP1, nullptr},
    {100, 0},  // _vgOCcode = 100 + 10 x output + step
    kPoints,
    static_cast<int>(sizeof kPoints / sizeof kPoints[0]),
    {&_vgP1, P1_OC_TIMER},
    21,
    "\tModbus write SetCalFg\n",
    true,  // CALIBRATION_o.txt opened again for appending at each click
    _fnModbus_Button_Toggle,
};

const char kTopic[] = "241_output_calibration.htm";

int radio(int panel, int control, int event) {
    if (event == EVENT_COMMIT) ConfOcalRadioCommit(kOcal, panel, control);
    _fn_Help(event, kTopic);
    return 0;
}

int countField(int panel, int control, int event, int keyCode) {
    if (event == EVENT_KEYPRESS) _fn_HotKey_for_Output(panel, control, event, keyCode);
    if (event == EVENT_COMMIT) _fn_OCC_Limit(panel, control);
    _fn_Help(event, kTopic);
    return 0;
}
}  // namespace

const OcalLiterals& DorvikOcal() { return kOcal; }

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
    return ConfOcalStep(kOcal, ConfOcalCodeOfRadio(kOcal, panel, control), panel, control);
}

void _fn_CLR_and_Enable_RB_x(int output) {
    if (output != 1 && output != 2) return;
    ConfOcalClearRadios(kOcal, output);
    for (const OcalPoint& p : kPoints)
        if (p.output == output) SetCtrlAttribute(_vgP1, p.radio[0], ATTR_DIMMED, 0);
}

void _fn_HotKey_for_Output(int panel, int control, int, int keyCode) {
    ConfOcalHotKey(kOcal, panel, control, keyCode);
}
int _fn_OCC_Limit(int panel, int control) { return ConfOcalLimit(kOcal, panel, control); }
int _evT2(int, int, int event, void*, int, int) { return ConfOcalTick(kOcal, event); }

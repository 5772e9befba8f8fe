// Dorvik's input calibration: nine points per channel on the calibration
// page. Each channel has its own type and unit registers; the raw readings
// of both channels come in five words (w0..w2 channel 1, w3, w4 channel 2).
#include "dorvik.h"
#include "dorvik_registers.h"
#include "userint.h"

namespace {
const unsigned char N = 0;  // no unit write
constexpr int kVHi = 7;
constexpr int kPellinVHiSetPoint = 30000;

//  names, type, type fn, unit fn per channel, set point, its fn, store codes, store fn
const IcalPoint kPoints[9] = {
    {{"RTD CH1 LO", "RTD CH2 LO"}, 10, 5, {5, 5}, 0, 6, {2, 5}, 6, 0, 0},
    {{"RTD CH1 HI", "RTD CH2 HI"}, -1, 5, {N, N}, 500, 5, {3, 6}, 6, 0, 0},
    {{"T/C CH1 0mV", "T/C CH2 0mV"}, 1, 5, {6, 6}, ICAL_NO_SET_POINT, 5, {1, 26}, 6, 0, 0},
    {{"T/C CH1 LO", "T/C CH2 LO"}, -1, 5, {N, N}, 0, 5, {8, 11}, 6, 0, 0},
    {{"T/C CH1 HI", "T/C CH2 HI"}, -1, 5, {N, N}, 1000, 5, {9, 12}, 6, 0, 0},
    {{"V CH1 LO", "V CH2 LO"}, 11, 5, {N, N}, 0, 6, {14, 17}, 6, 0, 0},
    {{"V CH1 HI", "V CH2 HI"}, -1, 5, {N, N}, 10000, 5, {15, 18}, 6, 0, 0},
    {{"I CH1 LO", "I CH2 LO"}, 12, 5, {N, N}, 4000, 6, {20, 23}, 6, 0, 0},
    {{"I CH1 HI", "I CH2 HI"}, -1, 5, {N, N}, 20000, 5, {21, 24}, 5, 0, 0},
};

// Code, toggle, focus when switched off, displays (word index; -1 shows 0).
const IcalToggle kToggles[] = {
    {11, P2_CAL11, P2_CAL12, {{P2_RAW11_1, 0}, {P2_RAW11_2, 1}}},
    {12, P2_CAL12, P2_CAL13, {{P2_RAW12_1, 0}, {P2_RAW12_2, 1}}},
    {13, P2_CAL13, P2_CAL14, {{P2_RAW13_1, 0}, {P2_ZERO, -1}}},
    {14, P2_CAL14, P2_CAL15, {{P2_RAW14_1, 0}, {P2_RAW14_2, 2}}},
    {15, P2_CAL15, P2_CAL16, {{P2_RAW15_1, 0}, {P2_RAW15_2, 2}}},
    {16, P2_CAL16, P2_CAL17, {{P2_RAW16_1, 0}, {P2_ZERO, -1}}},
    {17, P2_CAL17, P2_CAL18, {{P2_RAW17_1, 0}, {P2_ZERO, -1}}},
    {18, P2_CAL18, P2_CAL19, {{P2_RAW18_1, 0}, {P2_ZERO, -1}}},
    {19, P2_CAL19, P2_CAL21, {{P2_RAW19_1, 0}, {P2_ZERO, -1}}},
    {21, P2_CAL21, P2_CAL22, {{P2_RAW21_1, 3}, {P2_RAW21_2, 4}}},
    {22, P2_CAL22, P2_CAL23, {{P2_RAW22_1, 3}, {P2_RAW22_2, 4}}},
    {23, P2_CAL23, P2_CAL24, {{P2_RAW23_1, 3}, {P2_ZERO, -1}}},
    {24, P2_CAL24, P2_CAL25, {{P2_RAW24_1, 3}, {P2_ZERO, -1}}},
    {25, P2_CAL25, P2_CAL26, {{P2_RAW25_1, 3}, {P2_ZERO, -1}}},
    {26, P2_CAL26, P2_CAL27, {{P2_RAW26_1, 3}, {P2_ZERO, -1}}},
    {27, P2_CAL27, P2_CAL28, {{P2_RAW27_1, 3}, {P2_ZERO, -1}}},
    {28, P2_CAL28, P2_CAL29, {{P2_RAW28_1, 3}, {P2_ZERO, -1}}},
    {29, P2_CAL29, P2_MEASURE, {{P2_RAW29_1, 3}, {P2_ZERO, -1}}},
};

const int kReset[] = {P2_RAW11_1, P2_RAW12_1, P2_RAW13_1, P2_RAW14_1, P2_RAW15_1, P2_RAW16_1,
                      P2_RAW17_1, P2_RAW18_1, P2_RAW19_1, P2_RAW11_2, P2_RAW12_2, P2_RAW14_2,
                      P2_RAW15_2, P2_RAW21_1, P2_RAW22_1, P2_RAW23_1, P2_RAW24_1, P2_RAW25_1,
                      P2_RAW26_1, P2_RAW27_1, P2_RAW28_1, P2_RAW29_1, P2_RAW21_2, P2_RAW22_2};

int setPointOf(int code, int tableSetPoint) {
    return code % 10 == kVHi && _vgPellin == 1 ? kPellinVHiSetPoint : tableSetPoint;
}

// The type (and unit 0) written for a group's first point, shown in the
// channel's fields with everything that follows them; the caption and the
// report follow the new type too.
void showTypeUnit(int channel, int type, bool unitWritten) {
    _gvCH = channel;
    _mf_31_Type__SV(type);
    (channel == 1 ? _vgType1 : _vgType2) = static_cast<unsigned char>(type);
    DorvikFieldChosen(channel == 1 ? P1_TYPE1 : P1_TYPE2);
    if (unitWritten) {
        _mf_31_Unit__SV(0);
        DorvikFieldChosen(channel == 1 ? P1_UNIT1 : P1_UNIT2);
    }
    _fn_Affected_by_Type_only_x(channel);
    _fn_Affected_by_Type_Unit_x(channel);
}

const IcalLiterals kIcal = {
    .page = &_vgP2,
    .points = kPoints,
    .toggles = kToggles,
    .toggleCount = static_cast<int>(sizeof kToggles / sizeof kToggles[0]),
    .resetList = kReset,
    .resetCount = static_cast<int>(sizeof kReset / sizeof kReset[0]),
    .timer = P2_TIMER,
    .typeRegister = {dorvik_reg::CH1_InputType, dorvik_reg::CH2_InputType},
    .unitRegister = {dorvik_reg::CH1_Unit, dorvik_reg::CH2_Unit},
    .setPointRegister = dorvik_reg::SetPoint,
    .commandRegister = dorvik_reg::SetCalFg,
    .rawRegister = dorvik_reg::IR_RAW,
    .rawWords = dorvik_reg::RAW_WORDS,
    .rawStream = &_pFg_CAi,
    .typeLog = {"\tModbus write Type1 to MCU\n", "\tModbus write Type2 to MCU\n"},
    .unitLog = {"\tModbus write Unit1 to MCU\n", "\tModbus write Unit2 to MCU\n"},
    .setPointLog = "\tModbus write SP to MCU\n",
    .modeLog = nullptr,
    .storeLog = "\tModbus write SetCalFg.%dto MCU\n",
    .tc0mVKeepsModbus = false,      // T/C 0 mV runs the common on-path
    .storeFailureKeepsPoint = true,  // a failed store keeps the point open
    .setPointOf = setPointOf,
    .modbusButtons = _fnModbus_Button_Toggle,
    .showTypeUnit = showTypeUnit,
    .colourOnReading = true,
    .typeFailLog = " Modbus write type NG \n\n",
    .unitFailLog = " Modbus write unit NG \n\n",
};

int toggle(int channel, int panel, int control, int event) {
    _gvCH = channel;
    if (event != EVENT_COMMIT) return 0;
    return ConfIcalToggleCommit(kIcal, panel, control) == -1 ? -1 : 0;
}
}  // namespace

const IcalLiterals& DorvikIcal() { return kIcal; }

#define TOGGLE(name, channel)                                     \
    int name(int panel, int control, int event, void*, int, int) { \
        return toggle(channel, panel, control, event);            \
    }
TOGGLE(_evTG11, 1)
TOGGLE(_evTG12, 1)
TOGGLE(_evTG13, 1)
TOGGLE(_evTG14, 1)
TOGGLE(_evTG15, 1)
TOGGLE(_evTG16, 1)
TOGGLE(_evTG17, 1)
TOGGLE(_evTG18, 1)
TOGGLE(_evTG19, 1)
TOGGLE(_evTG21, 2)
TOGGLE(_evTG22, 2)
TOGGLE(_evTG23, 2)
TOGGLE(_evTG24, 2)
TOGGLE(_evTG25, 2)
TOGGLE(_evTG26, 2)
TOGGLE(_evTG27, 2)
TOGGLE(_evTG28, 2)
TOGGLE(_evTG29, 2)
#undef TOGGLE

int _fn_Modbus_write_Type_Unit(int panel, int control) {
    return ConfIcalWriteTypeUnit(kIcal, panel, control);
}
int _fn_Input_x_Calibration(int panel, int control) {
    return ConfIcalPointOnOff(kIcal, panel, control);
}
int _evT3(int, int, int event, void*, int, int) { return ConfIcalTick(kIcal, event); }

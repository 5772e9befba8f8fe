// Brenta's input calibration: nine points per channel on the calibration
// page, the raw readings while a point is on, the store when it goes off.
#include "brenta2.h"
#include "brenta_registers.h"
#include "userint.h"

namespace {
// Describes Brenta's input calibration as constant tables for the shared Conf ical routines.
// kPoints gives the nine points with a label per channel, kToggles links each page-2 toggle to its
// next control and raw displays, and kReset lists the displays to clear. Each generated toggle
// callback, the type/unit write, point on/off and timer tick passes kIcal to the shared code,
// which writes the set point and command registers and reads the raw words. showTypeUnit mirrors
// the chosen type on page 1. BrentaCalibrationReset clears input and output calibration together.
const unsigned char N = 0;  // no unit write

// One row per point; the TC 0mV row has no set point, marked by ICAL_NO_SET_POINT.
const IcalPoint kPoints[9] = {
    {{"CH1 RTD LO", "CH2 RTD LO"}, 10, 5, {5, 5}, 0, 5, {2, 5}, 5, 0, 0},
    {{"CH1 RTD HI", "CH2 RTD HI"}, -1, 5, {N, N}, 500, 5, {3, 6}, 5, 0, 0},
    {{"CH1 TC 0mV", "CH2 TC 0mV"}, 1, 5, {6, 5}, ICAL_NO_SET_POINT, 5, {1, 26}, 5, 0, 0},
    {{"CH1 T/C LO", "CH2 T/C LO"}, -1, 5, {N, N}, 0, 5, {8, 11}, 5, 0, 0},
    {{"CH1 T/C HI", "CH2 T/C HI"}, -1, 5, {N, N}, 1000, 5, {9, 12}, 5, 0, 0},
    {{"CH1 V LO", "CH2 V LO"}, 11, 5, {5, 5}, 0, 5, {14, 17}, 5, 0, 0},
    {{"CH1 V HI", "CH2 V HI"}, -1, 5, {N, N}, 10000, 5, {15, 18}, 5, 0, 0},
    {{"CH1 I LO", "CH2 I LO"}, 12, 5, {5, 5}, 4000, 5, {20, 23}, 5, 0, 0},
    {{"CH1 I HI", "CH2 I HI"}, -1, 5, {N, N}, 20000, 5, {21, 24}, 5, 0, 0},
};

// Channel 2's T/C LO and T/C HI show one word (channel 1's show two); when
// either goes on, the second display of CH2 RTD LO (T/C LO) or of CH2 RTD HI
// (T/C HI) turns blue with its reading, though nothing fills it.
const IcalToggle kToggles[] = {
    {11, P2_CAL11, P2_CAL12, {{P2_RAW11_1, 0}, {P2_RAW11_2, 1}}},
    {12, P2_CAL12, P2_CAL13, {{P2_RAW12_1, 0}, {P2_RAW12_2, 1}}},
    {13, P2_CAL13, P2_CAL14, {{P2_RAW13_1, 0}, {0, 0}}},
    {14, P2_CAL14, P2_CAL15, {{P2_RAW14_1, 0}, {P2_RAW14_2, 2}}},
    {15, P2_CAL15, P2_CAL16, {{P2_RAW15_1, 0}, {P2_RAW15_2, 2}}},
    {16, P2_CAL16, P2_CAL17, {{P2_RAW16_1, 0}, {0, 0}}},
    {17, P2_CAL17, P2_CAL18, {{P2_RAW17_1, 0}, {0, 0}}},
    {18, P2_CAL18, P2_CAL19, {{P2_RAW18_1, 0}, {0, 0}}},
    {19, P2_CAL19, P2_CAL21, {{P2_RAW19_1, 0}, {0, 0}}},
    {21, P2_CAL21, P2_CAL22, {{P2_RAW21_1, 0}, {P2_RAW21_2, 1}}},
    {22, P2_CAL22, P2_CAL23, {{P2_RAW22_1, 0}, {P2_RAW22_2, 1}}},
    {23, P2_CAL23, P2_CAL24, {{P2_RAW23_1, 0}, {0, 0}}},
    {24, P2_CAL24, P2_CAL25, {{P2_RAW24_1, 0}, {0, 0}}, P2_RAW21_2},
    {25, P2_CAL25, P2_CAL26, {{P2_RAW25_1, 0}, {0, 0}}, P2_RAW22_2},
    {26, P2_CAL26, P2_CAL27, {{P2_RAW26_1, 0}, {0, 0}}},
    {27, P2_CAL27, P2_CAL28, {{P2_RAW27_1, 0}, {0, 0}}},
    {28, P2_CAL28, P2_CAL29, {{P2_RAW28_1, 0}, {0, 0}}},
    {29, P2_CAL29, P2_MEASURE, {{P2_RAW29_1, 0}, {0, 0}}},
};

// Lists every raw display named in kToggles, including the two second displays that toggles 24 and
// 25 colour, 24 ids in all.
const int kReset[] = {P2_RAW11_1, P2_RAW12_1, P2_RAW13_1, P2_RAW14_1, P2_RAW15_1, P2_RAW16_1, P2_RAW17_1, P2_RAW18_1,
                      P2_RAW19_1, P2_RAW11_2, P2_RAW12_2, P2_RAW14_2, P2_RAW15_2, P2_RAW21_1, P2_RAW22_1, P2_RAW23_1,
                      P2_RAW24_1, P2_RAW25_1, P2_RAW26_1, P2_RAW27_1, P2_RAW28_1, P2_RAW29_1, P2_RAW21_2, P2_RAW22_2};

// Both channels measure with the one type and unit of registers 0 and 1.
void showTypeUnit(int, int type, bool) {
    // The channel and flag arguments are ignored, and the unit is always set to 0.
    _mf_20_Type__SV(type);
    _mf_20_Unit__SV(0);
    ConfFieldChosen(_vgP1, P1_TYPE);
    ConfFieldChosen(_vgP1, P1_UNIT);
    // Refreshes what depends on the type alone before what depends on type and unit.
    _fn_Affected_by_Type_only();
    _fn_Affected_by_Type_Unit();
}

// Both channels share the type and unit registers, which is why each log pair repeats one string.
const IcalLiterals kIcal = {
    .page = &_vgP2,
    .points = kPoints,
    .toggles = kToggles,
    .toggleCount = static_cast<int>(sizeof kToggles / sizeof kToggles[0]),
    .resetList = kReset,
    .resetCount = static_cast<int>(sizeof kReset / sizeof kReset[0]),
    .timer = P2_TIMER,
    .typeRegister = {brenta_reg::InputType, brenta_reg::InputType},
    .unitRegister = {brenta_reg::Unit, brenta_reg::Unit},
    .setPointRegister = brenta_reg::SetPoint,
    .commandRegister = brenta_reg::SetCalFg,
    .rawRegister = brenta_reg::IR_RAW,
    .rawWords = brenta_reg::RAW_WORDS,
    .rawStream = &_pFg_CAi,
    .typeLog = {"\tModbus write Type.%d to MCU\n", "\tModbus write Type.%d to MCU\n"},
    .unitLog = {"\tModbus write Unit.%d to MCU\n", "\tModbus write Unit.%d to MCU\n"},
    .setPointLog = "\tModbus write SP.%d to MCU\n",
    .modeLog = nullptr,
    .storeLog = "\tModbus write SetCalFg.%d to MCU\n",
    .tc0mVKeepsModbus = true,
    .storeFailureKeepsPoint = false,
    .setPointOf = nullptr,
    .modbusButtons = _fnModbus_Button_Toggle_G20,
    .showTypeUnit = showTypeUnit,
};

}  // namespace

// Exposes the table so the dimming code can pass it along with the Modbus controls.
const IcalLiterals& BrentaIcal() { return kIcal; }

#define TOGGLE(name) CONF_ICAL_TOGGLE(name, kIcal)
// Each line expands to a toggle callback of that name bound to kIcal.
TOGGLE(_evTG11)
TOGGLE(_evTG12)
TOGGLE(_evTG13)
TOGGLE(_evTG14)
TOGGLE(_evTG15)
TOGGLE(_evTG16)
TOGGLE(_evTG17)
TOGGLE(_evTG18)
TOGGLE(_evTG19)
TOGGLE(_evTG21)
TOGGLE(_evTG22)
TOGGLE(_evTG23)
TOGGLE(_evTG24)
TOGGLE(_evTG25)
TOGGLE(_evTG26)
TOGGLE(_evTG27)
TOGGLE(_evTG28)
TOGGLE(_evTG29)
#undef TOGGLE

int _fn_Modbus_write_Type_Unit(int panel, int control) {
    return ConfIcalWriteTypeUnit(kIcal, panel, control);
}
int _fn_Input_Calibration_G20(int panel, int control) {
    return ConfIcalPointOnOff(kIcal, panel, control);
}
// Each timer event goes to the shared tick with kIcal.
int _evT3(int, int, int event, void*, int, int) { return ConfIcalTick(kIcal, event); }

void BrentaCalibrationReset() {
    // Input state is cleared before output state.
    ConfIcalReset();
    ConfOcalReset();
}

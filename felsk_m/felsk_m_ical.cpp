// The input calibration by sensor group: nine points on the calibration
// page; a point goes on with the group's mode word in register 9 at its set
// point in register 10, shows the three raw words while it is on, and is
// stored when it goes off.
#include "felsk_m.h"
#include "older.h"
#include "panel.h"
#include "userint.h"

namespace {
const unsigned char N = 0;  // no unit write

// name (logged when the point goes on), type of a group's first point and its
// function, unit write, set point, store code, the group's mode word.
const IcalPoint kPoints[9] = {
    {{"RTD LO", nullptr}, 10, 5, {5, N}, 0, 5, {2, 0}, 5, 37, 6},
    {{"RTD HI", nullptr}, -1, 5, {N, N}, 500, 5, {3, 0}, 5, 37, 5},
    {{"T/C 0mV ", nullptr}, 1, 5, {6, N}, ICAL_NO_SET_POINT, 5, {1, 0}, 5, 0, 0},
    {{"T/C LO", nullptr}, -1, 5, {N, N}, 0, 5, {8, 0}, 5, 36, 5},
    {{"T/C HI", nullptr}, -1, 5, {N, N}, 1000, 5, {9, 0}, 5, 36, 5},
    {{"V(V) LO ", nullptr}, 11, 5, {5, N}, 0, 5, {14, 0}, 5, 38, 6},
    {{"V HI", nullptr}, -1, 5, {N, N}, 10000, 5, {15, 0}, 5, 38, 5},
    {{"I(mA) LO ", nullptr}, 12, 5, {5, N}, 4000, 5, {20, 0}, 5, 39, 6},
    {{"I HI", nullptr}, -1, 5, {N, N}, 20000, 5, {21, 0}, 5, 39, 5},
};

// code, toggle, focus after the toggle went off, readings (display, word).
const IcalToggle kToggles[] = {
    {11, 53, 55, {{32, 0}, {31, 1}}}, {12, 55, 57, {{29, 0}, {28, 1}}},
    {13, 57, 59, {{27, 0}, {0, 0}}},  {14, 59, 61, {{25, 0}, {24, 2}}},
    {15, 61, 63, {{20, 0}, {19, 2}}}, {16, 63, 65, {{22, 0}, {0, 0}}},
    {17, 65, 67, {{17, 0}, {0, 0}}},  {18, 67, 69, {{15, 0}, {0, 0}}},
    {19, 69, P2_MEASURE, {{13, 0}, {0, 0}}},
};

const int kReset[] = {32, 31, 29, 28, 27, 25, 24, 20, 19, 22, 17, 15, 13};

// The group's type and unit 0, on the parameter page with everything that
// depends on them.
void showTypeUnit(int, int type, bool) {
    _mf_02_Type__SV(type);
    _mf_02_Unit__SV(0);
    ConfFieldChosen(_vgP1, P1_TYPE);
    ConfFieldChosen(_vgP1, P1_UNIT);
    _fn_Affected_by_Type_only();
    _fn_Affected_by_Type_Unit();
}

const IcalLiterals kIcal = {
    &_vgP2,
    kPoints,
    kToggles,
    static_cast<int>(std::size(kToggles)),
    kReset,
    static_cast<int>(std::size(kReset)),
    P2_IC_TIMER,
    {older::REG_TYPE, older::REG_TYPE},
    {older::REG_UNIT, older::REG_UNIT},
    older::REG_SP,
    older::REG_SETCALFG,
    older::IR_RAW,
    3,
    nullptr,  // the readings are not logged to a file
    {"\tModbus write Type to MCU\n", nullptr},
    {"\tModbus write Unit to MCU\n", nullptr},
    "\tModbus write SP to MCU\n",
    "\tModbus write Set_Calibration_Flag to MCU\n",
    "\tModbus write Set_Calibration_Flag to MCU\n",
    true,
    false,
    nullptr,
    _fnModbus_Button_Toggle_G02,
    showTypeUnit,
};
}  // namespace

const IcalLiterals& FelskMIcal() { return kIcal; }

#define TOGGLE(name) CONF_ICAL_TOGGLE(name, kIcal)
TOGGLE(_evTG11)
TOGGLE(_evTG12)
TOGGLE(_evTG13)
TOGGLE(_evTG14)
TOGGLE(_evTG15)
TOGGLE(_evTG16)
TOGGLE(_evTG17)
TOGGLE(_evTG18)
TOGGLE(_evTG19)
#undef TOGGLE

int _fn_Modbus_write_Type_Unit(int panel, int control) {
    return ConfIcalWriteTypeUnit(kIcal, panel, control);
}
int _fn_Input_Calibration_G02(int panel, int control) {
    return ConfIcalPointOnOff(kIcal, panel, control);
}
int _evT3(int, int, int event, void*, int, int) { return ConfIcalTick(kIcal, event); }

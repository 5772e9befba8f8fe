// The input calibration by sensor group: nine points on the calibration
// page; a point goes on with the group's mode word in register 9 at its set
// point in register 10, shows the three raw words while it is on, and is
// stored when it goes off.
#include "felsk_m.h"
#include "older.h"
#include "panel.h"
#include "userint.h"

namespace {
// A zero in a point's unitFunction pair means no unit write on that side; only a group's first
// point (RTD LO, T/C 0mV, V(V) LO, I(mA) LO) carries a nonzero first entry, 5 or 6, and every
// later point has {N, N}.
const unsigned char N = 0;  // no unit write

// The nine points; a group's first point writes the type and unit first.
// clang-format off
const IcalPoint kPoints[9] = {
    {.name = {"RTD LO", nullptr}, .type = 10, .typeFunction = 5, .unitFunction = {5, N}, .setPoint = 0,
     .setPointFunction = 5, .store = {2, 0}, .storeFunction = 5, .mode = felskm::CMD_GROUP_RTD, .modeFunction = 6},
    {.name = {"RTD HI", nullptr}, .type = -1, .typeFunction = 5, .unitFunction = {N, N}, .setPoint = 500,
     .setPointFunction = 5, .store = {3, 0}, .storeFunction = 5, .mode = felskm::CMD_GROUP_RTD, .modeFunction = 5},
    {.name = {"T/C 0mV ", nullptr}, .type = 1, .typeFunction = 5, .unitFunction = {6, N},
     .setPoint = ICAL_NO_SET_POINT, .setPointFunction = 5, .store = {1, 0}, .storeFunction = 5, .mode = 0,
     .modeFunction = 0},
    {.name = {"T/C LO", nullptr}, .type = -1, .typeFunction = 5, .unitFunction = {N, N}, .setPoint = 0,
     .setPointFunction = 5, .store = {8, 0}, .storeFunction = 5, .mode = felskm::CMD_GROUP_TC, .modeFunction = 5},
    {.name = {"T/C HI", nullptr}, .type = -1, .typeFunction = 5, .unitFunction = {N, N}, .setPoint = 1000,
     .setPointFunction = 5, .store = {9, 0}, .storeFunction = 5, .mode = felskm::CMD_GROUP_TC, .modeFunction = 5},
    {.name = {"V(V) LO ", nullptr}, .type = 11, .typeFunction = 5, .unitFunction = {5, N}, .setPoint = 0,
     .setPointFunction = 5, .store = {14, 0}, .storeFunction = 5, .mode = felskm::CMD_GROUP_V, .modeFunction = 6},
    {.name = {"V HI", nullptr}, .type = -1, .typeFunction = 5, .unitFunction = {N, N}, .setPoint = 10000,
     .setPointFunction = 5, .store = {15, 0}, .storeFunction = 5, .mode = felskm::CMD_GROUP_V, .modeFunction = 5},
    {.name = {"I(mA) LO ", nullptr}, .type = 12, .typeFunction = 5, .unitFunction = {5, N}, .setPoint = 4000,
     .setPointFunction = 5, .store = {20, 0}, .storeFunction = 5, .mode = felskm::CMD_GROUP_MA, .modeFunction = 6},
    {.name = {"I HI", nullptr}, .type = -1, .typeFunction = 5, .unitFunction = {N, N}, .setPoint = 20000,
     .setPointFunction = 5, .store = {21, 0}, .storeFunction = 5, .mode = felskm::CMD_GROUP_MA, .modeFunction = 5},
};

// Each toggle: the displays of the raw words (0, 1, 2 of the three read)
// while its point is on.
const IcalToggle kToggles[] = {
    {.code = 11, .toggle = P2_CAL11, .focus = P2_CAL12, .readings = {{.control = P2_RAW11_1, .word = 0}, {.control = P2_RAW11_2, .word = 1}}},
    {.code = 12, .toggle = P2_CAL12, .focus = P2_CAL13, .readings = {{.control = P2_RAW12_1, .word = 0}, {.control = P2_RAW12_2, .word = 1}}},
    {.code = 13, .toggle = P2_CAL13, .focus = P2_CAL14, .readings = {{.control = P2_RAW13_1, .word = 0}, {.control = 0, .word = 0}}},
    {.code = 14, .toggle = P2_CAL14, .focus = P2_CAL15, .readings = {{.control = P2_RAW14_1, .word = 0}, {.control = P2_RAW14_2, .word = 2}}},
    {.code = 15, .toggle = P2_CAL15, .focus = P2_CAL16, .readings = {{.control = P2_RAW15_1, .word = 0}, {.control = P2_RAW15_2, .word = 2}}},
    {.code = 16, .toggle = P2_CAL16, .focus = P2_CAL17, .readings = {{.control = P2_RAW16_1, .word = 0}, {.control = 0, .word = 0}}},
    {.code = 17, .toggle = P2_CAL17, .focus = P2_CAL18, .readings = {{.control = P2_RAW17_1, .word = 0}, {.control = 0, .word = 0}}},
    {.code = 18, .toggle = P2_CAL18, .focus = P2_CAL19, .readings = {{.control = P2_RAW18_1, .word = 0}, {.control = 0, .word = 0}}},
    {.code = 19, .toggle = P2_CAL19, .focus = P2_MEASURE,
     .readings = {{.control = P2_RAW19_1, .word = 0}, {.control = 0, .word = 0}}},
};
// clang-format on

const int kReset[] = {P2_RAW11_1, P2_RAW11_2, P2_RAW12_1, P2_RAW12_2, P2_RAW13_1,
                      P2_RAW14_1, P2_RAW14_2, P2_RAW15_1, P2_RAW15_2, P2_RAW16_1,
                      P2_RAW17_1, P2_RAW18_1, P2_RAW19_1};

// The group's type and unit 0, on the parameter page with everything that
// depends on them.
void showTypeUnit(int, int type, bool) {
    // Only the type argument is read. The type is set before the unit is forced to 0, and both
    // fields are marked chosen before the two dependency refreshes run, so those refreshes work on
    // the new type and unit pair.
    _mf_02_Type__SV(type);
    _mf_02_Unit__SV(0);
    ConfFieldChosen(_vgP1, P1_TYPE);
    ConfFieldChosen(_vgP1, P1_UNIT);
    // Type-only dependents are refreshed before those that depend on type and unit together.
    _fn_Affected_by_Type_only();
    _fn_Affected_by_Type_Unit();
}

// Everything the shared calibration routines need for this module, in one table. The counts come
// from std::size, giving 9 toggles and 13 reset controls. The reset list holds exactly the nonzero
// reading controls of kToggles, counting 2+2+1+2+2+1+1+1+1 = 13. Both halves of the type and unit
// register pairs name the same register. A group's later points have type -1, so only the first
// point writes the type. For example, RTD LO writes type 10 and mode 37 with function 6, and RTD
// HI writes only set point 500 and mode 37 with function 5.
const IcalLiterals kIcal = {
    .page = &_vgP2,
    .points = kPoints,
    .toggles = kToggles,
    .toggleCount = static_cast<int>(std::size(kToggles)),
    .resetList = kReset,
    .resetCount = static_cast<int>(std::size(kReset)),
    .timer = P2_IC_TIMER,
    .typeRegister = {older::REG_TYPE, older::REG_TYPE},
    .unitRegister = {older::REG_UNIT, older::REG_UNIT},
    .setPointRegister = older::REG_SP,
    .commandRegister = older::REG_SETCALFG,
    .rawRegister = felskm::IR_RAW,
    .rawWords = felskm::RAW_WORDS,
    .rawStream = nullptr,  // the readings are not logged to a file
    .typeLog = {"\tModbus write Type to MCU\n", nullptr},
    .unitLog = {"\tModbus write Unit to MCU\n", nullptr},
    .setPointLog = "\tModbus write SP to MCU\n",
    .modeLog = "\tModbus write Set_Calibration_Flag to MCU\n",
    .storeLog = "\tModbus write Set_Calibration_Flag to MCU\n",
    .tc0mVKeepsModbus = true,
    .storeFailureKeepsPoint = false,
    .setPointOf = nullptr,
    .modbusButtons = _fnModbus_Button_Toggle_G02,
    .showTypeUnit = showTypeUnit,
};}  // namespace

// Hands other code the same file-scope table that the handlers below pass to the shared routines,
// so both sides read identical settings.
const IcalLiterals& FelskMIcal() { return kIcal; }

// Each use generates one toggle event handler from CONF_ICAL_TOGGLE bound to kIcal. Its behaviour
// comes entirely from that macro and the table.
#define TOGGLE(name) CONF_ICAL_TOGGLE(name, kIcal)
// The nine generated names must match the _evTG11 to _evTG19 entries that FelskMRegisterCallbacks
// binds.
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
    // Type and unit writes go through the shared routine, which takes the registers, log texts and
    // point data from kIcal.
    return ConfIcalWriteTypeUnit(kIcal, panel, control);
}
int _fn_Input_Calibration_G02(int panel, int control) {
    // Switching a point on or off is handed to the shared routine with this module's table,
    // together with the panel and the control that fired.
    return ConfIcalPointOnOff(kIcal, panel, control);
}
// Forwards only the event code to the shared calibration tick. The panel, control and event data
// are dropped.
int _evT3(int, int, int event, void*, int, int) { return ConfIcalTick(kIcal, event); }

// Input and zero calibration on the calibration page: per channel one zero
// calibration, which the module carries out by itself while a progress bar
// counts to 100, and eight range points. A point switched on puts its
// channel into the point's range (on the panel and in the module) and shows
// the module's raw reading; switched off, it makes the module store the
// point.
//
// One point at a time: while a point or a zero calibration runs, every
// other switch is dimmed with the controls that start Modbus traffic.
#include "calvo.h"
#include "calvo2.h"
#include "calvo_registers.h"
#include "Modbus.h"
#include "ctrlset.h"
#include "log.h"
#include "userint.h"

namespace {
namespace R = calvo_reg;

// The code packs channel and point: 23 means channel 2, point 3. pointOn and _evT3 split it as
// code / 10 and code % 10.
struct PointSwitch {
    int code;      // 10 * channel + point
    int control;   // the switch on the calibration page
    int reading;   // where the raw reading is shown
    int focus;     // made active after the point is stored
};
// Each switch's focus is the next switch of its channel. After channel 1's point 8, focus goes to
// channel 2's zero switch; after channel 2's point 8, it goes to P2_MEASURE.
const PointSwitch kSwitches[16] = {
    {.code = 11, .control = P2_CAL11, .reading = P2_RAW11, .focus = P2_CAL12},
    {.code = 12, .control = P2_CAL12, .reading = P2_RAW12, .focus = P2_CAL13},
    {.code = 13, .control = P2_CAL13, .reading = P2_RAW13, .focus = P2_CAL14},
    {.code = 14, .control = P2_CAL14, .reading = P2_RAW14, .focus = P2_CAL15},
    {.code = 15, .control = P2_CAL15, .reading = P2_RAW15, .focus = P2_CAL16},
    {.code = 16, .control = P2_CAL16, .reading = P2_RAW16, .focus = P2_CAL17},
    {.code = 17, .control = P2_CAL17, .reading = P2_RAW17, .focus = P2_CAL18},
    {.code = 18, .control = P2_CAL18, .reading = P2_RAW18, .focus = P2_ZERO2},
    {.code = 21, .control = P2_CAL21, .reading = P2_RAW21, .focus = P2_CAL22},
    {.code = 22, .control = P2_CAL22, .reading = P2_RAW22, .focus = P2_CAL23},
    {.code = 23, .control = P2_CAL23, .reading = P2_RAW23, .focus = P2_CAL24},
    {.code = 24, .control = P2_CAL24, .reading = P2_RAW24, .focus = P2_CAL25},
    {.code = 25, .control = P2_CAL25, .reading = P2_RAW25, .focus = P2_CAL26},
    {.code = 26, .control = P2_CAL26, .reading = P2_RAW26, .focus = P2_CAL27},
    {.code = 27, .control = P2_CAL27, .reading = P2_RAW27, .focus = P2_CAL28},
    {.code = 28, .control = P2_CAL28, .reading = P2_RAW28, .focus = P2_MEASURE},
};
// The reading fields in the order they are reset.
const int kReadings[16] = {P2_RAW11, P2_RAW12, P2_RAW13, P2_RAW14, P2_RAW15, P2_RAW16, P2_RAW17, P2_RAW18,
                           P2_RAW21, P2_RAW22, P2_RAW23, P2_RAW24, P2_RAW25, P2_RAW26, P2_RAW27, P2_RAW28};

// Linear search. Any code not in the table, such as the 0 that CalvoResetRun leaves, gives
// nullptr.
const PointSwitch* switchOfCode(int code) {
    for (const PointSwitch& s : kSwitches)
        if (s.code == code) return &s;
    return nullptr;
}

// Up to three tries of one single-register write; 0 or the last code.
int write3(unsigned char function, unsigned short reg, short value) {
    return ConfTries(3, [&] { return _fn_Modbus_W(_vgID, function, reg, value, _pgLog); });
}

// Sets _gvCH before changing the type, so the named members reached from
// _fn_Affected_by_Type_only_x work on this channel. The panel type is set before the module is
// written.
int pointOn(const PointSwitch& s, int panel, int control) {
    int channel = s.code / 10;
    const CalvoPoint* p = CalvoPointOf(s.code % 10);
    LogPrintf(_pgLog, MARK_ACTION " user toggle on %s%scalibration \n\n", channel == 1 ? "CH1 " : "CH2 ",
              p->reference);
    _gvCH = channel;  // a point switch selects its channel
    CalvoSetType(channel, p->range);
    _fn_Affected_by_Type_only_x(channel);
    LogPrintf(_pgLog, "\tModbus write Type to MCU\n");
    // On a failed write the switch goes back to off and the Modbus controls stay as they were.
    if (write3(6, R::ChannelRegs(channel).type, static_cast<short>(p->range)) < 0) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Modbus write Type fail.\n\n");
        MessagePopup("", "Modbus write Type fail, try again");
        ConfSetVal(panel, control, 0);
        return -1;
    }
    // Dims every Modbus control, then undims this switch alone so it can be switched off. Enabling
    // P2_T_READ starts _evT3's readings.
    _fnModbus_Button_Toggle(0);
    ConfSetAttr(panel, control, ATTR_DIMMED, 0);
    SetCtrlAttribute(_vgP2, P2_T_READ, ATTR_ENABLED, 1);
    LogPrintf(_pgLog, "\tT3 on \n\n");
    return 0;
}

int pointOff(const PointSwitch& s, int panel, int control) {
    // The reading timer stops before the store command, so no reading is shown while the point is
    // stored. The readings turn back from blue to black.
    SetCtrlAttribute(_vgP2, P2_T_READ, ATTR_ENABLED, 0);
    LogPrintf(_pgLog, "\tT3 off \n\n");
    for (int r : kReadings) ConfSetAttr(_vgP2, r, ATTR_TEXT_COLOR, COLOR_BLACK);
    const CalvoPoint* p = CalvoPointOf(s.code % 10);
    LogPrintf(_pgLog, "\tModbus write Set_Calibration_Flag to MCU\n");
    // The point's store value is chosen by channel: store[0] for channel 1, store[1] for channel
    // 2. On failure the switch is set back on.
    if (write3(5, R::SetCalFg, p->store[s.code / 10 - 1]) < 0) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Modbus write SetCalFg fail\n\n");
        MessagePopup("", "Modbus write SetCalFg fail, try again");
        ConfSetVal(panel, control, 1);
        return -2;
    }
    _fnModbus_Button_Toggle(1);
    // Success undims the Modbus controls and moves focus to the next switch, so the points can be
    // worked through in order.
    SetActiveCtrl(_vgP2, s.focus);
    return 0;
}

int pointSwitch(int code, int panel, int control, int event) {
    // Only a commit counts. The code is stored in _vgICcode before the shared handler runs, since
    // both _fn_Input_x_Calibration and _evT3 look the switch up from it.
    if (event != EVENT_COMMIT) return 0;
    _vgICcode = code;
    _fn_Input_x_Calibration(panel, control);
    return 0;
}

// The zero calibration running now: 1 or 2, or 0 when none.
int zeroChannel() {
    // Channel 1's zero switch is checked first, so it wins if both are on.
    if (ConfGetInt(_vgP2, P2_ZERO1) == 1) return 1;
    return ConfGetInt(_vgP2, P2_ZERO2) == 1 ? 2 : 0;
}
}  // namespace

int CalvoActiveSwitch() {
    // The first point switch found on, in table order, wins. The zero switches are checked only
    // when no point switch is on.
    for (const PointSwitch& s : kSwitches)
        if (ConfGetInt(_vgP2, s.control) == 1) return s.control;
    int z = zeroChannel();
    return z == 1 ? P2_ZERO1 : z == 2 ? P2_ZERO2 : 0;
}

int _fn_Input_x_Calibration(int panel, int control) {
    const PointSwitch* s = switchOfCode(_vgICcode);
    if (!s) return 0;
    // The switch's state after the commit picks the step: on runs pointOn, off runs pointOff.
    return ConfGetInt(panel, control) == 1 ? pointOn(*s, panel, control) : pointOff(*s, panel, control);
}

int _evT3(int, int, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    short w[R::RAW_WORDS] = {};
    // Each tick reads the raw words as input registers. A failed read returns -1 and leaves the
    // last reading shown.
    if (_fn_Modbus_R(_vgID, 4, R::IR_RAW, R::RAW_WORDS, _pFg_CAi, w) < 0) return -1;
    const PointSwitch* s = switchOfCode(_vgICcode);
    if (!s) return 0;
    // Channel 1 codes show RAW_WORD_CH1 and channel 2 codes show RAW_WORD_CH2, in blue until the
    // point is stored.
    ConfSetVal(_vgP2, s->reading, static_cast<int>(w[s->code / 10 == 1 ? R::RAW_WORD_CH1 : R::RAW_WORD_CH2]));
    ConfSetAttr(_vgP2, s->reading, ATTR_TEXT_COLOR, COLOR_BLUE);
    return 0;
}

int _fn_0mV_cali_x(int channel) {
    int sw = channel == 1 ? P2_ZERO1 : P2_ZERO2;
    // Switching the zero switch off does nothing here. Only switching it on starts a calibration,
    // with the bar reset to 0 first.
    if (ConfGetInt(_vgP2, sw) == 0) return 0;
    ConfSetVal(_vgP2, channel == 1 ? P2_PROGRESS1 : P2_PROGRESS2, 0.0);
    LogPrintf(_pgLog, "\tModbus write SetCalFg to MCU\n");
    if (write3(5, R::SetCalFg, channel == 1 ? R::CMD_ZERO_CH1 : R::CMD_ZERO_CH2) < 0) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Modbus write SetCalFg fail.\n\n");
        MessagePopup("", "Modbus write fail, try again");
        ConfSetVal(_vgP2, sw, 0);
        return -1;
    }
    _fnModbus_Button_Toggle(0);
    // After a successful command the Modbus controls are dimmed and P2_T_ZERO starts; its ticks
    // run _evT4.
    SetCtrlAttribute(_vgP2, P2_T_ZERO, ATTR_ENABLED, 1);
    return 0;
}

int _evT4(int, int control, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    // The channel is taken from the zero switches: channel 1's switch on means 1, anything else
    // means 2.
    int channel = ConfGetInt(_vgP2, P2_ZERO1) == 1 ? 1 : 2;
    int bar = channel == 1 ? P2_PROGRESS1 : P2_PROGRESS2;
    int progress = static_cast<int>(ConfGetDouble(_vgP2, bar));
    // Each tick adds 1. Starting from 0, the bar reaches 100 on the 100th tick, and the 101st tick
    // ends the calibration.
    if (progress < 100) {
        ConfSetVal(_vgP2, bar, static_cast<double>(progress + 1));
        return 0;
    }
    // The timer that ticked is disabled, the zero switch is turned off, the Modbus controls are
    // undimmed and focus moves to the channel's first point.
    SetCtrlAttribute(_vgP2, control, ATTR_ENABLED, 0);
    ConfSetVal(_vgP2, channel == 1 ? P2_ZERO1 : P2_ZERO2, 0);
    _fnModbus_Button_Toggle(1);
    SetActiveCtrl(_vgP2, channel == 1 ? P2_CAL11 : P2_CAL21);
    return 0;
}

int _evTG11(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    LogPrintf(_pgLog, MARK_ACTION " user click toggle button CH1 0mV cali' \n");
    _fn_0mV_cali_x(1);
    return 0;
}
int _evTG21(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    LogPrintf(_pgLog, MARK_ACTION " user click toggle button CH2 0mV cali' \n");
    _fn_0mV_cali_x(2);
    return 0;
}

// The point switches: each names its code.
int _evTG12(int p, int c, int e, void*, int, int) { return pointSwitch(11, p, c, e); }
int _evTG13(int p, int c, int e, void*, int, int) { return pointSwitch(12, p, c, e); }
int _evTG14(int p, int c, int e, void*, int, int) { return pointSwitch(13, p, c, e); }
int _evTG15(int p, int c, int e, void*, int, int) { return pointSwitch(14, p, c, e); }
int _evTG16(int p, int c, int e, void*, int, int) { return pointSwitch(15, p, c, e); }
int _evTG17(int p, int c, int e, void*, int, int) { return pointSwitch(16, p, c, e); }
int _evTG18(int p, int c, int e, void*, int, int) { return pointSwitch(17, p, c, e); }
int _evTG19(int p, int c, int e, void*, int, int) { return pointSwitch(18, p, c, e); }
// Switch names run one above the point: _evTG22 carries code 21, just as _evTG12 carries 11.
int _evTG22(int p, int c, int e, void*, int, int) { return pointSwitch(21, p, c, e); }
int _evTG23(int p, int c, int e, void*, int, int) { return pointSwitch(22, p, c, e); }
int _evTG24(int p, int c, int e, void*, int, int) { return pointSwitch(23, p, c, e); }
int _evTG25(int p, int c, int e, void*, int, int) { return pointSwitch(24, p, c, e); }
int _evTG26(int p, int c, int e, void*, int, int) { return pointSwitch(25, p, c, e); }
int _evTG27(int p, int c, int e, void*, int, int) { return pointSwitch(26, p, c, e); }
int _evTG28(int p, int c, int e, void*, int, int) { return pointSwitch(27, p, c, e); }
int _evTG29(int p, int c, int e, void*, int, int) { return pointSwitch(28, p, c, e); }

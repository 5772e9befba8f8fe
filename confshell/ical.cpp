/*
 * Runs the one-point-at-a-time input calibration from a program's IcalLiterals table.
 * ConfIcalToggleCommit comes first: it refuses a second point, stores the toggle's code in
 * _vgICcode and, for a group's first point, writes type and unit through ConfIcalWriteTypeUnit. It
 * then hands on to ConfIcalPointOnOff, which writes set point and mode when switching on, or the
 * store code when switching off. Both read _vgICcode, so they rely on the commit having set it.
 * g_active marks the point that is on; ConfIcalDimToggles and the timer's ConfIcalTick work from
 * it and from _vgICcode.
 */
#include "ical.h"

#include "Modbus.h"
#include "confshell.h"
#include "ctrlset.h"
#include "log.h"
#include "userint.h"

// Left at the last committed code after a point ends, so ConfIcalTick still finds that toggle's
// displays until another commit.
int _vgICcode = 0;

namespace {
// Set only once every write of a turn-on has succeeded. Cleared when the store succeeds, and when
// it fails unless storeFailureKeepsPoint is set.
int g_active = 0;  // the point that is on; 0: none

int page(const IcalLiterals& l) { return l.page ? *l.page : 0; }
// Code 23 gives point 3 and channel 2. Any tens digit other than 2 counts as channel 1, so 13 and
// 33 both give channel 1.
int pointNumber(int code) { return code % 10; }
int channelOf(int code) { return code / 10 == 2 ? 2 : 1; }
// Point number 0 (codes 10, 20) has no entry and yields nullptr, which makes the callers return 0.
const IcalPoint* pointOf(const IcalLiterals& l, int code) {
    int p = pointNumber(code);
    return p >= 1 && p <= 9 ? &l.points[p - 1] : nullptr;
}

void setTimer(const IcalLiterals& l, int on) {
    if (l.timer) SetCtrlAttribute(page(l), l.timer, ATTR_ENABLED, on);
}
void colourReadings(const IcalLiterals& l, const IcalToggle& t, int colour) {
    for (const IcalReading& r : t.readings)
        if (r.control) SetCtrlAttribute(page(l), r.control, ATTR_TEXT_COLOR, colour);
    if (t.alsoBlue) SetCtrlAttribute(page(l), t.alsoBlue, ATTR_TEXT_COLOR, colour);
}
void logTurnOn(const IcalPoint& p, int channel) {
    LogPrintf(_pgLog, MARK_ACTION " user turn on %s\n\n", p.name[channel - 1] ? p.name[channel - 1] : "");
}
// A point that is on, as the program's dimming leaves it.
void becomeActive(const IcalLiterals& l, int code) {
    g_active = code;
    ConfIcalDimToggles(l, 1);
}
}  // namespace

int ConfIcalActive() { return g_active; }
void ConfIcalReset() {
    g_active = 0;
    _vgICcode = 0;
}

const IcalToggle* ConfIcalToggleOfCode(const IcalLiterals& l, int code) {
    for (int i = 0; i < l.toggleCount; i++)
        if (l.toggles[i].code == code) return &l.toggles[i];
    return nullptr;
}
const IcalToggle* ConfIcalToggleOfControl(const IcalLiterals& l, int control) {
    for (int i = 0; i < l.toggleCount; i++)
        if (l.toggles[i].toggle == control) return &l.toggles[i];
    return nullptr;
}

void ConfIcalDimToggles(const IcalLiterals& l, int flag) {
    for (int i = 0; i < l.toggleCount; i++) {
        // The toggle of the point that is on stays usable whatever dims the
        // others: the point can always be stored or stopped, and its reading
        // timer never runs on out of reach.
        const bool own = g_active != 0 && l.toggles[i].code == g_active;
        // With a point on, flag 1 dims every other toggle and flag 0 dims them too; the own toggle
        // is 0 in both cases. With no point on, flag 1 gives 0 for all and flag 0 gives 1 for all.
        const int dim = own ? 0 : flag == 1 ? (g_active != 0) : 1;
        ConfSetAttr(page(l), l.toggles[i].toggle, ATTR_DIMMED, dim);
    }
}

int ConfIcalWriteTypeUnit(const IcalLiterals& l, int panel, int control) {
    const IcalPoint* p = pointOf(l, _vgICcode);
    // Non-first points (type -1) write nothing and succeed.
    if (!p || p->type < 0) return 0;
    const int ch = channelOf(_vgICcode);
    LogPrintf(_pgLog, l.typeLog[ch - 1] ? l.typeLog[ch - 1] : "", p->type);
    int r = ConfTries(3, [&] {
        return _fn_Modbus_W(_vgID, p->typeFunction, l.typeRegister[ch - 1],
                            static_cast<short>(p->type), _pgLog);
    });
    if (r < 0) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION "%s",
                  l.typeFailLog ? l.typeFailLog : " Modbus write type NG \n\n ");
        MessagePopup("", "Modbus write type NG, try again");
        // Puts the toggle back off; g_active is not touched, since the point never became active.
        SetCtrlVal(panel, control, 0);
        return -1;
    }
    // An unit function of 0 skips the unit write for that channel, and showTypeUnit is then told
    // no unit was written.
    const unsigned char unitFunction = p->unitFunction[ch - 1];
    if (unitFunction) {
        LogPrintf(_pgLog, l.unitLog[ch - 1] ? l.unitLog[ch - 1] : "", 0);
        r = ConfTries(3, [&] {
            return _fn_Modbus_W(_vgID, unitFunction, l.unitRegister[ch - 1], 0, _pgLog);
        });
        if (r < 0) {
            LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION "%s",
                      l.unitFailLog ? l.unitFailLog : " Modbus write unit NG ");
            MessagePopup("", "Modbus write unit NG, try again");
            SetCtrlVal(panel, control, 0);
            return -2;
        }
    }
    if (l.showTypeUnit) l.showTypeUnit(ch, p->type, unitFunction != 0);
    return 0;
}

int ConfIcalPointOnOff(const IcalLiterals& l, int panel, int control) {
    const IcalPoint* p = pointOf(l, _vgICcode);
    const IcalToggle* t = ConfIcalToggleOfCode(l, _vgICcode);
    if (!p || !t) return 0;
    const int ch = channelOf(_vgICcode);
    int on = 0;
    GetCtrlVal(panel, control, &on);
    if (on) {
        const bool noSetPoint = p->setPoint == ICAL_NO_SET_POINT;
        // With tc0mVKeepsModbus, a T/C 0 mV switch-on was completed by the commit, which made it
        // active without dimming the Modbus buttons.
        if (noSetPoint && l.tc0mVKeepsModbus) return 0;  // the toggle's commit did it
        // First points were already logged by the commit before their type write.
        if (p->type < 0) logTurnOn(*p, ch);
        if (!noSetPoint) {
            const int sp = l.setPointOf ? l.setPointOf(_vgICcode, p->setPoint) : p->setPoint;
            LogPrintf(_pgLog, l.setPointLog ? l.setPointLog : "", sp);
            int r = ConfTries(3, [&] {
                return _fn_Modbus_W(_vgID, p->setPointFunction, l.setPointRegister,
                                    static_cast<short>(sp), _pgLog);
            });
            if (r < 0) {
                LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Modbus write SP fail.\n\n");
                MessagePopup("", "Modbus write SP fail, try again");
                SetCtrlVal(panel, control, 0);
                // Re-enables the traffic controls, because the point is not yet active.
                if (l.modbusButtons) l.modbusButtons(1);
                return -1;
            }
        }
        if (p->mode) {
            LogPrintf(_pgLog, l.modeLog ? l.modeLog : "", p->mode);
            int r = ConfTries(3, [&] {
                return _fn_Modbus_W(_vgID, p->modeFunction, l.commandRegister, p->mode, _pgLog);
            });
            if (r < 0) {
                LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Modbus write SetCalFg fail\n\n");
                MessagePopup("", "Modbus write SetCalFg fail, try again");
                SetCtrlVal(panel, control, 0);
                if (l.modbusButtons) l.modbusButtons(1);
                return -2;
            }
        }
        // Only after the set point and mode succeed: the point becomes active, traffic controls
        // are dimmed and every other toggle is locked.
        g_active = _vgICcode;
        if (l.modbusButtons) l.modbusButtons(0);
        ConfIcalDimToggles(l, 1);  // this toggle alone stays usable
        // With colourOnReading the tick turns the readings blue instead.
        if (!l.colourOnReading) colourReadings(l, *t, COLOR_BLUE);
        setTimer(l, 1);
        LogPrintf(_pgLog, "\tT3 on \n\n");
        return 0;
    }
    // The timer stops before the displays are reset to black, so no tick recolours them.
    setTimer(l, 0);
    LogPrintf(_pgLog, "\tT3 off \n\n");
    for (int i = 0; i < l.resetCount; i++)
        ConfSetAttr(page(l), l.resetList[i], ATTR_TEXT_COLOR, COLOR_BLACK);
    const short k = p->store[ch - 1];
    LogPrintf(_pgLog, l.storeLog ? l.storeLog : "", k);
    int r = ConfTries(3, [&] {
        return _fn_Modbus_W(_vgID, p->storeFunction, l.commandRegister, k, _pgLog);
    });
    if (r < 0) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Modbus write SetCalFg fail\n\n");
        MessagePopup("", "Modbus write SetCalFg fail, try again");
        // The point stays active and the Modbus buttons stay dimmed; switching off again retries
        // the store.
        if (l.storeFailureKeepsPoint) {
            // Still on: switching it off again repeats the store.
            SetCtrlVal(panel, control, 1);
            return -2;
        }
        g_active = 0;
        SetCtrlVal(panel, control, 0);
        if (l.modbusButtons) l.modbusButtons(1);
        return -2;
    }
    g_active = 0;
    if (l.modbusButtons) l.modbusButtons(1);
    return 0;
}

int ConfIcalToggleCommit(const IcalLiterals& l, int panel, int control) {
    const IcalToggle* t = ConfIcalToggleOfControl(l, control);
    if (!t) return 0;
    // Refused only when another point is on; the active point's own toggle passes, so it can be
    // switched off.
    if (g_active != 0 && g_active != t->code) {
        // Another point is on: its set point stays what the module works with.
        SetCtrlVal(panel, control, 0);
        return -3;
    }
    _vgICcode = t->code;
    const IcalPoint* p = pointOf(l, t->code);
    if (!p) return 0;
    const int ch = channelOf(t->code);
    int on = 0;
    GetCtrlVal(panel, control, &on);
    // "first" marks a group's first point, the one whose type is written.
    const bool first = p->type >= 0;
    const bool noSetPoint = p->setPoint == ICAL_NO_SET_POINT;

    if (first && on) {
        logTurnOn(*p, ch);
        if (ConfIcalWriteTypeUnit(l, panel, control) < 0) return -1;
        if (noSetPoint && l.tc0mVKeepsModbus) {
            colourReadings(l, *t, COLOR_BLUE);
            becomeActive(l, t->code);
            setTimer(l, 1);
            LogPrintf(_pgLog, "\tT3 on \n\n");
            return 0;
        }
    }
    int r = ConfIcalPointOnOff(l, panel, control);
    // A group's first point moves the focus when it was switched off; the
    // other points when they are off afterwards.
    if (!first) GetCtrlVal(panel, control, &on);
    if (!on) SetActiveCtrl(panel, t->focus);
    return r < 0 ? r : 0;
}

int ConfIcalTick(const IcalLiterals& l, int event) {
    if (event != EVENT_TIMER_TICK) return 0;
    short words[16] = {};
    // The count is clamped to 1..16 to fit the buffer: rawWords 5 reads 5, 0 reads 1 and 20 reads
    // 16.
    short n = l.rawWords < 1 ? 1 : l.rawWords > 16 ? 16 : l.rawWords;
    FILE* stream = l.rawStream ? *l.rawStream : nullptr;
    if (_fn_Modbus_R(_vgID, 4, l.rawRegister, n, stream, words) < 0) return -1;
    const IcalToggle* t = ConfIcalToggleOfCode(l, _vgICcode);
    if (!t) return 0;
    // A reading whose word index is -1, or not below n, shows 0.
    for (const IcalReading& r : t->readings)
        if (r.control)
            SetCtrlVal(page(l), r.control, r.word >= 0 && r.word < n ? words[r.word] : 0);
    if (l.colourOnReading) colourReadings(l, *t, COLOR_BLUE);
    return 0;
}

// The sensor-group input calibration of the configuration programs (Brenta,
// Dorvik, Felsk_M). A channel's input is calibrated at nine points in four
// sensor groups: RTD LO, RTD HI; T/C 0 mV, T/C LO, T/C HI; V LO, V HI; I LO,
// I HI. The technician switches a point's toggle on: the first point of a
// group writes the group's input type (and unit 0) so that the module
// measures with that sensor kind, every point but T/C 0 mV writes its set
// point, and a timer shows the module's raw calibration words while the point
// is on. Switching the toggle off writes the point's store code to SetCalFg.
//
// One point at a time: while a point is on, every other point's toggle is
// dimmed, and a commit of another toggle is refused, so a second point can
// never overwrite the first one's set point.
//
// Written once; each program gives its points, toggles, readings, registers
// and texts in an IcalLiterals.
#pragma once
#include <climits>

#include "confshell.h"  // CtrlRef

// The point being calibrated: 10 * channel + point number (11..19, 21..29).
extern int _vgICcode;

constexpr int ICAL_NO_SET_POINT = INT_MIN;

// One point number p = 1..9 (the set point and the type depend on p alone).
struct IcalPoint {
    const char* name[2];            // log name per channel: "CH1 RTD LO", "CH2 RTD LO"
    int type;                       // first point of a group: input type written; -1 otherwise
    unsigned char typeFunction;     // function of the type write
    unsigned char unitFunction[2];  // per channel: function of the unit write (0: no unit write)
    int setPoint;                   // ICAL_NO_SET_POINT: none (T/C 0 mV)
    unsigned char setPointFunction;
    short store[2];                 // store code per channel
    unsigned char storeFunction;
    short mode;                     // group mode word to SetCalFg after the set point; 0: none
    unsigned char modeFunction;
};

// One reading display: a control of the calibration page and the raw word it
// shows (word index into the words read; -1 shows 0).
struct IcalReading {
    int control;  // 0: none
    int word;
};

// One toggle: code 10 * channel + p.
struct IcalToggle {
    int code;
    int toggle;              // its control on the calibration page
    int focus;               // made active when the toggle is switched off
    IcalReading readings[2];
    // A display turned blue with the readings that this point does not fill
    // (0: none).
    int alsoBlue = 0;
};

struct IcalLiterals {
    int* page;                        // the calibration page (&_vgP2)
    const IcalPoint* points;          // points[p - 1], p = 1..9
    const IcalToggle* toggles;
    int toggleCount;
    const int* resetList;             // every reading display, in reset order
    int resetCount;
    int timer;                        // the reading timer on the calibration page
    unsigned short typeRegister[2];   // per channel
    unsigned short unitRegister[2];
    unsigned short setPointRegister;  // SP
    unsigned short commandRegister;   // SetCalFg
    unsigned short rawRegister;       // first raw word (0x1003)
    short rawWords;                   // words read per tick (5)
    FILE** rawStream;                 // traffic of the readings (&_pFg_CAi); nullptr: none
    const char* typeLog[2];           // per channel; may hold one %d (the type)
    const char* unitLog[2];           // per channel; may hold one %d (the unit, 0)
    const char* setPointLog;          // may hold one %d (the set point)
    const char* modeLog;              // before the mode word; may hold one %d
    const char* storeLog;             // may hold one %d (the store code)
    // T/C 0 mV writes only type and unit and leaves the Read, Write,
    // measuring and output-calibration controls usable (Brenta, Felsk_M).
    bool tc0mVKeepsModbus;
    // A failed store turns the toggle back on and keeps the point open for
    // another try (Dorvik); otherwise the point ends unstored, toggle off.
    bool storeFailureKeepsPoint;
    // The set point of a code when it differs from the table (a model
    // variant's range); nullptr: the table's.
    int (*setPointOf)(int code, int tableSetPoint);
    void (*modbusButtons)(int flag);  // 1 enables, 0 dims the controls that start traffic
    // The input type and unit written for a group's first point, shown on the
    // configuration page with everything that depends on them.
    void (*showTypeUnit)(int channel, int type, bool unitWritten);
    // The readings turn blue at each reading rather than when the point goes on.
    bool colourOnReading = false;
    // Log lines of a failed type or unit write (after the three marks);
    // nullptr: " Modbus write type NG \n\n " and " Modbus write unit NG ".
    const char* typeFailLog = nullptr;
    const char* unitFailLog = nullptr;
};

// The toggle entry of a code, or of a toggle control; nullptr when none.
const IcalToggle* ConfIcalToggleOfCode(const IcalLiterals& l, int code);
const IcalToggle* ConfIcalToggleOfControl(const IcalLiterals& l, int control);
// The code of the point that is on now; 0 when none.
int ConfIcalActive();

// A toggle's commit (after the program's focus handling): the point on or
// off by the toggle's value. 0; -1 a type, unit or set-point write failed;
// -2 the store failed; -3 refused because another point is on.
int ConfIcalToggleCommit(const IcalLiterals& l, int panel, int control);
// Type and unit of the group of _vgICcode. 0, -1 (type) or -2 (unit).
int ConfIcalWriteTypeUnit(const IcalLiterals& l, int panel, int control);
// The point on or off by the toggle's value. 0, -1 (set point), -2 (store).
int ConfIcalPointOnOff(const IcalLiterals& l, int panel, int control);
// A tick of the reading timer: the raw words into the point's displays.
// 0, or -1 when the read failed (nothing shown).
int ConfIcalTick(const IcalLiterals& l, int event);
// The toggles' dimming, called with the program's Modbus-control dimming:
// dim (flag 0) dims all; enable (flag 1) enables all, except that while a
// point is on only its own toggle is usable. The toggle of a point that is
// on is never dimmed, so the point can always be ended.
void ConfIcalDimToggles(const IcalLiterals& l, int flag);
// Back to no point (a new run; tests).
void ConfIcalReset();

// A point's toggle callback (_evTG11 ...): the focus key first, then on commit
// ConfIcalToggleCommit with the program's table; -1 when the commit failed.
#define CONF_ICAL_TOGGLE(name, literals)                                      \
    int name(int panel, int control, int event, void*, int eventData1, int) { \
        _fn_Tab_Next_Ctrl(event, eventData1, panel, control);                 \
        if (event != EVENT_COMMIT) return 0;                                  \
        return ConfIcalToggleCommit(literals, panel, control) < 0 ? -1 : 0;   \
    }

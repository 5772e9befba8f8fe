// The output-calibration trim every configuration program carries. Each
// current output is trimmed at its 0/4 mA and 20 mA points: choosing a point
// writes the point's command to the module's command register SetCalFg, and
// while the point is selected a timer writes the point's count to its count
// register on every tick; the technician types the count or steps it by 16
// with two keys (0x800 down, 0x900 up) within 0..32767 until the meter on the
// output reads the wanted current. "Normal" returns the output to normal
// operation and stops the timer.
//
// A point becomes current (_vgOCcode, the radio buttons, the count the timer
// writes) only once the module took its command: after a failed command the
// timer keeps writing to the point the module is at.
//
// Written once; each program gives its points, controls, registers and texts
// in an OcalLiterals.
#pragma once
#include "confshell.h"  // CtrlRef

// The selection the module is at: a program's own code (Brenta 100 * page +
// 10 * output + point); its last two digits select the point. 0 at start.
extern int _vgOCcode;
// The count the timer writes, always within 0..32767.
extern int _vgOCcount;

constexpr int OCAL_COUNT_MAX = 32767;
constexpr int OCAL_STEP = 16;

struct OcalPoint {
    int selection;          // last two digits of the code: 11, 12, 13, 21 ... (Felsk_M 1, 2, 3)
    int output;             // 1 or 2
    int radio[2];           // radio button on the first / second page (0: none)
    int count[2];           // count field on the first / second page (0: none; Normal has none)
    short command;          // SetCalFg code: 27, 28, 31, 29, 30, 32
    unsigned char function; // 5 for a point, 6 for Normal
    int countRegister;      // holding register of the count; -1 for Normal
    const char* clickLog;   // user-action line of the click
};

struct OcalLiterals {
    int* pages[2];                   // &_vgP1, &_vgP2 (nullptr: no second page)
    int codeBase[2];                 // added to the selection per page (Brenta 100, 300)
    const OcalPoint* points;
    int pointCount;
    CtrlRef timer;                   // the trim timer
    unsigned short commandRegister;  // SetCalFg: 21, or 9 in the older family
    const char* commandLog;          // "\tModbus write SetCalFg to MCU\n"
    bool streamPerClick;             // CALIBRATION_o.txt reopened ("a") at each click, closed at Normal
    void (*modbusButtons)(int flag); // 1 enables, 0 dims the controls that start traffic
};

// The point a selection (code % 100) names; nullptr when none.
const OcalPoint* ConfOcalPoint(const OcalLiterals& l, int code);
// The code of the radio button (panel, control); 0 when it is none of them.
int ConfOcalCodeOfRadio(const OcalLiterals& l, int panel, int control);
// One calibration step to the point of `code` for the radio button that
// fired. 0, or -1 when the command write failed three times (popup; the
// button that fired unticked; the selection, the radio buttons and the timer
// stay as they were).
int ConfOcalStep(const OcalLiterals& l, int code, int panel, int control);
// The commit of a radio button: the step, then the active control (the
// point's count field of the page that fired, or the button itself).
int ConfOcalRadioCommit(const OcalLiterals& l, int panel, int control);
// A timer tick: the count to the current point's count register (function 5,
// one try, traffic to CALIBRATION_o.txt); nothing for Normal or no selection.
int ConfOcalTick(const OcalLiterals& l, int event);
// The hot keys of a count field: 0x900 up and 0x800 down by 16, within 0..32767.
void ConfOcalHotKey(const OcalLiterals& l, int panel, int control, int keyCode);
// The commit of a typed count: read as an int, clamped to 0..32767 (and
// written back when it changed), the field coloured, the pages synchronised.
int ConfOcalLimit(const OcalLiterals& l, int panel, int control);
// _vgOCcount into the count fields of the current point on both pages.
void ConfOcalSync(const OcalLiterals& l);
// The radio buttons of an output on both pages set to 0.
void ConfOcalClearRadios(const OcalLiterals& l, int output);
// A count clamped to 0..32767.
int ConfOcalClamp(long long count);
// Back to no selection (a new run; tests).
void ConfOcalReset();

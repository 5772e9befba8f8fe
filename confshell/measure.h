// The measuring poll every configuration program carries: the measuring
// button puts the module into measuring mode (command 40 in its command
// register SetCalFg), a panel timer then reads the measured values from input
// register 0x1000 on with function 4 on every tick, and the traffic of each
// tick goes to Measure.txt. Written once; each program gives its controls,
// register numbers, texts and display routines in a MeasureLiterals.
#pragma once
#include <cstdio>

#include "confshell.h"  // CtrlRef

extern FILE* _pFg_PV;  // Measure.txt while measuring runs; absent otherwise

struct MeasureLiterals {
    CtrlRef buttons[2];              // the measuring button (switch) of each page
    CtrlRef timer;                   // the measuring timer
    unsigned short commandRegister;  // SetCalFg: 21, or 9 in the older family
    short commandCode;               // 40
    short words;                     // measured values read per tick (from 0x1000)
    const char* startLog[2];         // user-action lines at the start
    const char* commandLog;          // before the command write; may hold one %d (the code)
    int statusOnGoodTick;            // status state after a good tick, -1: left as it is
    int statusAtStart;               // status state before the command, -1: none
    bool dimBeforeCommand;           // dim the Modbus controls before the command write
    const char* recordFolder;        // its "tmp.txt" is removed at the stop; nullptr: none
    void (*modbusButtons)(int flag); // 1 enables, 0 dims the controls that start traffic
    void (*prepareDisplay)();        // decimals and divisors of the display (at the start)
    void (*showWords)(const short* words);  // one good tick's values
    void (*colourEnd)();             // the value colours back to rest (at the stop)
    int statusAfterCommand = -1;     // status state once the module took the command, -1: none
};

// Reads the button that fired and starts (1) or stops (0) measuring.
// 0, or -1 when the command write failed three times.
int ConfMeasureReadPV(const MeasureLiterals& m, int panel, int control);
// One tick: the read and the display. 0, or -1 when the read failed ("Read
// Fail" shown). Events other than the timer tick return 0.
int ConfMeasureTick(const MeasureLiterals& m, int event);
// True while measuring runs (both buttons on, timer enabled).
bool ConfMeasuring();
// Stops a running measuring as the button would (used at exit).
void ConfMeasureStop(const MeasureLiterals& m);

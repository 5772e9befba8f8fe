// Panel pieces every configuration program carries, each driven by a table
// of the program's controls:
//  - the marking of a register value that a ring, list or switch cannot show,
//    which keeps that field out of the next write until the user sets it;
//  - the pruning of list items that older firmware does not offer, once a run;
//  - the dimming of the controls that start Modbus traffic, with the
//    input-calibration toggles;
//  - the mark beside the selected item of a selector (output direction,
//    fault signal on sensor break).
#pragma once
#include "confshell.h"  // CtrlRef

struct IcalLiterals;

// ---- values a control cannot show ----------------------------------------------------
// Shows a register value in a ring or list (one of its item values) or in a
// switch (0 or 1). A value it cannot show leaves the control as it is,
// marks it red and keeps it "unshown". Returns true when shown.
bool ConfShowChoice(int panel, int control, int value, bool isSwitch);
// Whether the control holds no module value since the last read (the write
// leaves it out).
bool ConfFieldUnshown(int panel, int control);
// The user set the control: its mark goes.
void ConfFieldChosen(int panel, int control);

// ---- list items by firmware -------------------------------------------------------------
// Below firmware `belowFirmware`, `count` items from `index` on are removed
// from the list, once per run; heightAfter (when not 0) becomes the
// control's height at that removal.
struct PruneRule {
    int* page;
    int control;
    int belowFirmware;
    int index;
    int count;
    int heightAfter;
};
// Applies every rule that the firmware calls for and that has not run yet.
void ConfPruneByFirmware(const PruneRule* rules, int count, int firmware);

// A new run: nothing marked, no item removed yet (start-up, tests).
void ConfPanelReset();

// ---- controls that start Modbus traffic -------------------------------------------------
struct ModbusControls {
    const CtrlRef* controls;  // dimmed and undimmed together
    int count;
    const IcalLiterals* ical; // its toggles go with them (nullptr: none)
};
// flag 1 undims, any other value dims them. The input-calibration toggles
// follow (ConfIcalDimToggles): the toggle of a point that is on stays usable.
void ConfModbusButtonToggle(const ModbusControls& l, int flag);

// ---- selection marks ---------------------------------------------------------------------
struct ChoiceMarks {
    int* page;
    int selector;      // the ring or switch
    const int* marks;  // the mark of each value 0, 1, ...
    int count;
};
// Every mark blue and hidden, the selector to the front, then the mark of
// `value` shown and in front; a value without a mark shows none.
void ConfHighlightChoice(const ChoiceMarks& m, int value);

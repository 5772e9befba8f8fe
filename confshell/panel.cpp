/*
 * Tracks, per run, which choice controls hold no module value and which firmware prune rules have
 * already run, and drives the Modbus-control dimming and the selection marks. ConfShowChoice adds
 * a control to the unshown set when it cannot display a register value. ConfFieldChosen removes it
 * again, and ConfFieldUnshown lets the report leave such a field empty. ConfPanelReset clears both
 * sets, so marks and prunes start over.
 */
#include "panel.h"

#include <set>
#include <utility>

#include "ctrlset.h"
#include "ical.h"
#include "userint.h"

namespace {
// Membership here is what ConfFieldUnshown answers; only ConfShowChoice adds and only
// ConfFieldChosen or ConfPanelReset removes.
std::set<std::pair<int, int>> g_unshown;  // (panel, control) holding no module value
// Keyed by control and index only, not by panel.
std::set<std::pair<int, int>> g_pruned;   // (control, index) of rules that ran
}  // namespace

bool ConfShowChoice(int panel, int control, int value, bool isSwitch) {
    bool ok;
    if (isSwitch) {
        ok = value == 0 || value == 1;
    } else {
        int index = -1;
        // Both the lookup's result and the found index must be non-negative; a value that matches
        // no item fails either way.
        ok = GetIndexFromValue(panel, control, &index, value) >= 0 && index >= 0;
    }
    if (ok) {
        ConfSetVal(panel, control, value);
        // Clears any red mark left by an earlier failed read of the same control.
        ConfFieldChosen(panel, control);
    } else {
        // The control keeps whatever it showed before; only its background turns red.
        g_unshown.insert({panel, control});
        ConfSetAttr(panel, control, ATTR_TEXT_BGCOLOR, COLOR_RED);
    }
    return ok;
}

bool ConfFieldUnshown(int panel, int control) { return g_unshown.count({panel, control}) != 0; }

void ConfFieldChosen(int panel, int control) {
    // erase returns how many were removed, so the background goes back to white only for a control
    // that was marked.
    if (g_unshown.erase({panel, control})) ConfSetAttr(panel, control, ATTR_TEXT_BGCOLOR, COLOR_WHITE);
}

void ConfPruneByFirmware(const PruneRule* rules, int count, int firmware) {
    for (int i = 0; i < count; i++) {
        const PruneRule& r = rules[i];
        // insert's second is false for a pair already recorded, so each rule runs at most once
        // until ConfPanelReset.
        if (firmware >= r.belowFirmware || !g_pruned.insert({r.control, r.index}).second) continue;
        const int panel = r.page ? *r.page : 0;
        int n = 0;
        GetNumListItems(panel, r.control, &n);
        // The count is clamped to the items left: with 5 items, index 3 and count 4, two items go;
        // an index at or past the end deletes nothing.
        if (r.index < n) DeleteListItem(panel, r.control, r.index, r.count < n - r.index ? r.count : n - r.index);
        if (r.heightAfter) ConfSetAttr(panel, r.control, ATTR_HEIGHT, r.heightAfter);
    }
}

void ConfPanelReset() {
    g_unshown.clear();
    g_pruned.clear();
}

void ConfModbusButtonToggle(const ModbusControls& l, int flag) {
    // Only flag 1 undims; 0, 2 or -1 all dim.
    const int dim = flag == 1 ? 0 : 1;
    for (int i = 0; i < l.count; i++)
        if (l.controls[i].panel) ConfSetAttr(*l.controls[i].panel, l.controls[i].control, ATTR_DIMMED, dim);
    if (l.ical) ConfIcalDimToggles(*l.ical, flag == 1 ? 1 : 0);
}

void ConfHighlightChoice(const ChoiceMarks& m, int value) {
    const int panel = m.page ? *m.page : 0;
    for (int i = 0; i < m.count; i++) {
        ConfSetAttr(panel, m.marks[i], ATTR_TEXT_COLOR, COLOR_BLUE);
        ConfSetAttr(panel, m.marks[i], ATTR_VISIBLE, 0);
    }
    ConfSetAttr(panel, m.selector, ATTR_ZPLANE_POSITION, 0);
    // A value outside 0..count-1 leaves every mark hidden.
    if (value >= 0 && value < m.count) {
        ConfSetAttr(panel, m.marks[value], ATTR_VISIBLE, 1);
        ConfSetAttr(panel, m.marks[value], ATTR_ZPLANE_POSITION, 0);
    }
}

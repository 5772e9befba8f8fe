// The type rings of the two channels with their short-cut keys, what a type
// change refreshes on the panel, the range check of a single control, and
// the callback of the ID field.
#include "calvo.h"
#include "calvo2.h"
#include "ctrlset.h"
#include "panel.h"
#include "userint.h"

namespace {
// One set of controls per channel. indicators holds one control for each range code, and a type
// code indexes it directly, so its length must equal CALVO_RANGES.
struct TypeControls {
    int ring;
    int caption;
    int indicators[CALVO_RANGES];
};
const TypeControls kTypes[2] = {
    {.ring = P1_TYPE1,
     .caption = P1_CAPTION1,
     .indicators = {P1_IND1_0, P1_IND1_1, P1_IND1_2, P1_IND1_3, P1_IND1_4, P1_IND1_5, P1_IND1_6, P1_IND1_7, P1_IND1_8,
                    P1_IND1_9, P1_IND1_10, P1_IND1_11, P1_IND1_12, P1_IND1_13, P1_IND1_14, P1_IND1_15, P1_IND1_16,
                    P1_IND1_17}},
    {.ring = P1_TYPE2,
     .caption = P1_CAPTION2,
     .indicators = {P1_IND2_0, P1_IND2_1, P1_IND2_2, P1_IND2_3, P1_IND2_4, P1_IND2_5, P1_IND2_6, P1_IND2_7, P1_IND2_8,
                    P1_IND2_9, P1_IND2_10, P1_IND2_11, P1_IND2_12, P1_IND2_13, P1_IND2_14, P1_IND2_15, P1_IND2_16,
                    P1_IND2_17}},
};
// Channel 1 maps to index 0, and any other value maps to channel 2's controls. This is the same
// rule that ChannelRegs uses for the registers.
const TypeControls& controlsOf(int channel) { return kTypes[channel == 1 ? 0 : 1]; }

int typeCallback(int channel, int panel, int control, int event, int key) {
    _gvCH = channel;  // the type callbacks select their channel on every event
    if (event == EVENT_COMMIT) {
        // The field is marked as chosen before the refresh, so the refresh runs on a field that
        // already counts as set by the user.
        ConfFieldChosen(panel, control);
        _fn_Affected_by_Type_only_x(channel);
    } else if (event == EVENT_KEYPRESS) {
        // Any key is handled, not only short-cut keys. A key outside the set returns the ring's
        // current value, so CalvoSetType rewrites the type that is already there. Only a short-cut
        // key marks the field as chosen.
        int code = _fn_Type_Short_Cut_Key_x(channel, key);
        if (CalvoShortCutKey(key)) ConfFieldChosen(panel, control);
        CalvoSetType(channel, code);
        _fn_Affected_by_Type_only_x(channel);
    }
    _fn_Help(event, "221_type.htm");
    return 0;
}
}  // namespace

// The eighteen keys 0-9 and A-H (or a-h) cover the codes 0..17, the same range as the indicator
// table.
bool CalvoShortCutKey(int key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'H') || (key >= 'a' && key <= 'h');
}

unsigned char _fn_Type_Short_Cut_Key_x(int channel, int key) {
    // For example, '7' gives 7, 'c' gives 10 + 2 = 12, and 'H' gives 10 + 7 = 17.
    if (key >= '0' && key <= '9') return static_cast<unsigned char>(key - '0');
    if (key >= 'A' && key <= 'H') return static_cast<unsigned char>(10 + key - 'A');
    if (key >= 'a' && key <= 'h') return static_cast<unsigned char>(10 + key - 'a');
    return static_cast<unsigned char>(ConfGetInt(_vgP1, controlsOf(channel).ring));
}

// The type is read once before the steps run. The range and offset checks come last, after the
// rated limits have been set. The offset check's result is what this returns.
int _fn_Affected_by_Type_only_x(int channel) {
    const int type = CalvoType(channel);
    _fn_Highlight_Active_Type_x(channel);
    _fn_Change_Type_Label_x(channel);
    CalvoIRngSetPrecision(channel);
    CalvoOSSetPrecision(channel);
    CalvoIRngRated(channel, type);
    CalvoOSRated(channel);
    CalvoUnitSymbol(channel);
    CalvoIRngCheck(channel);
    return CalvoOSCheck(channel);
}

int _fn_Change_Type_Label_x(int channel) {
    const CalvoRange* r = CalvoRangeOf(CalvoType(channel));
    // When CalvoRangeOf finds no range for the type, the caption keeps its old text.
    if (r) ConfSetVal(_vgP1, controlsOf(channel).caption, r->caption);
    return 0;
}

int _fn_Highlight_Active_Type_x(int channel) {
    const TypeControls& t = controlsOf(channel);
    // Every indicator is hidden and blackened first. Only the current type's indicator is then
    // shown and brought to the front after the ring, so it sits above the ring. A type outside
    // 0..CALVO_RANGES-1 leaves all indicators hidden.
    ConfSetAttr(_vgP1, t.ring, ATTR_ZPLANE_POSITION, 0);
    for (int c : t.indicators) {
        ConfSetAttr(_vgP1, c, ATTR_VISIBLE, 0);
        ConfSetAttr(_vgP1, c, ATTR_TEXT_COLOR, COLOR_BLACK);
    }
    const int type = CalvoType(channel);
    if (type >= 0 && type < CALVO_RANGES) {
        ConfSetAttr(_vgP1, t.indicators[type], ATTR_VISIBLE, 1);
        ConfSetAttr(_vgP1, t.indicators[type], ATTR_ZPLANE_POSITION, 0);
    }
    return 0;
}

int _ev32_1_type(int panel, int control, int event, void*, int key, int) {
    return typeCallback(1, panel, control, event, key);
}
int _ev32_2_type(int panel, int control, int event, void*, int key, int) {
    return typeCallback(2, panel, control, event, key);
}

int _ev203N(int panel, int control, int event, void*, int, int) {
    // On commit the ID is checked against 1..255. The write's collection uses the same range
    // before it writes the ID register.
    if (event == EVENT_COMMIT) _fn_OOR_other(panel, control, ConfGetInt(panel, control), 1, 255);
    _fn_Help(event, "213_id_baud.htm");
    return 0;
}

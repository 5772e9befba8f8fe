// The two channels' type and unit: the selector callbacks, the letter keys of
// the type rings, what a type or unit change refreshes, the marks beside the
// direction and fault selectors, and the forbidden combination of channel 1
// on PT-100 with a thermocouple on channel 2.
#include "dorvik.h"
#include "lang.h"
#include "panel.h"
#include "ctrlset.h"
#include "userint.h"

// The type code last stored per channel by typeChanged. _fn_Change_Type_Label_x builds its caption
// from these bytes, while _fn_Forbidden reads the rings themselves.
unsigned char _vgType1 = 0, _vgType2 = 0;

namespace {
// DorvikTypeCaption takes code 10's caption from kOther[1], PT-100. _fn_Forbidden refuses this
// code on channel 1 when channel 2 holds a thermocouple.
constexpr int kTypePT100 = 10;
// Codes below 9 are thermocouples. DorvikTypeCaption prefixes them with the word for thermocouple,
// and _fn_Forbidden treats any channel-2 code under 9 as one. Codes 9..12 index kOther from row 0.
constexpr int kFirstNonThermocouple = 9;

// The panel controls of one channel. kCh holds channel 1 at index 0 and channel 2 at index 1.
struct ChannelControls {
    int type, unit, caption;
    int details[13];      // one text per type code 0..12
    int unitPics[4];      // deg.C, deg.F, com+, com-
    int fault, faultMarks[3];
    int dir, dirMarks[2];
};
const ChannelControls kCh[2] = {
    {.type = P1_TYPE1,
     .unit = P1_UNIT1,
     .caption = P1_CAPTION1,
     .details = {P1_DETAIL1_0, P1_DETAIL1_1, P1_DETAIL1_2, P1_DETAIL1_3, P1_DETAIL1_4, P1_DETAIL1_5, P1_DETAIL1_6, P1_DETAIL1_7, P1_DETAIL1_8, P1_DETAIL1_9, P1_DETAIL1_10, P1_DETAIL1_11, P1_DETAIL1_12},
     .unitPics = {P1_UNIT1_DEGC, P1_UNIT1_DEGF, P1_UNIT1_COMP, P1_UNIT1_COMM},
     .fault = P1_FAULT1,
     .faultMarks = {P1_FAULT1_MARK0, P1_FAULT1_MARK1, P1_FAULT1_MARK2},
     .dir = P1_DIR1,
     .dirMarks = {P1_DIR1_NORMAL, P1_DIR1_REVERSE}},
    {.type = P1_TYPE2,
     .unit = P1_UNIT2,
     .caption = P1_CAPTION2,
     .details = {P1_DETAIL2_0, P1_DETAIL2_1, P1_DETAIL2_2, P1_DETAIL2_3, P1_DETAIL2_4, P1_DETAIL2_5, P1_DETAIL2_6, P1_DETAIL2_7, P1_DETAIL2_8, P1_DETAIL2_9, P1_DETAIL2_10, P1_DETAIL2_11, P1_DETAIL2_12},
     .unitPics = {P1_UNIT2_DEGC, P1_UNIT2_DEGF, P1_UNIT2_COMP, P1_UNIT2_COMM},
     .fault = P1_FAULT2,
     .faultMarks = {P1_FAULT2_MARK0, P1_FAULT2_MARK1, P1_FAULT2_MARK2},
     .dir = P1_DIR2,
     .dirMarks = {P1_DIR2_NORMAL, P1_DIR2_REVERSE}},
};
// Channel 1 maps to kCh[0], and every other value, not just 2, maps to kCh[1], the same split
// typeOfChannel makes.
const ChannelControls& controlsOf(int channel) { return kCh[channel == 1 ? 0 : 1]; }

// The captions: the word for thermocouple and the type's letter for 0..8;
// "mV", "PT-100" as they are; the words for voltage and current for 11, 12.
const char* const kThermocouple[3] = {"Thermocouple", "\xBC\xF6\xB9\x71\xBD\xA2",
                                      "\xC8\xC8\xB5\xE7\xF1\xEE"};
// Rows are codes 9..12 (row = code - 9) and columns are languages 1..3. The mV and PT-100 rows are
// the same in every language.
const char* const kOther[4][3] = {
    {"mV", "mV", "mV"},
    {"PT-100", "PT-100", "PT-100"},
    {"Voltage", "\xB9\x71\xC0\xA3", "\xB5\xE7\xD1\xB9"},
    {"Current", "\xB9\x71\xAC\x79", "\xB5\xE7\xC1\xF7"},
};
// DorvikTypeCaption returns this string's c_str for thermocouple codes, so that pointer holds only
// until the next thermocouple caption is built.
std::string g_caption;  // the last caption built

// Marks brought forward: the one of the selector's value, the others hidden.
void highlightMark(int selector, const int* marks, int count) {
    // The descriptor is built anew on each call from the fault or direction selector and its
    // marks. ConfHighlightChoice gets the selector's current value.
    const ChoiceMarks m = {&_vgP1, selector, marks, count};
    ConfHighlightChoice(m, ConfGetInt(_vgP1, selector));
}

// Returns a reference, so typeChanged writes the stored byte directly. Any channel other than 1
// selects _vgType2.
unsigned char& typeOfChannel(int channel) { return channel == 1 ? _vgType1 : _vgType2; }

// A type change of the channel, from the ring or a letter key.
void typeChanged(int channel, int type) {
    // Stored first, so that the caption built in _fn_Affected_by_Type_only_x already shows the new
    // type.
    typeOfChannel(channel) = static_cast<unsigned char>(type);
    DorvikFieldChosen(controlsOf(channel).type);
    // The type-only refresh (highlight, caption, precisions) runs before the type-and-unit one, so
    // the rated values and range checks follow the new precision. The forbidden check comes last
    // on every type change and may raise its popup.
    _fn_Affected_by_Type_only_x(channel);
    _fn_Affected_by_Type_Unit_x(channel);
    _fn_Forbidden();
}

// The type and unit callbacks select their channel on every event.
int typeCallback(int channel, int panel, int control, int event, int keyCode) {
    // Set on every event, even those that do nothing else here, so the shared field helpers work
    // on this channel.
    _gvCH = channel;
    if (event == EVENT_COMMIT) {
        typeChanged(channel, DorvikType(channel));
    } else if (event == EVENT_KEYPRESS) {
        // A key that is no type letter yields the ring's current value. The ring is then set to
        // what it already holds, and the full refresh and forbidden check still run.
        int code = _fn_Type_Short_Cut_Key_x(channel, keyCode);
        ConfSetVal(panel, control, code);
        typeChanged(channel, code);
    }
    _fn_Help(event, "221_type.htm");
    return 0;
}

int unitCallback(int channel, int event) {
    _gvCH = channel;
    // A unit commit skips the type-only refresh and the forbidden check.
    if (event == EVENT_COMMIT) {
        DorvikFieldChosen(controlsOf(channel).unit);
        _fn_Affected_by_Type_Unit_x(channel);
    }
    _fn_Help(event, "222_unit.htm");
    return 0;
}

int faultCallback(int channel, int event) {
    // Unlike the type, unit and range callbacks, the fault and direction callbacks never set
    // _gvCH.
    if (event == EVENT_COMMIT) {
        DorvikFieldChosen(controlsOf(channel).fault);
        _fn_Highlight_Active_ERR_x(channel);
    }
    _fn_Help(event, "243_fault.htm");
    return 0;
}

int dirCallback(int channel, int event) {
    if (event == EVENT_COMMIT) {
        DorvikFieldChosen(controlsOf(channel).dir);
        _fn_Highlight_Active_DIR_x(channel);
    }
    _fn_Help(event, "242_output_dir.htm");
    return 0;
}

int rangeCallback(int channel, int event) {
    if (event == EVENT_COMMIT) {
        _gvCH = channel;  // a commit on a range field selects its channel
        DorvikIRngCheck(channel);
    }
    _fn_Help(event, "223_input_range.htm");
    return 0;
}
}  // namespace

const char* DorvikTypeCaption(int type, int language) {
    // A type outside 0..12 or a language outside 1..3 gives nullptr. _fn_Change_Type_Label_x then
    // leaves the shown caption alone.
    if (type < 0 || type > 12 || language < 1 || language > 3) return nullptr;
    if (type >= kFirstNonThermocouple) return kOther[type - kFirstNonThermocouple][language - 1];
    // For example, type 3 in language 1 gives "Thermocouple " followed by the key of InputType(3).
    // Languages 2 and 3 use their own word from kThermocouple.
    g_caption = std::string(kThermocouple[language - 1]) + " " + InputType(type)->key;
    return g_caption.c_str();
}

// ---- callbacks ----------------------------------------------------------------------------------
int _ev31_1_Type(int panel, int control, int event, void*, int eventData1, int) {
    // Each pair of handlers fixes the channel and passes on only what the shared callback needs.
    // The type handlers pass eventData1 on as the key code.
    return typeCallback(1, panel, control, event, eventData1);
}
int _ev31_2_Type(int panel, int control, int event, void*, int eventData1, int) {
    return typeCallback(2, panel, control, event, eventData1);
}
int _ev31_1_unit(int, int, int event, void*, int, int) { return unitCallback(1, event); }
int _ev31_2_unit(int, int, int event, void*, int, int) { return unitCallback(2, event); }
int _ev421RS(int, int, int event, void*, int, int) { return faultCallback(1, event); }
int _ev521RS(int, int, int event, void*, int, int) { return faultCallback(2, event); }
int _ev422SW(int, int, int event, void*, int, int) { return dirCallback(1, event); }
int _ev522SW(int, int, int event, void*, int, int) { return dirCallback(2, event); }
int _ev1_IR(int, int, int event, void*, int, int) { return rangeCallback(1, event); }
int _ev2_IR(int, int, int event, void*, int, int) { return rangeCallback(2, event); }

// ---- refresh ----------------------------------------------------------------------------------------
void _fn_Affected_by_Type_only_x(int channel) {
    _fn_Highlight_Active_Type_x(channel);
    _fn_Change_Type_Label_x(channel);
    DorvikIRngSetPrecision(channel);
    DorvikOSSetPrecision(channel);
}

void _fn_Affected_by_Type_Unit_x(int channel) {
    _fn_Highlight_Active_Unit_x(channel);
    // The rated values are set before the two checks, so DorvikIRngCheck and DorvikOSCheck judge
    // the user's fields against the new type and unit.
    DorvikIRngRated(channel);
    DorvikOSRated(channel);
    DorvikUnitSymbol(channel);
    DorvikIRngCheck(channel);
    DorvikOSCheck(channel);
}

void _fn_Highlight_Active_Type_x(int channel) {
    const ChannelControls& c = controlsOf(channel);
    // The ring comes to the front, and every detail text is hidden and turned black. Then only the
    // current type's text is shown and brought forward; a code outside 0..12 leaves all of them
    // hidden.
    ConfSetAttr(_vgP1, c.type, ATTR_ZPLANE_POSITION, 0);
    for (int d : c.details) {
        ConfSetAttr(_vgP1, d, ATTR_VISIBLE, 0);
        ConfSetAttr(_vgP1, d, ATTR_TEXT_COLOR, COLOR_BLACK);
    }
    const int type = DorvikType(channel);
    if (type >= 0 && type <= 12) {
        ConfSetAttr(_vgP1, c.details[type], ATTR_VISIBLE, 1);
        ConfSetAttr(_vgP1, c.details[type], ATTR_ZPLANE_POSITION, 0);
    }
}

void _fn_Highlight_Active_Unit_x(int channel) {
    const ChannelControls& c = controlsOf(channel);
    const int type = DorvikType(channel);
    const int unit = DorvikUnit(channel);
    // Codes 9, 11 and 12 use the com+/com- pictures, and the others, PT-100 included, use
    // deg.C/deg.F. For example, type 11 with unit 1 picks unitPics[3], and type 10 with unit 0
    // picks unitPics[0]. A unit other than 0 or 1 changes nothing.
    if (type < 0 || type > 12 || (unit != 0 && unit != 1)) return;
    const bool plain = type == 9 || type == 11 || type == 12;
    ConfSetAttr(_vgP1, c.unitPics[(plain ? 2 : 0) + unit], ATTR_ZPLANE_POSITION, 0);
}

void _fn_Highlight_Active_ERR_x(int channel) {
    const ChannelControls& c = controlsOf(channel);
    highlightMark(c.fault, c.faultMarks, 3);
}

void _fn_Highlight_Active_DIR_x(int channel) {
    const ChannelControls& c = controlsOf(channel);
    highlightMark(c.dir, c.dirMarks, 2);
}

void _fn_Change_Type_Label_x(int channel) {
    // language.txt read anew: English when it cannot be read; a number that
    // is no language has no caption and leaves the one shown.
    int language = ReadLanguageNumber();
    if (language < 0) language = 1;
    // Reads the stored byte, not the ring.
    const char* caption = DorvikTypeCaption(typeOfChannel(channel), language);
    if (caption) ConfSetVal(_vgP1, controlsOf(channel).caption, caption);
}

unsigned char _fn_Type_Short_Cut_Key_x(int channel, int keyCode) {
    int code = InputTypeOfKey(keyCode);
    if (code < 0) code = ConfGetInt(_vgP1, controlsOf(channel).type);
    return static_cast<unsigned char>(code);
}

int _fn_Forbidden() {
    int type1 = ConfGetInt(_vgP1, P1_TYPE1);
    int type2 = ConfGetInt(_vgP1, P1_TYPE2);
    // For example, CH1 = 10 with CH2 = 4 is refused: a popup appears, both captions turn red and
    // the result is -1. With CH2 in 9..12 the check passes and both backgrounds are cleared, so a
    // later legal change removes the red.
    if (type1 == kTypePT100 && type2 < kFirstNonThermocouple) {
        MessagePopup("", "This combination is forbidden\nCH1 Type = PT-100\nCH2 Type = Thermocouple");
        ConfSetAttr(_vgP1, P1_CAPTION1, ATTR_TEXT_BGCOLOR, COLOR_RED);
        ConfSetAttr(_vgP1, P1_CAPTION2, ATTR_TEXT_BGCOLOR, COLOR_RED);
        return -1;
    }
    ConfSetAttr(_vgP1, P1_CAPTION1, ATTR_TEXT_BGCOLOR, COLOR_TRANSPARENT);
    ConfSetAttr(_vgP1, P1_CAPTION2, ATTR_TEXT_BGCOLOR, COLOR_TRANSPARENT);
    return 0;
}

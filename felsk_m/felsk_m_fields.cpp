// Felsk_M's parameter page: its members of the per-field helper family (each
// fills its descriptor from Felsk_M's control ids and calls the shared
// operation), the type and unit chains, the range checks, the selection
// marks, the dimming of the controls that start Modbus traffic, and the
// callbacks of the page.
#include <cstdio>

#include "ctrlset.h"
#include "datafile.h"
#include "felsk_m.h"
#include "log.h"
#include "panel.h"
#include "userint.h"

namespace {
// The control ids of the input range. RangeInit copies them into a fresh IRng_Field in each helper
// below, so no field state outlives a call.
const RangeIds kIRng = {.lo = P1_IRNG_LO,
                        .hi = P1_IRNG_HI,
                        .rmin = P1_IRNG_RMIN,
                        .rmax = P1_IRNG_RMAX,
                        .text1 = P1_IRNG_TEXT1,
                        .text2 = P1_IRNG_TEXT2};
// The three unit pictures that _mf_02_US__init copies out for USChangeUnitSymbol.
const int kUnitSymbols[3] = {P1_US_LO, P1_US_HI, P1_US_OS};
// Type codes 0..12, each with its own label at P1_TYPE_LABEL0 + code.
constexpr int kTypes = 13;

const int kFaultMarks[] = {P1_FAULT_MARK0, P1_FAULT_MARK1, P1_FAULT_MARK2};
const int kDirMarks[] = {P1_DIR_MARK0, P1_DIR_MARK1};
// The mark sets for ConfHighlightChoice: three marks for the fault ring and two for the direction
// switch, all on the parameter page.
const ChoiceMarks kFault = {.page = &_vgP1, .selector = P1_FAULT, .marks = kFaultMarks, .count = 3};
const ChoiceMarks kDir = {.page = &_vgP1, .selector = P1_DIR, .marks = kDirMarks, .count = 2};

// The controls that start Modbus traffic; the input-calibration toggles go with them.
const CtrlRef kModbusControls[] = {
    {&_vgP1, P1_READ},  {&_vgP1, P1_WRITE}, {&_vgP1, P1_MEASURE}, {&_vgP1, P1_RB_4},
    {&_vgP1, P1_RB_20}, {&_vgP1, P1_RB_NORMAL}, {&_vgP2, P2_RB_4}, {&_vgP2, P2_RB_20},
    {&_vgP2, P2_RB_NORMAL}, {&_vgP2, P2_MEASURE},
};

// Both read the rings on every call. No type or unit is stored, so each helper sees the panel as
// it is at that moment.
int typeNow() { return _mf_02_Type__GV(); }
int unitNow() { return _mf_02_Unit__GV(); }
// Codes 9, 11 and 12 take the plain unit labels and the mV, V and mA symbols. Code 10 and the
// thermocouple codes take temperature units.
bool plainType(int type) { return type == 9 || type == 11 || type == 12; }
}  // namespace

// ---- Type and Unit ----------------------------------------------------------------------------
void _mf_02_Type__HHCC(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_TYPE;
}
// These set the label, set the value and read the type and unit rings. _HHCC hands back the page
// and control ids through its pointers.
void _ff_02_Type__lang(const char* text) { ConfSetAttr(_vgP1, P1_TYPE, ATTR_LABEL_TEXT, text); }
void _mf_02_Type__SV(int value) { ConfSetVal(_vgP1, P1_TYPE, value); }
int _mf_02_Type__GV() { return ConfGetInt(_vgP1, P1_TYPE); }
void _mf_02_Unit__HHCC(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_UNIT;
}
void _ff_02_Unit__lang(const char* text) { ConfSetAttr(_vgP1, P1_UNIT, ATTR_LABEL_TEXT, text); }
void _mf_02_Unit__SV(int value) { ConfSetVal(_vgP1, P1_UNIT, value); }
int _mf_02_Unit__GV() { return ConfGetInt(_vgP1, P1_UNIT); }

// ---- input range ----------------------------------------------------------------------------
void _mf_02_IRng__init(IRng_Field* f) { RangeInit(f, _vgP1, kIRng); }
// Each range helper fills a local descriptor with _mf_02_IRng__init and passes it to the shared
// Range or IRng operation.
void _ff_02_IRng__lang(const char* labelLo, const char* labelHi, const char* text1,
                       const char* text2) {
    IRng_Field f;
    _mf_02_IRng__init(&f);
    RangeLang(f, labelLo, labelHi, text1, text2);
}
// The range's decimals depend on the type alone, which is read from the ring at call time.
int _ff_02_IRng__Query_Precision() { return IRngDecimalsOf(typeNow()); }
void _ff_02_IRng__Set_Precision() {
    IRng_Field f;
    _mf_02_IRng__init(&f);
    RangeSetPrecision(f, _ff_02_IRng__Query_Precision());
}
void _mf_02_IRng__usr_SV(IRng_Field f) { RangeUsrSV(f); }
void _mf_02_IRng__rat_SV(IRng_Field f) { RangeRatSV(f); }
void _mf_02_IRng__usr_GV(IRng_Field* f) { RangeUsrGV(f); }
void _mf_02_IRng__rat_GV(IRng_Field* f) { RangeRatGV(f); }
void _mf_02_IRng__usr_GV_Swap(IRng_Field* f) { RangeUsrGVSwap(f); }
// RatedInputRange fills the rated minimum and maximum for the current type and unit. When it
// returns false nothing is written, and the rated fields keep their old values.
void _ff_02_IRng__rat_MRiR() {
    IRng_Field f;
    _mf_02_IRng__init(&f);
    if (RatedInputRange(typeNow(), unitNow(), &f.ratMin, &f.ratMax)) RangeRatSV(f);
}
// Returns what IRngUsrOOR reports. _fn_Affected_by_Type_Unit and the range callback both discard
// it.
int _mf_02_IRng__usr_OOR() {
    IRng_Field f;
    _mf_02_IRng__init(&f);
    return IRngUsrOOR(&f, false);
}
void _mf_02_IRng__usr_Hi_Light(IRng_Field f) { RangeUsrHiLight(f); }
// Scale and coding both use the current type's decimals, so a type change changes the scale used
// for the next coding or decoding.
int _ff_02_IRng__usr_CoDec() { return ScaleOf(_ff_02_IRng__Query_Precision()); }
short _ff_02_IRng__usr_Coding(float value) {
    return FieldCoding(value, _ff_02_IRng__Query_Precision());
}
// GUI to file hands over the decimals. File to GUI hands over the scale from
// _ff_02_IRng__usr_CoDec and always returns 0.
int _mf_02_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi) {
    IRng_Field f;
    _mf_02_IRng__init(&f);
    return IRngFrGuiToFile(&f, false, _ff_02_IRng__Query_Precision(), lo, hi);
}
int _mf_02_IRng__usr_fr_FILE_to_GUI(short lo, short hi) {
    IRng_Field f;
    _mf_02_IRng__init(&f);
    IRngFrFileToGui(&f, false, _ff_02_IRng__usr_CoDec(), lo, hi);
    return 0;
}

// ---- PV offset ------------------------------------------------------------------------------------
void _mf_02_OS__init(OS_Field* f) { OSInit(f, _vgP1, P1_OS, P1_OS_RAT, P1_OS_TEXT); }
// The offset helpers follow the same pattern, using an OS_Field filled by _mf_02_OS__init.
void _ff_02_OS__lang(const char* text) {
    OS_Field f;
    _mf_02_OS__init(&f);
    OSLang(f, text);
}
// The offset's decimals also depend on the type alone.
int _ff_02_OS__Query_Precision() { return OSDecimalsOf(typeNow()); }
void _ff_02_OS__Set_Precision() {
    OS_Field f;
    _mf_02_OS__init(&f);
    OSSetPrecision(f, _ff_02_OS__Query_Precision());
}
void _mf_02_OS__usr_SV(OS_Field f) { OSUsrSV(f); }
void _mf_02_OS__rat_SV(OS_Field f) { OSRatSV(f); }
void _mf_02_OS__usr_GV(OS_Field* f) { OSUsrGV(f); }
void _mf_02_OS__rat_GV(OS_Field* f) { OSRatGV(f); }
// This helper also gets a freshly filled range descriptor. _fn_Affected_by_Type_Unit calls it
// after _ff_02_IRng__rat_MRiR has set the rated range.
void _ff_02_OS__rat_MRsR() {
    OS_Field f;
    _mf_02_OS__init(&f);
    IRng_Field r;
    _mf_02_IRng__init(&r);
    OSRatMRsR(&f, r, _ff_02_OS__Query_Precision());
}
int _mf_02_OS__usr_OOR() {
    OS_Field f;
    _mf_02_OS__init(&f);
    return OSUsrOOR(&f);
}
void _mf_02_OS__usr_Hi_Light(OS_Field f, int flag) { OSUsrHiLight(f, flag); }
int _ff_02_OS__usr_CoDec() { return ScaleOf(_ff_02_OS__Query_Precision()); }
short _ff_02_OS__usr_Coding(float value) { return FieldCoding(value, _ff_02_OS__Query_Precision()); }
int _mf_02_OS__usr_fr_GUI_to_FILE(short* word) {
    OS_Field f;
    _mf_02_OS__init(&f);
    return OSFrGuiToFile(&f, _ff_02_OS__Query_Precision(), word);
}
// Always returns 0, whatever OSFrFileToGui does.
int _mf_02_OS__usr_fr_FILE_to_GUI(short word) {
    OS_Field f;
    _mf_02_OS__init(&f);
    OSFrFileToGui(&f, _ff_02_OS__usr_CoDec(), word);
    return 0;
}

// ---- unit symbol ----------------------------------------------------------------------------------
void _mf_02_US__init(int pictures[3]) {
    for (int i = 0; i < 3; i++) pictures[i] = kUnitSymbols[i];
}
void _mf_02_US__Change_Unit_Symbol() {
    int pictures[3];
    _mf_02_US__init(pictures);
    const int type = typeNow();
    // For example, type 9 gives P1_SRC_MV and type 12 gives P1_SRC_MA. Type 10 with unit 0 gives
    // P1_SRC_TEMP0, and with any other unit P1_SRC_TEMP1.
    const int source = type == 9    ? P1_SRC_MV
                       : type == 11 ? P1_SRC_V
                       : type == 12 ? P1_SRC_MA
                       : unitNow() == 0 ? P1_SRC_TEMP0
                                        : P1_SRC_TEMP1;
    USChangeUnitSymbol(_vgP1, pictures, 3, source);
}

// ---- what follows the type and the unit -------------------------------------------------------------
void _fn_Highlight_Active_Type() {
    // The ring comes to the front, and all thirteen labels are hidden and turned blue. Then the
    // current type's label is shown and brought forward; a type outside 0..12 leaves all of them
    // hidden.
    ConfSetAttr(_vgP1, P1_TYPE, ATTR_ZPLANE_POSITION, 0);
    for (int i = 0; i < kTypes; i++) {
        ConfSetAttr(_vgP1, P1_TYPE_LABEL0 + i, ATTR_VISIBLE, 0);
        ConfSetAttr(_vgP1, P1_TYPE_LABEL0 + i, ATTR_TEXT_COLOR, COLOR_BLUE);
    }
    const int type = typeNow();
    if (type >= 0 && type < kTypes) {
        ConfSetAttr(_vgP1, P1_TYPE_LABEL0 + type, ATTR_VISIBLE, 1);
        ConfSetAttr(_vgP1, P1_TYPE_LABEL0 + type, ATTR_ZPLANE_POSITION, 0);
    }
}

void _fn_Highlight_Active_Unit() {
    // One of four labels is brought forward. For example, type 11 with unit 0 gives
    // P1_UNIT_PLAIN0, and type 10 with unit 1 gives P1_UNIT_TEMP1. Any non-zero unit counts as the
    // second label.
    const bool plain = plainType(typeNow());
    const int label = plain ? (unitNow() == 0 ? P1_UNIT_PLAIN0 : P1_UNIT_PLAIN1)
                            : (unitNow() == 0 ? P1_UNIT_TEMP0 : P1_UNIT_TEMP1);
    ConfSetAttr(_vgP1, label, ATTR_ZPLANE_POSITION, 0);
}

const char* FelskMTypeName(int type, int language) { return InputTypeName(type, language); }

void _fn_Change_Type_Label() {
    // The name follows _vgLGG. A nullptr name leaves the shown name as it was.
    const char* name = FelskMTypeName(typeNow(), _vgLGG);
    if (name) ConfSetVal(_vgP1, P1_TYPE_NAME, name);
}

void _fn_Affected_by_Type_only() {
    // The highlight and name come first, then both precisions, which the type-and-unit chain's
    // rated values and range checks then use.
    _fn_Highlight_Active_Type();
    _fn_Change_Type_Label();
    _ff_02_IRng__Set_Precision();
    _ff_02_OS__Set_Precision();
}

void _fn_Affected_by_Type_Unit() {
    // The rated range is set before the rated offset, which is given the range descriptor. The
    // unit symbols follow, and the range and offset checks come last, against the new rated
    // values.
    _fn_Highlight_Active_Unit();
    _ff_02_IRng__rat_MRiR();
    _ff_02_OS__rat_MRsR();
    _mf_02_US__Change_Unit_Symbol();
    _mf_02_IRng__usr_OOR();
    _mf_02_OS__usr_OOR();
}

// Both pass the selector's current value to ConfHighlightChoice along with the page's mark set.
void _fn_Highlight_Active_ERR() { ConfHighlightChoice(kFault, ConfGetInt(_vgP1, P1_FAULT)); }
void _fn_Highlight_Active_DIR() { ConfHighlightChoice(kDir, ConfGetInt(_vgP1, P1_DIR)); }

void _fnModbus_Button_Toggle_G02(int flag) {
    // Built on the first call only. It carries every entry of kModbusControls and the
    // input-calibration literals, and flag is passed straight on to ConfModbusButtonToggle.
    static const ModbusControls controls = {
        .controls = kModbusControls, .count = std::size(kModbusControls), .ical = &FelskMIcal()};
    ConfModbusButtonToggle(controls, flag);
}

// ---- tab order --------------------------------------------------------------------------------------
namespace {
// The tab order of the parameter page. It is not the Enter key's focus list:
// the measuring switch comes after the output trim here.
const int kTabP1[] = {P1_TYPE, P1_UNIT,  P1_IRNG_LO,   P1_IRNG_HI, P1_OS,   P1_FAULT, P1_DIR,
                      P1_RB_4, P1_RB_20, P1_RB_NORMAL, P1_MEASURE, P1_READ, P1_WRITE};
}  // namespace

// The tab control first, then each page's controls at tab positions 0, 1, 2
// ...: the parameter page by its tab order, the calibration page by its focus
// list (the two are the same there).
int _TEST(int, int, int event, void*, int, int) {
    // Runs only on a commit. The tab control gets position 0 on the main panel, then each page
    // counts from 0 on its own panel.
    if (event != EVENT_COMMIT) return 0;
    const ConfProgram& p = FelskMProgram();
    SetCtrlAttribute(_vhgG02, MAIN_TAB, ATTR_CTRL_TAB_POSITION, 0);
    // Positions follow kTabP1's order: P1_TYPE gets 0, P1_UNIT 1, and so on up to P1_WRITE at 12.
    for (std::size_t i = 0; i < std::size(kTabP1); i++)
        SetCtrlAttribute(_vgP1, kTabP1[i], ATTR_CTRL_TAB_POSITION, static_cast<int>(i));
    // The calibration page takes the order of FelskMProgram's focus list.
    for (std::size_t i = 0; i < p.focusP2.size(); i++)
        SetCtrlAttribute(_vgP2, p.focusP2[i], ATTR_CTRL_TAB_POSITION, static_cast<int>(i));
    return 0;
}

int _fn_Query_Tab_Position() {
    // Writes each id of kTabP1 followed by a space. If the file cannot be opened for writing,
    // nothing is written, but the read check below still runs.
    FILE* f = DataFileOpenOrLog("tab_order.txt", "w");
    if (f) {
        for (int id : kTabP1) std::fprintf(f, "%d ", id);
        std::fclose(f);
    }
    // The file is only opened for reading and closed again, to test that it can be opened. If that
    // fails, a popup appears and the result is -1.
    FILE* back = DataFileOpen("tab_order.txt", "r");
    if (!back) {
        MessagePopup("", "1188");
        return -1;
    }
    std::fclose(back);
    // tmp33.txt is created or truncated empty. The result is 0 whether or not that open worked.
    if (FILE* tmp = DataFileOpenOrLog("tmp33.txt", "w")) std::fclose(tmp);
    return 0;
}

// ---- callbacks of the parameter page --------------------------------------------------------------------
namespace {
// The focus key first, the commit's (or a key's) work, then the help topic
// on a right click.
int fieldCallback(int panel, int control, int event, int eventData1, void (*onCommit)(),
                  const char* topic, void (*onKey)(int keyCode) = nullptr) {
    // Called on every event, before the commit or key work.
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) onCommit();
    // The key work runs only when onKey is given; of this page's callbacks, only _ev02Type passes
    // one.
    if (event == EVENT_KEYPRESS && onKey) onKey(eventData1);
    _fn_Help(event, topic);
    return 0;
}
// Marks the type field chosen, then runs the type-only chain before the type-and-unit chain, so
// the new precisions are in place when the rated values and checks run.
void typeChosen() {
    ConfFieldChosen(_vgP1, P1_TYPE);
    _fn_Affected_by_Type_only();
    _fn_Affected_by_Type_Unit();
}
}  // namespace

int _ev02Type(int panel, int control, int event, void*, int eventData1, int) {
    return fieldCallback(panel, control, event, eventData1, typeChosen, "221_type.htm",
                         [](int keyCode) {
                             // A type letter selects its type; any other key changes nothing.
                             const int code = InputTypeOfKey(keyCode);
                             if (code < 0) return;
                             // The ring is set before typeChosen, because its chains read the type
                             // back from the ring.
                             _mf_02_Type__SV(code);
                             typeChosen();
                         });
}
int _ev02Unit(int panel, int control, int event, void*, int eventData1, int) {
    return fieldCallback(panel, control, event, eventData1, [] {
        // A unit commit runs only the type-and-unit chain; the precisions follow the type and stay
        // as they are.
        ConfFieldChosen(_vgP1, P1_UNIT);
        _fn_Affected_by_Type_Unit();
    }, "222_unit.htm");
}
int _ev02IRng(int panel, int control, int event, void*, int eventData1, int) {
    // A range commit only re-runs the range check, just as an offset commit re-runs only the
    // offset check.
    return fieldCallback(panel, control, event, eventData1, [] { _mf_02_IRng__usr_OOR(); },
                         "223_input_range.htm");
}
int _ev02_1_OSu(int panel, int control, int event, void*, int eventData1, int) {
    return fieldCallback(panel, control, event, eventData1, [] { _mf_02_OS__usr_OOR(); },
                         "231_offset_correction.htm");
}
int _ev02dir(int panel, int control, int event, void*, int eventData1, int) {
    return fieldCallback(panel, control, event, eventData1, [] {
        // Marks the field chosen, then brings the selector's mark forward.
        ConfFieldChosen(_vgP1, P1_DIR);
        _fn_Highlight_Active_DIR();
    }, "242_output_dir.htm");
}
int _ev02err(int panel, int control, int event, void*, int eventData1, int) {
    return fieldCallback(panel, control, event, eventData1, [] {
        ConfFieldChosen(_vgP1, P1_FAULT);
        _fn_Highlight_Active_ERR();
    }, "243_fault.htm");
}

// Captions and section heads that only open their help topic.
SHELL_HELP_ONLY(_ev101TM, "211_Device_Info.htm")
SHELL_HELP_ONLY(_ev201TM, "220_input.htm")
SHELL_HELP_ONLY(_ev301TM, "230_measure.htm")
SHELL_HELP_ONLY(_evTB10, "223_input_range.htm")
SHELL_HELP_ONLY(_evTB40, "231_offset_correction.htm")
SHELL_HELP_ONLY(_ev401TM, "240_output.htm")
SHELL_HELP_ONLY(_ev411TM, "241_output_calibration.htm")
int _evTAB(int, int, int, void*, int, int) { return 0; }

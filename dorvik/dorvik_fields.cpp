// Dorvik's members of the per-field helper family: the Dorvik* forms take the
// channel (1, any other value 2) and call the shared operation with that
// channel's control ids; the named members pass the channel _gvCH selects. A
// Pellin channel on type 11 is the 0~300 mV range.
#include "dorvik.h"
#include "channels.h"
#include "ctrlset.h"
#include "userint.h"

// Each channel's divisor for its measured word, passed to MSPVShowWord. Both start at 10 until
// _ff_31_MSPV__Decoder sets them from the channel types. Until then a Pellin 0~300 mV channel is
// still divided by 10, not 100.
int _gaDecoder[2] = {10, 10};

namespace {
// The control ids of both channels on the configuration page. Every shared ConfChannel* call in
// this file looks a channel up in this table.
const TwoChannelFields kCh = {
    .page = &_vgP1,
    .channel = {{.type = P1_TYPE1,
                 .range = {.lo = P1_CH1_LO, .hi = P1_CH1_HI, .rmin = P1_CH1_RMIN, .rmax = P1_CH1_RMAX,
                           .text1 = P1_CH1_TEXT1, .text2 = P1_CH1_TEXT2},
                 .osUser = P1_PV1_OS,
                 .osRated = P1_PV1_RAT,
                 .osText = P1_PV1_OS_TEXT,
                 .unitPictures = {P1_US1_LO, P1_US1_HI, P1_US1_OS},
                 .unit = P1_UNIT1},
                {.type = P1_TYPE2,
                 .range = {.lo = P1_CH2_LO, .hi = P1_CH2_HI, .rmin = P1_CH2_RMIN, .rmax = P1_CH2_RMAX,
                           .text1 = P1_CH2_TEXT1, .text2 = P1_CH2_TEXT2},
                 .osUser = P1_PV2_OS,
                 .osRated = P1_PV2_RAT,
                 .osText = P1_PV2_OS_TEXT,
                 .unitPictures = {P1_US2_LO, P1_US2_HI, P1_US2_OS},
                 .unit = P1_UNIT2}},
};

// Unit-symbol sources, hidden on the configuration page.
enum { US_DEG_C = P1_SRC_DEGC, US_DEG_F = P1_SRC_DEGF, US_V = P1_SRC_V, US_MV = P1_SRC_MV, US_MA = P1_SRC_MA };
// Type code that is the 0~300 mV range on a Pellin module. For such a channel the range, offset
// and measured values use 2 decimals, the rated range is 0..300, the divisor is 100 and the symbol
// is mV.
constexpr int kPellin300mV = 11;

// c1 fields are the configuration page's value and open indicator; c2 fields are the calibration
// page's.
struct MspvIds {
    int c1Value, c1Open, c2Value, c2Open;
};
// Row 0 is channel 1 and row 1 is channel 2. mspvOf takes row 0 only for ch == 1, so any other
// channel number gets channel 2's controls.
const MspvIds kMspv[2] = {{P1_PV1, P1_PV1_OPEN, P2_PV1, P2_PV1_OPEN},
                          {P1_PV2, P1_PV2_OPEN, P2_PV2, P2_PV2_OPEN}};

// The one control of a channel's Type or Unit (`which`); none for a channel
// other than 1 and 2.
void setLabel(int ch, int ChannelFieldIds::*which, const char* text) {
    // Both start at 0. If ConfChannelHHCC yields no control, control stays 0 and nothing on the
    // panel is touched.
    int panel = 0, control = 0;
    ConfChannelHHCC(kCh, ch, which, &panel, &control);
    if (control) ConfSetAttr(panel, control, ATTR_LABEL_TEXT, text);
}
void setValue(int ch, int ChannelFieldIds::*which, int value) {
    int panel = 0, control = 0;
    ConfChannelHHCC(kCh, ch, which, &panel, &control);
    if (control) ConfSetVal(panel, control, value);
}
// With no control this reads 0, so DorvikType of such a channel reports type 0.
int getValue(int ch, int ChannelFieldIds::*which) {
    int panel = 0, control = 0;
    ConfChannelHHCC(kCh, ch, which, &panel, &control);
    return control ? ConfGetInt(panel, control) : 0;
}

// The field is rebuilt from the control ids on each call. Limits changed in a copy reach the panel
// only through a Range*SV or OS*SV call made with that copy.
IRng_Field irng(int ch) {
    IRng_Field f;
    ConfChannelIRngInit(kCh, ch, &f);
    return f;
}
OS_Field os(int ch) {
    OS_Field f;
    ConfChannelOSInit(kCh, ch, &f);
    return f;
}
// Decimals of the range and offset of a channel: by its type, 2 for the
// Pellin 0~300 mV range.
int irngDecimals(int ch) { return DorvikPellin300mV(ch) ? 2 : IRngDecimalsOf(DorvikType(ch)); }
// Same rule as irngDecimals, with OSDecimalsOf in place of IRngDecimalsOf. A non-Pellin module on
// type 11 falls back to the type's table.
int osDecimals(int ch) { return DorvikPellin300mV(ch) ? 2 : OSDecimalsOf(DorvikType(ch)); }

// The field is zeroed first, then filled with the page handles _vgP1 and _vgP2 as they are at call
// time. A field built before the pages exist carries whatever those globals held then.
void mspvOf(int ch, MSPV_Field* f) {
    const MspvIds& ids = kMspv[ch == 1 ? 0 : 1];
    *f = MSPV_Field{};
    f->p1 = _vgP1;
    f->c1Value = ids.c1Value;
    f->c1Open = ids.c1Open;
    f->p2 = _vgP2;
    f->c2Value = ids.c2Value;
    f->c2Open = ids.c2Open;
}
// The named members that work on both measured values leave _gvCH at the last.
constexpr int kLastValue = 2;
}  // namespace

// ---- the members for a channel given ---------------------------------------------------------
int DorvikType(int ch) { return getValue(ch, &ChannelFieldIds::type); }
void DorvikSetType(int ch, int code) { setValue(ch, &ChannelFieldIds::type, code); }
int DorvikUnit(int ch) { return getValue(ch, &ChannelFieldIds::unit); }
void DorvikSetUnit(int ch, int unit) { setValue(ch, &ChannelFieldIds::unit, unit); }
// Both tests must hold: _vgPellin == 1, which _fn_HW_info sets, and the channel's Type ring on 11.
// A non-Pellin module on type 11 gives false.
bool DorvikPellin300mV(int ch) { return _vgPellin == 1 && DorvikType(ch) == kPellin300mV; }
void DorvikTypeLang(int ch, const char* text) { setLabel(ch, &ChannelFieldIds::type, text); }
void DorvikUnitLang(int ch, const char* text) { setLabel(ch, &ChannelFieldIds::unit, text); }
// texts must hold four pointers, in order: lower label, upper label, text 1, text 2.
void DorvikIRngLang(int ch, const char* const* texts) {
    RangeLang(irng(ch), texts[0], texts[1], texts[2], texts[3]);
}
void DorvikIRngSetPrecision(int ch) { RangeSetPrecision(irng(ch), irngDecimals(ch)); }
// RatedInputRange gives the limits for the ring's type and unit. The Pellin 0~300 mV case then
// overrides them with 0..300 whatever the table gave. Only the final pair is written to the rated
// controls.
void DorvikIRngRated(int ch) {
    IRng_Field f = irng(ch);
    // A type outside 0..12 has the rated range 0 .. 0: every limit fails.
    if (!RatedInputRange(DorvikType(ch), DorvikUnit(ch), &f.ratMin, &f.ratMax)) f.ratMin = f.ratMax = 0;
    if (DorvikPellin300mV(ch)) {
        f.ratMin = 0;
        f.ratMax = 300;
    }
    RangeRatSV(f);
}
int DorvikIRngCheck(int ch) {
    IRng_Field f = irng(ch);
    return IRngUsrOOR(&f, false);
}
// The words are coded with irngDecimals, and DorvikIRngFromWords decodes through ScaleOf of the
// same decimals. A range written and read back under the same type therefore keeps its scale.
int DorvikIRngToWords(int ch, short* lo, short* hi) {
    IRng_Field f = irng(ch);
    return IRngFrGuiToFile(&f, false, irngDecimals(ch), lo, hi);
}
void DorvikIRngFromWords(int ch, short lo, short hi) {
    IRng_Field f = irng(ch);
    IRngFrFileToGui(&f, false, ScaleOf(irngDecimals(ch)), lo, hi);
}
void DorvikOSLang(int ch, const char* text) { OSLang(os(ch), text); }
void DorvikOSSetPrecision(int ch) { OSSetPrecision(os(ch), osDecimals(ch)); }
// The rated offset is worked out by OSRatMRsR from a freshly built range field of the same channel
// and the channel's offset decimals.
void DorvikOSRated(int ch) {
    OS_Field f = os(ch);
    OSRatMRsR(&f, irng(ch), osDecimals(ch));
}
int DorvikOSCheck(int ch) {
    OS_Field f = os(ch);
    return OSUsrOOR(&f);
}
int DorvikOSToWord(int ch, short* word) {
    OS_Field f = os(ch);
    return OSFrGuiToFile(&f, osDecimals(ch), word);
}
void DorvikOSFromWord(int ch, short word) {
    OS_Field f = os(ch);
    OSFrFileToGui(&f, ScaleOf(osDecimals(ch)), word);
}
// Trace: type 9 gives mV, 11 gives V, 12 gives mA. Any other type gives °C for unit 0 and °F for
// any other unit. A Pellin channel on type 11 is first given V, then switched to mV below.
void DorvikUnitSymbol(int ch) {
    const int type = DorvikType(ch);
    int source = type == 9 ? US_MV : type == 11 ? US_V : type == 12 ? US_MA
                 : DorvikUnit(ch) != 0 ? US_DEG_F : US_DEG_C;
    if (DorvikPellin300mV(ch)) source = US_MV;
    ConfChannelUSChange(kCh, ch, source);
}

// ---- Type and Unit ---------------------------------------------------------------------------
void _mf_31_Type__HHCC(int* panel, int* control) { ConfChannelTypeHHCC(kCh, _gvCH, panel, control); }
void _ff_31_Type__lang(const char* text) { DorvikTypeLang(_gvCH, text); }
void _mf_31_Type__SV(int value) { DorvikSetType(_gvCH, value); }
int _mf_31_Type__GV() { return DorvikType(_gvCH); }
void _mf_31_Unit__HHCC(int* panel, int* control) {
    ConfChannelHHCC(kCh, _gvCH, &ChannelFieldIds::unit, panel, control);
}
void _ff_31_Unit__lang(const char* text) { DorvikUnitLang(_gvCH, text); }
void _mf_31_Unit__SV(int value) { DorvikSetUnit(_gvCH, value); }
int _mf_31_Unit__GV() { return DorvikUnit(_gvCH); }

int _fn_is_Pellin_300mV() { return DorvikPellin300mV(_gvCH) ? 1 : 0; }

// ---- input range ------------------------------------------------------------------------------
void _mf_31_IRng__init(IRng_Field* f) { *f = irng(_gvCH); }
void _ff_31_IRng__lang(const char* labelLo, const char* labelHi, const char* text1,
                       const char* text2) {
    RangeLang(irng(_gvCH), labelLo, labelHi, text1, text2);
}
int _ff_31_IRng__Query_Precision() { return irngDecimals(_gvCH); }
void _ff_31_IRng__Set_Precision() { DorvikIRngSetPrecision(_gvCH); }
void _mf_31_IRng__usr_SV(IRng_Field f) { RangeUsrSV(f); }
void _mf_31_IRng__rat_SV(IRng_Field f) { RangeRatSV(f); }
void _mf_31_IRng__usr_GV(IRng_Field* f) { RangeUsrGV(f); }
void _mf_31_IRng__rat_GV(IRng_Field* f) { RangeRatGV(f); }
void _mf_31_IRng__usr_GV_Swap(IRng_Field* f) { RangeUsrGVSwap(f); }
// Unlike DorvikIRngRated, type and unit come from the caller. The Pellin test still reads the Type
// ring of _gvCH, so the 0..300 override follows the ring, not the type passed.
void _ff_31_IRng__rat_MRiR(int type, int unit) {
    IRng_Field f = irng(_gvCH);
    // A type outside 0..12 has the rated range 0 .. 0: every limit fails.
    if (!RatedInputRange(type, unit, &f.ratMin, &f.ratMax)) f.ratMin = f.ratMax = 0;
    if (_fn_is_Pellin_300mV()) {
        f.ratMin = 0;
        f.ratMax = 300;
    }
    RangeRatSV(f);
}
int _mf_31_IRng__usr_OOR() { return DorvikIRngCheck(_gvCH); }
void _mf_31_IRng__usr_Hi_Light(IRng_Field f) { RangeUsrHiLight(f); }
int _ff_31_IRng__usr_CoDec() { return ScaleOf(irngDecimals(_gvCH)); }
short _ff_31_IRng__usr_Coding(float value) { return FieldCoding(value, irngDecimals(_gvCH)); }
int _ff_31_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi) { return DorvikIRngToWords(_gvCH, lo, hi); }
// Returns 0 in every case; nothing from the decoding is reported.
int _ff_31_IRng__usr_fr_FILE_to_GUI(short lo, short hi) {
    DorvikIRngFromWords(_gvCH, lo, hi);
    return 0;
}

// ---- offsets ----------------------------------------------------------------------------------
void _mf_31_OS__init(OS_Field* f) { *f = os(_gvCH); }
void _ff_31_OS__lang(const char* text) { DorvikOSLang(_gvCH, text); }
int _ff_31_OS__Query_Precision() { return osDecimals(_gvCH); }
void _ff_31_OS__Set_Precision() { DorvikOSSetPrecision(_gvCH); }
void _mf_31_OS__usr_SV(OS_Field f) { OSUsrSV(f); }
void _mf_31_OS__rat_SV(OS_Field f) { OSRatSV(f); }
void _mf_31_OS__usr_GV(OS_Field* f) { OSUsrGV(f); }
void _mf_31_OS__rat_GV(OS_Field* f) { OSRatGV(f); }
void _ff_31_OS__rat_MRsR() { DorvikOSRated(_gvCH); }
int _mf_31_OS__usr_OOR() { return DorvikOSCheck(_gvCH); }
void _mf_31_OS__usr_Hi_Light(OS_Field f, int flag) { OSUsrHiLight(f, flag); }
int _ff_31_OS__usr_CoDec() { return ScaleOf(osDecimals(_gvCH)); }
short _ff_31_OS__usr_Coding(float value) { return FieldCoding(value, osDecimals(_gvCH)); }
int _ff_31_OS__usr_fr_GUI_to_FILE(short* word) { return DorvikOSToWord(_gvCH, word); }
int _ff_31_OS__usr_fr_FILE_to_GUI(short word) {
    DorvikOSFromWord(_gvCH, word);
    return 0;
}

// ---- unit symbol --------------------------------------------------------------------------------
void _mf_31_US__init(int pictures[3]) { ConfChannelUSInit(kCh, _gvCH, pictures); }
void _mf_31_US__Change_Unit_Symbol() { DorvikUnitSymbol(_gvCH); }

// ---- measured values ------------------------------------------------------------------------------
void _mf_31_MSPV__init(MSPV_Field* f) { mspvOf(_gvCH, f); }
void _mf_31_MSPV__SV(MSPV_Field f) { MSPVSV(f); }
// Sets both channels whatever _gvCH is. The calibration page never shows 0 decimals: a type with 0
// decimals gets 1 there and keeps 0 on the configuration page.
void _ff_31_MSPV__Set_Precision() {
    for (int ch = 1; ch <= 2; ch++) {
        MSPV_Field f;
        mspvOf(ch, &f);
        const int d = DorvikPellin300mV(ch) ? 2 : MSPVDecimalsOf(DorvikType(ch));
        ConfSetAttr(f.p1, f.c1Value, ATTR_PRECISION, d);
        ConfSetAttr(f.p2, f.c2Value, ATTR_PRECISION, d == 0 ? 1 : d);
    }
    // A later _gvCH-driven call acts on channel 2 until something selects a channel again.
    _gvCH = kLastValue;
}
// The type is passed in, but the Pellin test reads the ring of the channel _gvCH selects.
int _ff_31_MSPV__Query_Decode(int type) {
    return _fn_is_Pellin_300mV() ? 100 : MSPVDivisorOf(type);
}
// A Pellin 0~300 mV channel gets divisor 100; every other channel gets its type's divisor.
void _ff_31_MSPV__Decoder() {
    for (int ch = 1; ch <= 2; ch++)
        _gaDecoder[ch - 1] = DorvikPellin300mV(ch) ? 100 : MSPVDivisorOf(DorvikType(ch));
    _gvCH = kLastValue;
}
void _mf_31_MSPV__Set_Color_Open(MSPV_Field f, int open) { MSPVSetColorOpen(f, open != 0); }
void _mf_31_MSPV__Open_or_Not(MSPV_Field f, int open) { MSPVOpenOrNot(f, open != 0); }
// words[0] is channel 1 and words[1] is channel 2. Each is shown through its own _gaDecoder entry,
// so the divisors must be updated after a type change for the shown values to follow.
void _mf_31_MSPV__fr_FILE_to_GUI(const short* words) {
    for (int ch = 1; ch <= 2; ch++) {
        MSPV_Field f;
        mspvOf(ch, &f);
        MSPVShowWord(&f, words[ch - 1], _gaDecoder[ch - 1], false);
    }
    _gvCH = kLastValue;
}
void _mf_31_MSPV__Set_Color_End() {
    // The value colours back to black; the open indicators keep theirs.
    for (int ch = 1; ch <= 2; ch++) {
        MSPV_Field f;
        mspvOf(ch, &f);
        ConfSetAttr(f.p1, f.c1Value, ATTR_TEXT_COLOR, COLOR_BLACK);
        ConfSetAttr(f.p2, f.c2Value, ATTR_TEXT_COLOR, COLOR_BLACK);
    }
    _gvCH = kLastValue;
}

// ---- callbacks of the offsets and the channel switch ----------------------------------------------------
// The offset callbacks select their channel on every event.
int _ev1_OSu(int, int, int event, void*, int, int) {
    _gvCH = 1;
    return ConfChannelOffsetEvent(1, event, DorvikOSCheck, _fn_Help);
}
int _ev2_OSu(int, int, int event, void*, int, int) {
    _gvCH = 2;
    return ConfChannelOffsetEvent(2, event, DorvikOSCheck, _fn_Help);
}

// Only a commit selects: switch value 0 selects channel 1 and any other value selects channel 2.
// Every event returns 0.
int _evCH(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT) _gvCH = ConfGetInt(panel, control) != 0 ? 2 : 1;
    return 0;
}

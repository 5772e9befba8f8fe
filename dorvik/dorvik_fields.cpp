// Dorvik's members of the per-field helper family: each fills its descriptor
// from the control ids of the channel that _gvCH selects and calls the shared
// operation. A Pellin channel on type 11 is the 0~300 mV range.
#include "dorvik.h"
#include "channels.h"
#include "ctrlset.h"
#include "userint.h"

int _gaDecoder[2] = {10, 10};

namespace {
const TwoChannelFields kCh = {
    &_vgP1,
    {{P1_TYPE1,
      {P1_CH1_LO, P1_CH1_HI, P1_CH1_RMIN, P1_CH1_RMAX, P1_CH1_TEXT1, P1_CH1_TEXT2},
      P1_PV1_OS, P1_PV1_RAT, P1_PV1_OS_TEXT,
      {132, 133, 134},
      P1_UNIT1},
     {P1_TYPE2,
      {P1_CH2_LO, P1_CH2_HI, P1_CH2_RMIN, P1_CH2_RMAX, P1_CH2_TEXT1, P1_CH2_TEXT2},
      P1_PV2_OS, P1_PV2_RAT, P1_PV2_OS_TEXT,
      {135, 136, 137},
      P1_UNIT2}},
};

// Unit-symbol sources, hidden on the configuration page.
enum { US_DEG_C = 25, US_DEG_F = 26, US_V = 27, US_MV = 28, US_MA = 29 };
constexpr int kPellin300mV = 11;

struct MspvIds {
    int c1Value, c1Open, c2Value, c2Open;
};
const MspvIds kMspv[2] = {{P1_PV1, P1_PV1_OPEN, P2_PV1, P2_PV1_OPEN},
                          {P1_PV2, P1_PV2_OPEN, P2_PV2, P2_PV2_OPEN}};

// The one control of a Type or Unit operation; none for a selector other
// than 1 and 2.
using Hhcc = void (*)(int* panel, int* control);
void setLabel(Hhcc hhcc, const char* text) {
    int panel = 0, control = 0;
    hhcc(&panel, &control);
    if (control) ConfSetAttr(panel, control, ATTR_LABEL_TEXT, text);
}
void setValue(Hhcc hhcc, int value) {
    int panel = 0, control = 0;
    hhcc(&panel, &control);
    if (control) ConfSetVal(panel, control, value);
}
int getValue(Hhcc hhcc) {
    int panel = 0, control = 0;
    hhcc(&panel, &control);
    return control ? ConfGetInt(panel, control) : 0;
}

int typeNow() { return _mf_31_Type__GV(); }
int unitNow() { return _mf_31_Unit__GV(); }
}  // namespace

// ---- Type and Unit ---------------------------------------------------------------------------
void _mf_31_Type__HHCC(int* panel, int* control) { ConfChannelTypeHHCC(kCh, panel, control); }
void _ff_31_Type__lang(const char* text) { setLabel(_mf_31_Type__HHCC, text); }
void _mf_31_Type__SV(int value) { setValue(_mf_31_Type__HHCC, value); }
int _mf_31_Type__GV() { return getValue(_mf_31_Type__HHCC); }
void _mf_31_Unit__HHCC(int* panel, int* control) {
    ConfChannelHHCC(kCh, &ChannelFieldIds::unit, panel, control);
}
void _ff_31_Unit__lang(const char* text) { setLabel(_mf_31_Unit__HHCC, text); }
void _mf_31_Unit__SV(int value) { setValue(_mf_31_Unit__HHCC, value); }
int _mf_31_Unit__GV() { return getValue(_mf_31_Unit__HHCC); }

int _fn_is_Pellin_300mV() { return _vgPellin == 1 && typeNow() == kPellin300mV ? 1 : 0; }

// ---- input range ------------------------------------------------------------------------------
void _mf_31_IRng__init(IRng_Field* f) { ConfChannelIRngInit(kCh, f); }
void _ff_31_IRng__lang(const char* labelLo, const char* labelHi, const char* text1,
                       const char* text2) {
    IRng_Field f;
    _mf_31_IRng__init(&f);
    RangeLang(f, labelLo, labelHi, text1, text2);
}
int _ff_31_IRng__Query_Precision() { return _fn_is_Pellin_300mV() ? 2 : IRngDecimalsOf(typeNow()); }
void _ff_31_IRng__Set_Precision() {
    IRng_Field f;
    _mf_31_IRng__init(&f);
    RangeSetPrecision(f, _ff_31_IRng__Query_Precision());
}
void _mf_31_IRng__usr_SV(IRng_Field f) { RangeUsrSV(f); }
void _mf_31_IRng__rat_SV(IRng_Field f) { RangeRatSV(f); }
void _mf_31_IRng__usr_GV(IRng_Field* f) { RangeUsrGV(f); }
void _mf_31_IRng__rat_GV(IRng_Field* f) { RangeRatGV(f); }
void _mf_31_IRng__usr_GV_Swap(IRng_Field* f) { RangeUsrGVSwap(f); }
void _ff_31_IRng__rat_MRiR(int type, int unit) {
    IRng_Field f;
    _mf_31_IRng__init(&f);
    // A type outside 0..12 has the rated range 0 .. 0: every limit fails.
    if (!RatedInputRange(type, unit, &f.ratMin, &f.ratMax)) f.ratMin = f.ratMax = 0;
    if (_fn_is_Pellin_300mV()) {
        f.ratMin = 0;
        f.ratMax = 300;
    }
    RangeRatSV(f);
}
int _mf_31_IRng__usr_OOR() {
    IRng_Field f;
    _mf_31_IRng__init(&f);
    return IRngUsrOOR(&f, false);
}
void _mf_31_IRng__usr_Hi_Light(IRng_Field f) { RangeUsrHiLight(f); }
int _ff_31_IRng__usr_CoDec() { return ScaleOf(_ff_31_IRng__Query_Precision()); }
short _ff_31_IRng__usr_Coding(float value) {
    return FieldCoding(value, _ff_31_IRng__Query_Precision());
}
int _ff_31_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi) {
    IRng_Field f;
    _mf_31_IRng__init(&f);
    return IRngFrGuiToFile(&f, false, _ff_31_IRng__Query_Precision(), lo, hi);
}
int _ff_31_IRng__usr_fr_FILE_to_GUI(short lo, short hi) {
    IRng_Field f;
    _mf_31_IRng__init(&f);
    IRngFrFileToGui(&f, false, _ff_31_IRng__usr_CoDec(), lo, hi);
    return 0;
}

// ---- offsets ----------------------------------------------------------------------------------
void _mf_31_OS__init(OS_Field* f) { ConfChannelOSInit(kCh, f); }
void _ff_31_OS__lang(const char* text) {
    OS_Field f;
    _mf_31_OS__init(&f);
    OSLang(f, text);
}
int _ff_31_OS__Query_Precision() { return _fn_is_Pellin_300mV() ? 2 : OSDecimalsOf(typeNow()); }
void _ff_31_OS__Set_Precision() {
    OS_Field f;
    _mf_31_OS__init(&f);
    OSSetPrecision(f, _ff_31_OS__Query_Precision());
}
void _mf_31_OS__usr_SV(OS_Field f) { OSUsrSV(f); }
void _mf_31_OS__rat_SV(OS_Field f) { OSRatSV(f); }
void _mf_31_OS__usr_GV(OS_Field* f) { OSUsrGV(f); }
void _mf_31_OS__rat_GV(OS_Field* f) { OSRatGV(f); }
void _ff_31_OS__rat_MRsR() {
    OS_Field f;
    _mf_31_OS__init(&f);
    IRng_Field r;
    _mf_31_IRng__init(&r);
    OSRatMRsR(&f, r, _ff_31_OS__Query_Precision());
}
int _mf_31_OS__usr_OOR() {
    OS_Field f;
    _mf_31_OS__init(&f);
    return OSUsrOOR(&f);
}
void _mf_31_OS__usr_Hi_Light(OS_Field f, int flag) { OSUsrHiLight(f, flag); }
int _ff_31_OS__usr_CoDec() { return ScaleOf(_ff_31_OS__Query_Precision()); }
short _ff_31_OS__usr_Coding(float value) { return FieldCoding(value, _ff_31_OS__Query_Precision()); }
int _ff_31_OS__usr_fr_GUI_to_FILE(short* word) {
    OS_Field f;
    _mf_31_OS__init(&f);
    return OSFrGuiToFile(&f, _ff_31_OS__Query_Precision(), word);
}
int _ff_31_OS__usr_fr_FILE_to_GUI(short word) {
    OS_Field f;
    _mf_31_OS__init(&f);
    OSFrFileToGui(&f, _ff_31_OS__usr_CoDec(), word);
    return 0;
}

// ---- unit symbol --------------------------------------------------------------------------------
void _mf_31_US__init(int pictures[3]) { ConfChannelUSInit(kCh, pictures); }
void _mf_31_US__Change_Unit_Symbol() {
    const int type = typeNow();
    int source = type == 9 ? US_MV : type == 11 ? US_V : type == 12 ? US_MA
                 : unitNow() != 0 ? US_DEG_F : US_DEG_C;
    if (_fn_is_Pellin_300mV()) source = US_MV;
    ConfChannelUSChange(kCh, source);
}

// ---- measured values ------------------------------------------------------------------------------
void _mf_31_MSPV__init(MSPV_Field* f) {
    *f = MSPV_Field{};
    const MspvIds& ids = kMspv[_gvCH == 1 ? 0 : 1];
    f->p1 = _vgP1;
    f->c1Value = ids.c1Value;
    f->c1Open = ids.c1Open;
    f->p2 = _vgP2;
    f->c2Value = ids.c2Value;
    f->c2Open = ids.c2Open;
}
void _mf_31_MSPV__SV(MSPV_Field f) { MSPVSV(f); }
void _ff_31_MSPV__Set_Precision() {
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;
        MSPV_Field f;
        _mf_31_MSPV__init(&f);
        int d = _fn_is_Pellin_300mV() ? 2 : MSPVDecimalsOf(typeNow());
        ConfSetAttr(f.p1, f.c1Value, ATTR_PRECISION, d);
        ConfSetAttr(f.p2, f.c2Value, ATTR_PRECISION, d == 0 ? 1 : d);
    }
}
int _ff_31_MSPV__Query_Decode(int type) {
    return _fn_is_Pellin_300mV() ? 100 : MSPVDivisorOf(type);
}
void _ff_31_MSPV__Decoder() {
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;
        _gaDecoder[ch - 1] = _ff_31_MSPV__Query_Decode(typeNow());
    }
}
void _mf_31_MSPV__Set_Color_Open(MSPV_Field f, int open) { MSPVSetColorOpen(f, open != 0); }
void _mf_31_MSPV__Open_or_Not(MSPV_Field f, int open) { MSPVOpenOrNot(f, open != 0); }
void _mf_31_MSPV__fr_FILE_to_GUI(const short* words) {
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;
        MSPV_Field f;
        _mf_31_MSPV__init(&f);
        MSPVShowWord(&f, words[ch - 1], _gaDecoder[ch - 1], false);
    }
}
void _mf_31_MSPV__Set_Color_End() {
    // The value colours back to black; the open indicators keep theirs.
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;
        MSPV_Field f;
        _mf_31_MSPV__init(&f);
        ConfSetAttr(f.p1, f.c1Value, ATTR_TEXT_COLOR, COLOR_BLACK);
        ConfSetAttr(f.p2, f.c2Value, ATTR_TEXT_COLOR, COLOR_BLACK);
    }
}

// ---- callbacks of the offsets and the channel switch ----------------------------------------------------
int _ev1_OSu(int, int, int event, void*, int, int) {
    return ConfChannelOffsetEvent(1, event, _mf_31_OS__usr_OOR, _fn_Help);
}
int _ev2_OSu(int, int, int event, void*, int, int) {
    return ConfChannelOffsetEvent(2, event, _mf_31_OS__usr_OOR, _fn_Help);
}

int _evCH(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT) _gvCH = ConfGetInt(panel, control) != 0 ? 2 : 1;
    return 0;
}

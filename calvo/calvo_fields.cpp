// Calvo's members of the per-field helper family for the fields of its two
// input channels: type, input range, offset, unit pictures and the three
// measured values. Each fills its descriptor from the control ids of the
// channel _gvCH selects and calls the shared operation.
#include <cstdio>

#include "calvo.h"
#include "channels.h"
#include "ctrlset.h"
#include "userint.h"

int _gaDecoder[3] = {10, 100, 10};

namespace {
const TwoChannelFields kCh = {
    &_vgP1,
    {{P1_TYPE1,
      {P1_IRNG1_LO, P1_IRNG1_HI, P1_IRNG1_RMIN, P1_IRNG1_RMAX, P1_IRNG1_TEXT1, P1_IRNG1_TEXT2},
      P1_PV1_OS, P1_OS1_RAT, P1_OS1_TEXT,
      {P1_US1_LO, P1_US1_HI, P1_US1_OS}},
     {P1_TYPE2,
      {P1_IRNG2_LO, P1_IRNG2_HI, P1_IRNG2_RMIN, P1_IRNG2_RMAX, P1_IRNG2_TEXT1, P1_IRNG2_TEXT2},
      P1_PV2_OS, P1_OS2_RAT, P1_OS2_TEXT,
      {P1_US2_LO, P1_US2_HI, P1_US2_OS}}},
};
// Value and open indicator of the measured values 1..3 on both pages.
struct MspvIds {
    int c1Value, c1Open, c2Value, c2Open;
};
const MspvIds kMspv[3] = {{P1_PV1, P1_PV1_OPEN, P2_PV1, P2_PV1_OPEN},
                          {P1_PV2, P1_PV2_OPEN, P2_PV2, P2_PV2_OPEN},
                          {P1_PV3, P1_PV3_OPEN, P2_PV3, P2_PV3_OPEN}};

IRng_Field irng() {
    IRng_Field f;
    _mf_32_IRng__init(&f);
    return f;
}
OS_Field os() {
    OS_Field f;
    _mf_32_OS__init(&f);
    return f;
}
int typeNow() { return _mf_32_Type__GV(); }
// The type of channel i (1, 2); the third value keeps channel 2's.
int typeOfValue(int i) {
    _gvCH = i;
    return typeNow();
}
}  // namespace

// ---- type --------------------------------------------------------------------------------
void _mf_32_Type__HHCC(int* panel, int* control) { ConfChannelTypeHHCC(kCh, panel, control); }
void _ff_32_Type__lang(const char* text) {
    ConfSetAttr(_vgP1, ConfChannelIds(kCh).type, ATTR_LABEL_TEXT, text);
}
void _mf_32_Type__SV(int value) { ConfShowChoice(_vgP1, ConfChannelIds(kCh).type, value, false); }
int _mf_32_Type__GV() { return ConfChannelType(kCh); }

// ---- input range -------------------------------------------------------------------------
void _mf_32_IRng__init(IRng_Field* f) { ConfChannelIRngInit(kCh, f); }
void _ff_32_IRng__lang(const char* labelLo, const char* labelHi, const char* text1,
                       const char* text2) {
    RangeLang(irng(), labelLo, labelHi, text1, text2);
}
int _ff_32_IRng__Query_Precision() { return CalvoDecimalsOf(typeNow()); }
void _ff_32_IRng__Set_Precision() { RangeSetPrecision(irng(), _ff_32_IRng__Query_Precision()); }
void _mf_32_IRng__usr_SV(IRng_Field f) { RangeUsrSV(f); }
void _mf_32_IRng__rat_SV(IRng_Field f) { RangeRatSV(f); }
void _mf_32_IRng__usr_GV(IRng_Field* f) { RangeUsrGV(f); }
void _mf_32_IRng__rat_GV(IRng_Field* f) { RangeRatGV(f); }
void _mf_32_IRng__usr_GV_Swap(IRng_Field* f) { RangeUsrGVSwap(f); }
void _ff_32_IRng__rat_MRiR(int type) {
    const CalvoRange* r = CalvoRangeOf(type);
    if (!r) return;  // no such range: the rated controls keep their values
    IRng_Field f = irng();
    f.ratMin = r->ratedMin;
    f.ratMax = r->ratedMax;
    RangeRatSV(f);
}
int _mf_32_IRng__usr_OOR() {
    IRng_Field f = irng();
    return IRngUsrOOR(&f, false);
}
void _mf_32_IRng__usr_Hi_Light(IRng_Field f) { RangeUsrHiLight(f); }
int _ff_32_IRng__usr_CoDec() { return CalvoScaleOf(typeNow()); }
short _ff_32_IRng__usr_Coding(float value) { return FieldCoding(value, _ff_32_IRng__Query_Precision()); }
int _ff_32_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi) {
    IRng_Field f = irng();
    return IRngFrGuiToFile(&f, false, _ff_32_IRng__Query_Precision(), lo, hi);
}
int _ff_32_IRng__usr_fr_FILE_to_GUI(short lo, short hi) {
    IRng_Field f = irng();
    IRngFrFileToGui(&f, false, _ff_32_IRng__usr_CoDec(), lo, hi);
    return 0;
}

// ---- offset ------------------------------------------------------------------------------
void _mf_32_OS__init(OS_Field* f) { ConfChannelOSInit(kCh, f); }
void _ff_32_OS__lang(const char* text) { OSLang(os(), text); }
int _ff_32_OS__Query_Precision() { return CalvoDecimalsOf(typeNow()); }
void _ff_32_OS__Set_Precision() { OSSetPrecision(os(), _ff_32_OS__Query_Precision()); }
void _mf_32_OS__usr_SV(OS_Field f) { OSUsrSV(f); }
void _mf_32_OS__rat_SV(OS_Field f) { OSRatSV(f); }
void _mf_32_OS__usr_GV(OS_Field* f) { OSUsrGV(f); }
void _mf_32_OS__rat_GV(OS_Field* f) { OSRatGV(f); }
void _ff_32_OS__rat_MRsR() {
    IRng_Field r = irng();
    RangeRatGV(&r);
    OS_Field f = os();
    double limit = 0.05 * (static_cast<double>(r.ratMax) - r.ratMin);
    if (typeNow() == 17) limit -= 0.005;  // 0.27, not 0.275
    f.rat = static_cast<float>(limit);
    OSRatSV(f);
    char text[96];
    std::snprintf(text, sizeof text,
                  _ff_32_OS__Query_Precision() == 1 ? "- %-3.1f   ~   + %-3.1f" : "- %-3.2f   ~   + %-3.2f",
                  static_cast<double>(f.rat), static_cast<double>(f.rat));
    ConfSetVal(f.panel, f.cText, text);
}
int _mf_32_OS__usr_OOR() {
    OS_Field f = os();
    return OSUsrOOR(&f);
}
void _mf_32_OS__usr_Hi_Light(OS_Field f, int flag) { OSUsrHiLight(f, flag); }
int _ff_32_OS__usr_CoDec() { return CalvoScaleOf(typeNow()); }
short _ff_32_OS__usr_Coding(float value) { return FieldCoding(value, _ff_32_OS__Query_Precision()); }
int _ff_32_OS__usr_fr_GUI_to_FILE(short* word) {
    OS_Field f = os();
    return OSFrGuiToFile(&f, _ff_32_OS__Query_Precision(), word);
}
int _ff_32_OS__usr_fr_FILE_to_GUI(short word) {
    OS_Field f = os();
    OSFrFileToGui(&f, _ff_32_OS__usr_CoDec(), word);
    return 0;
}

// ---- unit pictures -------------------------------------------------------------------------
void _mf_32_US__init(int pictures[3]) { ConfChannelUSInit(kCh, pictures); }
void _mf_32_US__Change_Unit_Symbol() {
    const CalvoRange* r = CalvoRangeOf(typeNow());
    if (!r) return;
    ConfChannelUSChange(kCh, r->unit == CALVO_UNIT_MV ? P1_SRC_MV
                             : r->unit == CALVO_UNIT_V ? P1_SRC_V
                                                       : P1_SRC_MA);
}

// ---- measured values -------------------------------------------------------------------------
void _mf_32_MSPV__init(MSPV_Field* f) {
    *f = MSPV_Field{};
    const MspvIds& m = kMspv[(_gvCH >= 1 && _gvCH <= 3) ? _gvCH - 1 : 0];
    f->p1 = _vgP1;
    f->c1Value = m.c1Value;
    f->c1Open = m.c1Open;
    f->p2 = _vgP2;
    f->c2Value = m.c2Value;
    f->c2Open = m.c2Open;
}
void _mf_32_MSPV__SV(MSPV_Field f) { MSPVSV(f); }
void _ff_32_MSPV__Set_Precision() {
    int type = 0;
    for (int i = 1; i <= 3; i++) {
        if (i < 3) type = typeOfValue(i);
        _gvCH = i;
        MSPV_Field f;
        _mf_32_MSPV__init(&f);
        int d = (i == 3 || type == 0) ? 1 : 2;
        ConfSetAttr(f.p1, f.c1Value, ATTR_PRECISION, d);
        ConfSetAttr(f.p2, f.c2Value, ATTR_PRECISION, d);
    }
}
int _ff_32_MSPV__Query_Decode(int type) { return type == 0 ? 10 : 100; }
void _ff_32_MSPV__Decoder() {
    for (int i = 0; i < 3; i++) {
        _gvCH = i + 1;
        _gaDecoder[i] = i < 2 ? _ff_32_MSPV__Query_Decode(typeNow()) : 10;
    }
}
void _mf_32_MSPV__Set_Color_Open(MSPV_Field f, int open) { MSPVSetColorOpen(f, open != 0); }
void _mf_32_MSPV__Open_or_Not(MSPV_Field f, int open) { MSPVOpenOrNot(f, open != 0); }
void _mf_32_MSPV__fr_FILE_to_GUI(const short* words) { MSPVShowAll(_mf_32_MSPV__init, words, _gaDecoder); }
void _mf_32_MSPV__Set_Color_End() { MSPVColourEndAll(_mf_32_MSPV__init); }

// ---- callbacks of the range and offset fields -------------------------------------------------
namespace {
int rangeCallback(int channel, int event) {
    _gvCH = channel;
    if (event == EVENT_COMMIT) {
        _mf_32_IRng__usr_OOR();
        _ff_32_ORng__rat_MRoR();
    }
    _fn_Help(event, "222_input_range.htm");
    return 0;
}
}  // namespace

int _ev32_1_IR(int, int, int event, void*, int, int) { return rangeCallback(1, event); }
int _ev32_2_IR(int, int, int event, void*, int, int) { return rangeCallback(2, event); }
int _ev32_1_OSu(int, int, int event, void*, int, int) {
    return ConfChannelOffsetEvent(1, event, _mf_32_OS__usr_OOR, _fn_Help);
}
int _ev32_2_OSu(int, int, int event, void*, int, int) {
    return ConfChannelOffsetEvent(2, event, _mf_32_OS__usr_OOR, _fn_Help);
}

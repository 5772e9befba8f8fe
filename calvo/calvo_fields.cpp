// Calvo's members of the per-field helper family for the fields of its two
// input channels: type, input range, offset, unit pictures and the three
// measured values. The Calvo* forms take the channel (1, any other value 2)
// and call the shared operation with that channel's control ids; the named
// members pass the channel _gvCH selects.
#include <cstdio>

#include "calvo.h"
#include "calvo2.h"
#include "channels.h"
#include "ctrlset.h"
#include "userint.h"

// Decoders of the measured values 1..3, in that order, handed to MSPVShowAll. _ff_32_MSPV__Decoder
// refills the first two from the channel types and always sets the third to 10.
int _gaDecoder[3] = {10, 100, 10};

namespace {
// Control ids of both input channels on page 1. The page is held as a pointer to _vgP1, so the
// panel handle is read when a field is used, not when this table is built.
const TwoChannelFields kCh = {
    .page = &_vgP1,
    .channel = {{.type = P1_TYPE1,
                 .range = {.lo = P1_IRNG1_LO, .hi = P1_IRNG1_HI, .rmin = P1_IRNG1_RMIN, .rmax = P1_IRNG1_RMAX,
                           .text1 = P1_IRNG1_TEXT1, .text2 = P1_IRNG1_TEXT2},
                 .osUser = P1_PV1_OS,
                 .osRated = P1_OS1_RAT,
                 .osText = P1_OS1_TEXT,
                 .unitPictures = {P1_US1_LO, P1_US1_HI, P1_US1_OS}},
                {.type = P1_TYPE2,
                 .range = {.lo = P1_IRNG2_LO, .hi = P1_IRNG2_HI, .rmin = P1_IRNG2_RMIN, .rmax = P1_IRNG2_RMAX,
                           .text1 = P1_IRNG2_TEXT1, .text2 = P1_IRNG2_TEXT2},
                 .osUser = P1_PV2_OS,
                 .osRated = P1_OS2_RAT,
                 .osText = P1_OS2_TEXT,
                 .unitPictures = {P1_US2_LO, P1_US2_HI, P1_US2_OS}}},
};
// Value and open indicator of the measured values 1..3 on both pages.
struct MspvIds {
    int c1Value, c1Open, c2Value, c2Open;
};
// Indexed by measured value minus one: row 0 is value 1 on both pages.
const MspvIds kMspv[3] = {{P1_PV1, P1_PV1_OPEN, P2_PV1, P2_PV1_OPEN},
                          {P1_PV2, P1_PV2_OPEN, P2_PV2, P2_PV2_OPEN},
                          {P1_PV3, P1_PV3_OPEN, P2_PV3, P2_PV3_OPEN}};
// The range 0~5.5mA: its offset limit is 0.27, not 5 % of the span.
constexpr int kRange0to5mA5 = 17;

// Builds a fresh range descriptor from the channel's ids on each call. Callers change their own
// copy; for example, CalvoIRngRated fills ratMin and ratMax before writing.
IRng_Field irng(int ch) {
    IRng_Field f;
    CalvoIRngInit(ch, &f);
    return f;
}
OS_Field os(int ch) {
    OS_Field f;
    ConfChannelOSInit(kCh, ch, &f);
    return f;
}
// Decimals and scale come from the type selected on the panel now, so they follow every type
// change without being stored.
int decimalsOf(int ch) { return CalvoDecimalsOf(CalvoType(ch)); }
int scaleOf(int ch) { return CalvoScaleOf(CalvoType(ch)); }

void mspvOf(int i, MSPV_Field* f) {
    // A value number outside 1..3 falls back to value 1: mspvOf(0, f) and mspvOf(4, f) both give
    // P1_PV1 and P2_PV1.
    const MspvIds& m = kMspv[(i >= 1 && i <= 3) ? i - 1 : 0];
    *f = MSPV_Field{};
    f->p1 = _vgP1;
    f->c1Value = m.c1Value;
    f->c1Open = m.c1Open;
    f->p2 = _vgP2;
    f->c2Value = m.c2Value;
    f->c2Open = m.c2Open;
}
// The third measured value follows channel 2's type; the named members that
// work on all three values leave _gvCH at it.
constexpr int kLastValue = 3;
}  // namespace

// ---- the members for a channel given -------------------------------------------------------
int CalvoType(int ch) { return ConfChannelType(kCh, ch); }
// Shows the type code in the channel's type selector on page 1. The range, offset and unit
// pictures are not updated by this call.
void CalvoSetType(int ch, int code) { ConfShowChoice(_vgP1, ConfChannelIds(kCh, ch).type, code, false); }
void CalvoTypeLang(int ch, const char* text) {
    ConfSetAttr(_vgP1, ConfChannelIds(kCh, ch).type, ATTR_LABEL_TEXT, text);
}
void CalvoIRngInit(int ch, IRng_Field* f) { ConfChannelIRngInit(kCh, ch, f); }
void CalvoIRngLang(int ch, const char* const* texts) {
    RangeLang(irng(ch), texts[0], texts[1], texts[2], texts[3]);
}
void CalvoIRngSetPrecision(int ch) { RangeSetPrecision(irng(ch), decimalsOf(ch)); }
// Looks the type code up in the range table and writes its rated minimum and maximum into the
// channel's rated controls.
void CalvoIRngRated(int ch, int code) {
    const CalvoRange* r = CalvoRangeOf(code);
    if (!r) return;  // no such range: the rated controls keep their values
    IRng_Field f = irng(ch);
    f.ratMin = r->ratedMin;
    f.ratMax = r->ratedMax;
    RangeRatSV(f);
}
// Returns IRngUsrOOR's result for the user range. rangeCallback calls this on each commit and
// ignores the result.
int CalvoIRngCheck(int ch) {
    IRng_Field f = irng(ch);
    return IRngUsrOOR(&f, false);
}
// Converts the user range shown on the panel into two file words using the channel's decimals. The
// result of IRngFrGuiToFile is returned unchanged.
int CalvoIRngToWords(int ch, short* lo, short* hi) {
    IRng_Field f = irng(ch);
    return IRngFrGuiToFile(&f, false, decimalsOf(ch), lo, hi);
}
// The reverse direction uses the scale, not the decimals, of the channel's current type.
void CalvoIRngFromWords(int ch, short lo, short hi) {
    IRng_Field f = irng(ch);
    IRngFrFileToGui(&f, false, scaleOf(ch), lo, hi);
}
void CalvoOSLang(int ch, const char* text) { OSLang(os(ch), text); }
void CalvoOSSetPrecision(int ch) { OSSetPrecision(os(ch), decimalsOf(ch)); }
void CalvoOSRated(int ch) {
    IRng_Field r = irng(ch);
    RangeRatGV(&r);
    OS_Field f = os(ch);
    // The offset limit is 5 % of the rated span: rated 0 to 20 gives 1.0. For type 17, rated 0 to
    // 5.5, the 0.275 less 0.005 gives 0.27.
    double limit = 0.05 * (static_cast<double>(r.ratMax) - r.ratMin);
    if (CalvoType(ch) == kRange0to5mA5) limit -= 0.005;
    f.rat = static_cast<float>(limit);
    OSRatSV(f);
    char text[96];
    // The hint shows the limit both ways at the channel's decimals. One decimal gives "- 1.0   ~
    // + 1.0"; otherwise two are shown, as in "- 0.27   ~   + 0.27".
    std::snprintf(text, sizeof text, decimalsOf(ch) == 1 ? "- %-3.1f   ~   + %-3.1f" : "- %-3.2f   ~   + %-3.2f",
                  static_cast<double>(f.rat), static_cast<double>(f.rat));
    ConfSetVal(f.panel, f.cText, text);
}
int CalvoOSCheck(int ch) {
    OS_Field f = os(ch);
    return OSUsrOOR(&f);
}
int CalvoOSToWord(int ch, short* word) {
    OS_Field f = os(ch);
    return OSFrGuiToFile(&f, decimalsOf(ch), word);
}
void CalvoOSFromWord(int ch, short word) {
    OS_Field f = os(ch);
    OSFrFileToGui(&f, scaleOf(ch), word);
}
void CalvoUnitSymbol(int ch) {
    const CalvoRange* r = CalvoRangeOf(CalvoType(ch));
    if (!r) return;
    // A millivolt range shows the mV picture, a volt range the V picture and any other unit the mA
    // picture. An unknown type code leaves the pictures as they are.
    ConfChannelUSChange(kCh, ch, r->unit == CALVO_UNIT_MV ? P1_SRC_MV : r->unit == CALVO_UNIT_V ? P1_SRC_V : P1_SRC_MA);
}

// ---- type --------------------------------------------------------------------------------
void _mf_32_Type__HHCC(int* panel, int* control) { ConfChannelTypeHHCC(kCh, _gvCH, panel, control); }
void _ff_32_Type__lang(const char* text) { CalvoTypeLang(_gvCH, text); }
void _mf_32_Type__SV(int value) { CalvoSetType(_gvCH, value); }
int _mf_32_Type__GV() { return CalvoType(_gvCH); }

// ---- input range -------------------------------------------------------------------------
void _mf_32_IRng__init(IRng_Field* f) { CalvoIRngInit(_gvCH, f); }
void _ff_32_IRng__lang(const char* labelLo, const char* labelHi, const char* text1,
                       const char* text2) {
    RangeLang(irng(_gvCH), labelLo, labelHi, text1, text2);
}
int _ff_32_IRng__Query_Precision() { return decimalsOf(_gvCH); }
void _ff_32_IRng__Set_Precision() { CalvoIRngSetPrecision(_gvCH); }
void _mf_32_IRng__usr_SV(IRng_Field f) { RangeUsrSV(f); }
void _mf_32_IRng__rat_SV(IRng_Field f) { RangeRatSV(f); }
void _mf_32_IRng__usr_GV(IRng_Field* f) { RangeUsrGV(f); }
void _mf_32_IRng__rat_GV(IRng_Field* f) { RangeRatGV(f); }
void _mf_32_IRng__usr_GV_Swap(IRng_Field* f) { RangeUsrGVSwap(f); }
void _ff_32_IRng__rat_MRiR(int type) { CalvoIRngRated(_gvCH, type); }
int _mf_32_IRng__usr_OOR() { return CalvoIRngCheck(_gvCH); }
void _mf_32_IRng__usr_Hi_Light(IRng_Field f) { RangeUsrHiLight(f); }
int _ff_32_IRng__usr_CoDec() { return scaleOf(_gvCH); }
// Codes a value at the decimals of the channel _gvCH selects, so _gvCH must name the right channel
// before this is called.
short _ff_32_IRng__usr_Coding(float value) { return FieldCoding(value, decimalsOf(_gvCH)); }
int _ff_32_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi) { return CalvoIRngToWords(_gvCH, lo, hi); }
int _ff_32_IRng__usr_fr_FILE_to_GUI(short lo, short hi) {
    CalvoIRngFromWords(_gvCH, lo, hi);
    return 0;
}

// ---- offset ------------------------------------------------------------------------------
void _mf_32_OS__init(OS_Field* f) { *f = os(_gvCH); }
void _ff_32_OS__lang(const char* text) { CalvoOSLang(_gvCH, text); }
int _ff_32_OS__Query_Precision() { return decimalsOf(_gvCH); }
void _ff_32_OS__Set_Precision() { CalvoOSSetPrecision(_gvCH); }
void _mf_32_OS__usr_SV(OS_Field f) { OSUsrSV(f); }
void _mf_32_OS__rat_SV(OS_Field f) { OSRatSV(f); }
void _mf_32_OS__usr_GV(OS_Field* f) { OSUsrGV(f); }
void _mf_32_OS__rat_GV(OS_Field* f) { OSRatGV(f); }
void _ff_32_OS__rat_MRsR() { CalvoOSRated(_gvCH); }
int _mf_32_OS__usr_OOR() { return CalvoOSCheck(_gvCH); }
void _mf_32_OS__usr_Hi_Light(OS_Field f, int flag) { OSUsrHiLight(f, flag); }
int _ff_32_OS__usr_CoDec() { return scaleOf(_gvCH); }
short _ff_32_OS__usr_Coding(float value) { return FieldCoding(value, decimalsOf(_gvCH)); }
int _ff_32_OS__usr_fr_GUI_to_FILE(short* word) { return CalvoOSToWord(_gvCH, word); }
int _ff_32_OS__usr_fr_FILE_to_GUI(short word) {
    CalvoOSFromWord(_gvCH, word);
    return 0;
}

// ---- unit pictures -------------------------------------------------------------------------
void _mf_32_US__init(int pictures[3]) { ConfChannelUSInit(kCh, _gvCH, pictures); }
void _mf_32_US__Change_Unit_Symbol() { CalvoUnitSymbol(_gvCH); }

// ---- measured values -------------------------------------------------------------------------
void _mf_32_MSPV__init(MSPV_Field* f) { mspvOf(_gvCH, f); }
void _mf_32_MSPV__SV(MSPV_Field f) { MSPVSV(f); }
void _ff_32_MSPV__Set_Precision() {
    // Sets the precision of each measured value on both pages. Values 1 and 2 take their own
    // channel's decimals.
    for (int i = 1; i <= 3; i++) {
        MSPV_Field f;
        mspvOf(i, &f);
        // The third value has one decimal whatever the types.
        const int d = i == 3 ? 1 : decimalsOf(i);
        ConfSetAttr(f.p1, f.c1Value, ATTR_PRECISION, d);
        ConfSetAttr(f.p2, f.c2Value, ATTR_PRECISION, d);
    }
    _gvCH = kLastValue;
}
int _ff_32_MSPV__Query_Decode(int type) { return CalvoScaleOf(type); }
void _ff_32_MSPV__Decoder() {
    // The third value is always in tenths.
    for (int i = 1; i <= 3; i++) _gaDecoder[i - 1] = i < 3 ? _ff_32_MSPV__Query_Decode(CalvoType(i)) : 10;
    _gvCH = kLastValue;
}
void _mf_32_MSPV__Set_Color_Open(MSPV_Field f, int open) { MSPVSetColorOpen(f, open != 0); }
void _mf_32_MSPV__Open_or_Not(MSPV_Field f, int open) { MSPVOpenOrNot(f, open != 0); }
void _mf_32_MSPV__fr_FILE_to_GUI(const short* words) {
    // Shows all three values through mspvOf, decoding each file word by its entry in _gaDecoder.
    // _ff_32_MSPV__Decoder must therefore have run after the last type change.
    MSPVShowAll(mspvOf, words, _gaDecoder);
    _gvCH = kLastValue;
}
void _mf_32_MSPV__Set_Color_End() {
    MSPVColourEndAll(mspvOf);
    _gvCH = kLastValue;
}

// ---- callbacks of the range and offset fields -------------------------------------------------
// Each selects its channel on every event.
namespace {
// Sets _gvCH first, so the named members called while handling this event work on this channel. A
// commit checks the user range before calling _ff_32_ORng__rat_MRoR, and help is handled on every
// event.
int rangeCallback(int channel, int event) {
    _gvCH = channel;
    if (event == EVENT_COMMIT) {
        CalvoIRngCheck(channel);
        _ff_32_ORng__rat_MRoR();
    }
    _fn_Help(event, "222_input_range.htm");
    return 0;
}
int offsetCallback(int channel, int event) {
    _gvCH = channel;
    // Committing, checking and help are left to ConfChannelOffsetEvent, which is given
    // CalvoOSCheck and _fn_Help to call.
    return ConfChannelOffsetEvent(channel, event, CalvoOSCheck, _fn_Help);
}
}  // namespace

// The control id is ignored: which callback runs fixes the channel, 1 or 2.
int _ev32_1_IR(int, int, int event, void*, int, int) { return rangeCallback(1, event); }
int _ev32_2_IR(int, int, int event, void*, int, int) { return rangeCallback(2, event); }
int _ev32_1_OSu(int, int, int event, void*, int, int) { return offsetCallback(1, event); }
int _ev32_2_OSu(int, int, int event, void*, int, int) { return offsetCallback(2, event); }

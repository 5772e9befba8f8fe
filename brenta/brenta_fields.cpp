// Brenta's members of the per-field helper family: each fills its descriptor
// from Brenta's control ids and calls the shared operation.
#include "brenta.h"
#include "ctrlset.h"
#include "userint.h"

// Binds the shared field helpers (range, offset, unit symbol, measured value, coefficient, output
// range) to Brenta's page-1 and page-2 control ids, so each named entry point builds its
// descriptor through an init routine and hands it to the shared operation. Decimals and scale are
// not cached: they follow the Type control, read again at each call through typeNow. Offset
// members and the measured-value init act on the channel in the global _gvCH, which the offset
// callbacks set and the all-value routines leave at 3. Committing an input range or a coefficient
// recomputes the rated output range and checks it. _gaDecoder holds one divisor per measured
// value, starting at 10, and is refilled by _ff_20_MSPV__Decoder.
int _gaDecoder[3] = {10, 10, 10};

namespace {
// Lo, high, rated min, rated max and the two texts of the input range, in the order RangeIds
// declares.
const RangeIds kIRng = {P1_IRNG_LO, P1_IRNG_HI, P1_IRNG_RMIN, P1_IRNG_RMAX, P1_IRNG_TEXT1,
                        P1_IRNG_TEXT2};
const RangeIds kORng = {P1_ORNG_LO, P1_ORNG_HI, P1_ORNG_RMIN, P1_ORNG_RMAX, P1_ORNG_TEXT1,
                        P1_ORNG_TEXT2};
// The four unit-symbol pictures that _mf_20_US__init copies out, in this order.
const int kUnitSymbols[4] = {P1_US_LO, P1_US_HI, P1_US1_OS, P1_US2_OS};
// unit-symbol source pictures: unit 0, other unit, type 9, type 11, type 12
enum {
    US_UNIT0 = P1_SRC_UNIT0,
    US_UNIT1 = P1_SRC_UNIT1,
    US_MV = P1_SRC_MV,
    US_V = P1_SRC_V,
    US_MA = P1_SRC_MA
};
// Control ids of one measured value: its value and open indicator on page 1 (c1) and on page 2
// (c2).
struct MspvIds {
    int c1Value, c1Open, c2Value, c2Open;
};
// Indexed by value number minus one; mspvOf does the lookup.
const MspvIds kMspv[3] = {{P1_PV1, P1_PV1_OPEN, P2_PV1, P2_PV1_OPEN},
                          {P1_PV2, P1_PV2_OPEN, P2_PV2, P2_PV2_OPEN},
                          {P1_PV3, P1_PV3_OPEN, P2_PV3, P2_PV3_OPEN}};

// Reads the Type control on every call, so precision, limits and symbols always follow what the
// panel shows at that moment.
int typeNow() { return _mf_20_Type__GV(); }
int unitNow() { return _mf_20_Unit__GV(); }
}  // namespace

// ---- Type and Unit ----------------------------------------------------------------------
void _mf_20_Type__HHCC(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_TYPE;
}
void _ff_20_Type__lang(const char* text) { ConfSetAttr(_vgP1, P1_TYPE, ATTR_LABEL_TEXT, text); }
void _mf_20_Type__SV(int value) { ConfSetVal(_vgP1, P1_TYPE, value); }
int _mf_20_Type__GV() { return ConfGetInt(_vgP1, P1_TYPE); }
void _mf_20_Unit__HHCC(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_UNIT;
}
void _ff_20_Unit__lang(const char* text) { ConfSetAttr(_vgP1, P1_UNIT, ATTR_LABEL_TEXT, text); }
void _mf_20_Unit__SV(int value) { ConfSetVal(_vgP1, P1_UNIT, value); }
int _mf_20_Unit__GV() { return ConfGetInt(_vgP1, P1_UNIT); }

// ---- input range ------------------------------------------------------------------------
void _mf_20_IRng__init(IRng_Field* f) { RangeInit(f, _vgP1, kIRng); }
void _ff_20_IRng__lang(const char* labelLo, const char* labelHi, const char* text1,
                       const char* text2) {
    IRng_Field f;
    _mf_20_IRng__init(&f);
    RangeLang(f, labelLo, labelHi, text1, text2);
}
// Decimals of the input range depend only on the current type.
int _ff_20_IRng__Query_Precision() { return IRngDecimalsOf(typeNow()); }
void _ff_20_IRng__Set_Precision() {
    IRng_Field f;
    _mf_20_IRng__init(&f);
    RangeSetPrecision(f, _ff_20_IRng__Query_Precision());
}
void _mf_20_IRng__usr_SV(IRng_Field f) { RangeUsrSV(f); }
void _mf_20_IRng__rat_SV(IRng_Field f) { RangeRatSV(f); }
void _mf_20_IRng__usr_GV(IRng_Field* f) { RangeUsrGV(f); }
void _mf_20_IRng__rat_GV(IRng_Field* f) { RangeRatGV(f); }
void _mf_20_IRng__usr_GV_Swap(IRng_Field* f) { RangeUsrGVSwap(f); }
void _ff_20_IRng__rat_MRiR() {
    IRng_Field f;
    _mf_20_IRng__init(&f);
    // The rated fields are written only when RatedInputRange reports success; otherwise the panel
    // keeps its previous rated values.
    if (RatedInputRange(typeNow(), unitNow(), &f.ratMin, &f.ratMax)) RangeRatSV(f);
}
int _mf_20_IRng__usr_OOR() {
    IRng_Field f;
    _mf_20_IRng__init(&f);
    // Builds a fresh descriptor and returns the helper's out-of-range result for the user input
    // range.
    return IRngUsrOOR(&f, true);
}
void _mf_20_IRng__usr_Hi_Light(IRng_Field f) { RangeUsrHiLight(f); }
// Scale factor matching the current decimals, used to decode file words back to the panel.
int _ff_20_IRng__usr_CoDec() { return ScaleOf(_ff_20_IRng__Query_Precision()); }
short _ff_20_IRng__usr_Coding(float value) {
    return FieldCoding(value, _ff_20_IRng__Query_Precision());
}
// Encodes the user range as two file words at the current precision and returns the helper's
// status.
int _mf_20_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi) {
    IRng_Field f;
    _mf_20_IRng__init(&f);
    return IRngFrGuiToFile(&f, true, _ff_20_IRng__Query_Precision(), lo, hi);
}
int _mf_20_IRng__usr_fr_FILE_to_GUI(short lo, short hi) {
    IRng_Field f;
    _mf_20_IRng__init(&f);
    // The helper's outcome is not passed on; this always returns 0.
    IRngFrFileToGui(&f, true, _ff_20_IRng__usr_CoDec(), lo, hi);
    return 0;
}

// ---- offsets ---------------------------------------------------------------------------
// The named members work on the offset _gvCH selects (1 PV1, any other PV2);
// the Brenta* forms take it.
void BrentaOSInit(int pv, OS_Field* f) {
    // pv 1 selects the PV1 offset control, any other value selects PV2; the rated and text
    // controls are shared by both.
    OSInit(f, _vgP1, pv == 1 ? P1_PV1_OS : P1_PV2_OS, P1_OS_RAT, P1_OS_TEXT);
}
namespace {
// Builds a descriptor by value so that each Brenta* wrapper starts from the current control ids.
OS_Field osField(int pv) {
    OS_Field f;
    BrentaOSInit(pv, &f);
    return f;
}
}  // namespace
void BrentaOSLang(int pv, const char* text) { OSLang(osField(pv), text); }
void BrentaOSSetPrecision(int pv) { OSSetPrecision(osField(pv), _ff_20_OS__Query_Precision()); }
void BrentaOSRated(int pv) {
    OS_Field f = osField(pv);
    IRng_Field r;
    _mf_20_IRng__init(&r);
    // The offset's rated value is derived with a freshly initialised input-range descriptor and
    // the current offset precision.
    OSRatMRsR(&f, r, _ff_20_OS__Query_Precision());
}
int BrentaOSCheck(int pv) {
    OS_Field f = osField(pv);
    return OSUsrOOR(&f);
}
int BrentaOSToWord(int pv, short* word) {
    OS_Field f = osField(pv);
    return OSFrGuiToFile(&f, _ff_20_OS__Query_Precision(), word);
}
void BrentaOSFromWord(int pv, short word) {
    OS_Field f = osField(pv);
    OSFrFileToGui(&f, _ff_20_OS__usr_CoDec(), word);
}

// Every _mf_20_OS/_ff_20_OS member that calls a Brenta* form passes _gvCH, so the last offset
// callback decides which offset they act on.
void _mf_20_OS__init(OS_Field* f) { BrentaOSInit(_gvCH, f); }
void _ff_20_OS__lang(const char* text) { BrentaOSLang(_gvCH, text); }
int _ff_20_OS__Query_Precision() { return OSDecimalsOf(typeNow()); }
void _ff_20_OS__Set_Precision() { BrentaOSSetPrecision(_gvCH); }
void _mf_20_OS__usr_SV(OS_Field f) { OSUsrSV(f); }
void _mf_20_OS__rat_SV(OS_Field f) { OSRatSV(f); }
void _mf_20_OS__usr_GV(OS_Field* f) { OSUsrGV(f); }
void _mf_20_OS__rat_GV(OS_Field* f) { OSRatGV(f); }
void _ff_20_OS__rat_MRsR() { BrentaOSRated(_gvCH); }
int _mf_20_OS__usr_OOR() { return BrentaOSCheck(_gvCH); }
void _mf_20_OS__usr_Hi_Light(OS_Field f, int flag) { OSUsrHiLight(f, flag); }
int _ff_20_OS__usr_CoDec() { return ScaleOf(_ff_20_OS__Query_Precision()); }
short _ff_20_OS__usr_Coding(float value) { return FieldCoding(value, _ff_20_OS__Query_Precision()); }
int _mf_20_OS__usr_fr_GUI_to_FILE(short* word) { return BrentaOSToWord(_gvCH, word); }
int _mf_20_OS__usr_fr_FILE_to_GUI(short word) {
    BrentaOSFromWord(_gvCH, word);
    return 0;
}

// ---- unit symbol -----------------------------------------------------------------------
void _mf_20_US__init(int pictures[4]) {
    for (int i = 0; i < 4; i++) pictures[i] = kUnitSymbols[i];
}
// Picks the source picture from the type first and the unit only as a fallback. For example, type
// 11 gives US_V, and type 5 with unit 1 gives US_UNIT1.
void _mf_20_US__Change_Unit_Symbol() {
    int pictures[4];
    _mf_20_US__init(pictures);
    int type = typeNow();
    int source = type == 9 ? US_MV : type == 11 ? US_V : type == 12 ? US_MA
                 : unitNow() == 0 ? US_UNIT0 : US_UNIT1;
    USChangeUnitSymbol(_vgP1, pictures, source);
}

// ---- measured values ---------------------------------------------------------------------
// Value i = 1..3 (input registers 0x1000..0x1002); the named members that
// work on all three leave _gvCH at the last, 3.
namespace {
// An index outside 1..3 falls back to value 1. The descriptor is zeroed first, so only the six ids
// set below carry values.
void mspvOf(int i, MSPV_Field* f) {
    const MspvIds& m = kMspv[(i >= 1 && i <= 3) ? i - 1 : 0];
    *f = MSPV_Field{};
    f->p1 = _vgP1;
    f->c1Value = m.c1Value;
    f->c1Open = m.c1Open;
    f->p2 = _vgP2;
    f->c2Value = m.c2Value;
    f->c2Open = m.c2Open;
}
constexpr int kLastValue = 3;
}  // namespace
void _mf_20_MSPV__init(MSPV_Field* f) { mspvOf(_gvCH, f); }
void _mf_20_MSPV__SV(MSPV_Field f) { MSPVSV(f); }
// Applies the decimals of the current type to each value on both pages.
void _ff_20_MSPV__Set_Precision() {
    // One type serves all three values.
    const int type = typeNow();
    for (int i = 1; i <= 3; i++) {
        MSPV_Field f;
        mspvOf(i, &f);
        int d = MSPVDecimalsOf(type);
        // Value 3 on page 1 always shows at least one decimal. For example, if the type yields 0,
        // values 1 and 2 on page 1 show 0 decimals and value 3 shows 1.
        if (i == 3 && d == 0) d = 1;
        ConfSetAttr(f.p1, f.c1Value, ATTR_PRECISION, d);
        // Every value on page 2 shows at least one decimal; for value 3 d was already raised
        // above.
        if (d == 0) d = 1;
        ConfSetAttr(f.p2, f.c2Value, ATTR_PRECISION, d);
    }
    // Leaves _gvCH at 3, the last value handled.
    _gvCH = kLastValue;
}
int _ff_20_MSPV__Query_Decode(int type) { return MSPVDivisorOf(type); }
void _ff_20_MSPV__Decoder() {
    // The type does not change inside the loop, so all three slots get the same divisor.
    for (int i = 1; i <= 3; i++) _gaDecoder[i - 1] = _ff_20_MSPV__Query_Decode(typeNow());
    _gvCH = kLastValue;
}
void _mf_20_MSPV__Set_Color_Open(MSPV_Field f, int open) { MSPVSetColorOpen(f, open != 0); }
void _mf_20_MSPV__Open_or_Not(MSPV_Field f, int open) { MSPVOpenOrNot(f, open != 0); }
void _mf_20_MSPV__fr_FILE_to_GUI(const short* words) {
    // The shared helper builds each value's descriptor through mspvOf and divides each word by the
    // matching _gaDecoder entry.
    MSPVShowAll(mspvOf, words, _gaDecoder);
    _gvCH = kLastValue;
}
void _mf_20_MSPV__Set_Color_End() {
    MSPVColourEndAll(mspvOf);
    _gvCH = kLastValue;
}

// ---- input-side callbacks ------------------------------------------------------------------
int _evIRng(int panel, int control, int event, void*, int eventData1, int) {
    // Tab handling runs on every event. On commit the input range is checked, and then the rated
    // output range is recomputed, which also puts a reversed input pair in order.
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        _mf_20_IRng__usr_OOR();
        _ff_20_ORng__rat_MRoR();
    }
    _fn_Help(event, "223_input_range.htm");
    return 0;
}
// Sets _gvCH before anything else, so that later calls through the named offset members land on
// this offset.
static int offsetCallback(int pv, int panel, int control, int event, int eventData1) {
    _gvCH = pv;  // the offset callbacks select their offset on every event
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) BrentaOSCheck(pv);
    _fn_Help(event, "231_offset_correction.htm");
    return 0;
}
int _ev20_1_OSu(int panel, int control, int event, void*, int eventData1, int) {
    return offsetCallback(1, panel, control, event, eventData1);
}
int _ev20_2_OSu(int panel, int control, int event, void*, int eventData1, int) {
    return offsetCallback(2, panel, control, event, eventData1);
}

// ---- output-1 function -----------------------------------------------------------------------
void _mf_20_Coeff__init(Coeff_Field* f) { CoeffInit(f, _vgP1, P1_A, P1_B, P1_C); }
void _mf_20_Coeff__SV(Coeff_Field f) { CoeffSV(f); }
void _mf_20_Coeff__GV(Coeff_Field* f) { CoeffGV(f); }
// Returns the helper's range result for the coefficients currently on the panel.
int _mf_20_Coeff__OOR() {
    Coeff_Field f;
    _mf_20_Coeff__init(&f);
    return CoeffOOR(&f);
}
void _mf_20_Coeff__fr_File_to_GUI(short a, short b, short c) {
    Coeff_Field f;
    _mf_20_Coeff__init(&f);
    CoeffFrFileToGui(&f, a, b, c);
}
void _mf_20_Coeff__fr_GUI_to_File(short* a, short* b, short* c) {
    Coeff_Field f;
    _mf_20_Coeff__init(&f);
    CoeffFrGuiToFile(&f, a, b, c);
}
void _ff_20_Coeff__Toggle_Dim(int grey) {
    Coeff_Field f;
    _mf_20_Coeff__init(&f);
    CoeffToggleDim(f, grey);
}
void _mf_20_SQRT__init(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_SQRT;
}
void _mf_20_SQRT__SV(int value) { ConfSetVal(_vgP1, P1_SQRT, value); }
int _mf_20_SQRT__GV() { return ConfGetInt(_vgP1, P1_SQRT); }
void _ff_20_SQRT__Toggle_Dim(int grey) { SQRTToggleDim(_vgP1, P1_SQRT, grey); }
void _mf_20_Formula__init(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_FORMULA;
}
void _ff_20_Formula__Toggle_SQRT() {
    // Shows the root or the plain formula picture according to the SQRT control's current value.
    FormulaToggleSQRT(_vgP1, P1_FORMULA, P1_FORMULA_ROOT, P1_FORMULA_PLAIN, _mf_20_SQRT__GV());
}
void _ff_20_Formula__Toggle_Dim(int grey) { FormulaToggleDim(_vgP1, P1_FORMULA, grey); }
void _mf_20_OP1Mode__init(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_MODE;
}
int _mf_20_OP1Mode__GV() { return ConfGetInt(_vgP1, P1_MODE); }
void _ff_20_OP1Mode__PVS_Mode() {
    // Grey is 1 for every mode except 1. For example, mode 1 gives 0 and enables SQRT, the
    // formula, the coefficients and the output range; mode 2 dims all four.
    int g = _mf_20_OP1Mode__GV() != 1 ? 1 : 0;
    _ff_20_SQRT__Toggle_Dim(g);
    _ff_20_Formula__Toggle_Dim(g);
    _ff_20_Coeff__Toggle_Dim(g);
    _ff_20_ORng__Toggle_Dim(g);
}

void _mf_20_ORng__init(ORng_Field* f) { ORngInit(f, _vgP1, kORng); }
void _ff_20_ORng__lang(const char* labelLo, const char* labelHi, const char* text1,
                       const char* text2) {
    ORng_Field f;
    _mf_20_ORng__init(&f);
    ORngLang(f, labelLo, labelHi, text1, text2);
}
int _ff_20_ORng__Query_Precision() { return ORngDecimalsOf(typeNow()); }
void _ff_20_ORng__Set_Precision() {
    ORng_Field f;
    _mf_20_ORng__init(&f);
    ORngSetPrecision(f, _ff_20_ORng__Query_Precision());
}
void _mf_20_ORng__usr_SV(ORng_Field f) { ORngUsrSV(f); }
void _mf_20_ORng__rat_SV(ORng_Field f) { ORngRatSV(f); }
void _mf_20_ORng__usr_GV(ORng_Field* f) { ORngUsrGV(f); }
void _mf_20_ORng__rat_GV(ORng_Field* f) { ORngRatGV(f); }
void _mf_20_ORng__usr_GV_Swap(ORng_Field* f) { ORngUsrGVSwap(f); }
namespace {
// The rated output range of the function over the user input range, then the
// output range check. With `reorder` a reversed input pair is put in order on
// the panel first, its colours following the values; without it the pair
// stays as it stands (the read shows it as the module holds it).
int ratedOutputRange(bool reorder) {
    IRng_Field in;
    _mf_20_IRng__init(&in);
    RangeUsrGV(&in);
    if (reorder && in.usrHi < in.usrLo) {
        _mf_20_IRng__usr_GV_Swap(&in);
        _mf_20_IRng__usr_OOR();
    }
    // The function always receives an ascending pair, even without reordering; for example usrLo
    // 100 and usrHi 0 give lo 0 and hi 100.
    float lo = in.usrLo < in.usrHi ? in.usrLo : in.usrHi;
    float hi = in.usrLo < in.usrHi ? in.usrHi : in.usrLo;
    Coeff_Field c;
    _mf_20_Coeff__init(&c);
    CoeffGV(&c);
    ORng_Field f;
    _mf_20_ORng__init(&f);
    // On failure the limit check is skipped and -1 is returned.
    if (ORngRatedFromFunction(&f, lo, hi, static_cast<short>(c.A), static_cast<short>(c.B),
                              static_cast<short>(c.C), _mf_20_SQRT__GV()) < 0)
        return -1;
    // The check's result is not passed on; success always returns 0.
    _ff_20_ORng__usr_rat_OOL_OOR();
    return 0;
}
}  // namespace
int _ff_20_ORng__rat_MRoR() { return ratedOutputRange(true); }
int BrentaORngRatedAsRead() { return ratedOutputRange(false); }
int _ff_20_ORng__usr_rat_OOL_OOR() {
    ORng_Field f;
    _mf_20_ORng__init(&f);
    // The limit comes from the current type and the check also takes the output mode; returns the
    // helper's result.
    return ORngUsrRatOOLOOR(&f, OutputLimitOf(typeNow()), _mf_20_OP1Mode__GV());
}
void _mf_20_ORng__usr_High_Light(ORng_Field f) { ORngUsrHighLight(f); }
void _mf_20_ORng__rat_High_Light(ORng_Field f) { ORngRatHighLight(f, _mf_20_OP1Mode__GV()); }
int _ff_20_ORng__usr_CoDec() { return ScaleOf(_ff_20_ORng__Query_Precision()); }
short _ff_20_ORng__usr_Coding(float value) {
    return FieldCoding(value, _ff_20_ORng__Query_Precision());
}
int _ff_20_ORng__usr_fr_GUI_to_FILE(short* lo, short* hi) {
    ORng_Field f;
    _mf_20_ORng__init(&f);
    // Encoding uses the same limit and mode as the check plus the current output decimals.
    return ORngFrGuiToFile(&f, OutputLimitOf(typeNow()), _mf_20_OP1Mode__GV(),
                           _ff_20_ORng__Query_Precision(), lo, hi);
}
int _ff_20_ORng__usr_fr_FILE_to_GUI(short lo, short hi) {
    ORng_Field f;
    _mf_20_ORng__init(&f);
    // The helper's outcome is not passed on; this always returns 0.
    ORngFrFileToGui(&f, OutputLimitOf(typeNow()), _mf_20_OP1Mode__GV(), _ff_20_ORng__usr_CoDec(),
                    lo, hi);
    return 0;
}
void _ff_20_ORng__Toggle_Dim(int grey) {
    ORng_Field f;
    _mf_20_ORng__init(&f);
    ORngToggleDim(f, grey);
}

// ---- output-1 callbacks ---------------------------------------------------------------------
int _evCoeff(int panel, int control, int event, void*, int eventData1, int) {
    // On commit the coefficients are checked, then the rated output range is recomputed from the
    // new function.
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        _mf_20_Coeff__OOR();
        _ff_20_ORng__rat_MRoR();
    }
    _fn_Help(event, "244_output_function.htm");
    _fn_Help(event, "244_output_function.htm#Coefficient_C");
    return 0;
}
int _evORng(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    // Editing the output range only re-runs the limit and range check; the rated range stays as it
    // is.
    if (event == EVENT_COMMIT) _ff_20_ORng__usr_rat_OOL_OOR();
    _fn_Help(event, "244_output_function.htm");
    _fn_Help(event, "244_output_function.htm#Output-1_Range");
    return 0;
}

// Calvo's members of the per-field helper family for the output-1 function
// (A x PV1 + B x PV2) / C: coefficients, square root, formula picture,
// output-1 range and mode. One output limit (3000.0) and one decimal for
// every input range.
#include "calvo.h"
#include "calvo2.h"
#include "ctrlset.h"
#include "output1.h"
#include "userint.h"

namespace {
float limit() { return 3000.0f; }
int decimals() { return 1; }
// PV1 ranges over channel 1's user input range, PV2 over channel 2's, each
// taken as its least and greatest value (so a reversed pair that a read
// brought counts as the range it stands for).
void inputRanges(float lo[2], float hi[2]) {
    for (int ch = 1; ch <= 2; ch++) {
        IRng_Field f;
        CalvoIRngInit(ch, &f);
        RangeUsrGV(&f);
        lo[ch - 1] = f.usrLo < f.usrHi ? f.usrLo : f.usrHi;
        hi[ch - 1] = f.usrLo < f.usrHi ? f.usrHi : f.usrLo;
    }
}

// A reversed user input pair of either channel put in order on the panel,
// then checked again, so that a red or white background goes with its value
// and not with its control.
void orderInputRanges() {
    for (int ch = 1; ch <= 2; ch++) {
        IRng_Field f;
        CalvoIRngInit(ch, &f);
        if (RangeUsrGVSwap(&f)) CalvoIRngCheck(ch);
    }
}

const OutputFunction kOut1 = {
    .page = &_vgP1,
    .a = P1_A,
    .b = P1_B,
    .c = P1_C,
    .sqrtSwitch = P1_SQRT,
    .formula = P1_FORMULA,
    .formulaRoot = P1_FORMULA_ROOT,
    .formulaPlain = P1_FORMULA_PLAIN,
    .mode = P1_MODE,
    .range = {.lo = P1_ORNG_LO, .hi = P1_ORNG_HI, .rmin = P1_ORNG_RMIN, .rmax = P1_ORNG_RMAX,
              .text1 = P1_ORNG_TEXT1, .text2 = P1_ORNG_TEXT2},
    .limit = limit,
    .decimals = decimals,
    .inputRanges = inputRanges,
    .sqrtGreyByText = true,
};

int helpTwice(int event, const char* anchor) {
    _fn_Help(event, "244_output_function.htm");
    _fn_Help(event, anchor);
    return 0;
}
}  // namespace

// ---- coefficients ----------------------------------------------------------------------
void _mf_32_Coeff__init(Coeff_Field* f) { OFCoeffInit(kOut1, f); }
void _mf_32_Coeff__SV(Coeff_Field f) { CoeffSV(f); }
void _mf_32_Coeff__GV(Coeff_Field* f) { CoeffGV(f); }
int _mf_32_Coeff__OOR() { return OFCoeffOOR(kOut1); }
void _mf_32_Coeff__fr_File_to_GUI(short a, short b, short c) { OFCoeffFileToGui(kOut1, a, b, c); }
void _mf_32_Coeff__fr_GUI_to_File(short* a, short* b, short* c) { OFCoeffGuiToFile(kOut1, a, b, c); }
void _ff_32_Coeff__Toggle_Dim(int grey) { OFCoeffToggleDim(kOut1, grey); }

// ---- square root, formula, mode ------------------------------------------------------------
void _mf_32_SQRT__init(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_SQRT;
}
void _mf_32_SQRT__SV(int value) { ConfShowChoice(_vgP1, P1_SQRT, value, true); }
int _mf_32_SQRT__GV() { return OFSqrtGV(kOut1); }
void _ff_32_SQRT__Toggle_Dim(int dim) { OFSqrtToggleDim(kOut1, dim); }
void _mf_32_Formula__init(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_FORMULA;
}
void _ff_32_Formula__Toggle_SQRT() { OFFormulaToggleSQRT(kOut1); }
void _ff_32_Formula__Toggle_Dim(int grey) { OFFormulaToggleDim(kOut1, grey); }
void _mf_32_OP1Mode__init(int* panel, int* control) {
    *panel = _vgP1;
    *control = P1_MODE;
}
int _mf_32_OP1Mode__GV() { return OFModeGV(kOut1); }
int _mf_32_OP1Mode__SV(int mode) {
    ConfShowChoice(_vgP1, P1_MODE, mode, false);
    return 0;
}
void _ff_32_OP1Mode__PVS_Mode() { OFPVSMode(kOut1); }

// ---- output-1 range -----------------------------------------------------------------------
void _mf_32_ORng__init(ORng_Field* f) { OFRangeInit(kOut1, f); }
void _ff_32_ORng__lang(const char* labelLo, const char* labelHi, const char* text1,
                       const char* text2) {
    OFRangeLang(kOut1, labelLo, labelHi, text1, text2);
}
int _ff_32_ORng__Query_Precision() { return decimals(); }
void _ff_32_ORng__Set_Precision() { OFRangeSetPrecision(kOut1); }
void _mf_32_ORng__usr_SV(ORng_Field f) { ORngUsrSV(f); }
void _mf_32_ORng__rat_SV(ORng_Field f) { ORngRatSV(f); }
void _mf_32_ORng__usr_GV(ORng_Field* f) { ORngUsrGV(f); }
void _mf_32_ORng__rat_GV(ORng_Field* f) { ORngRatGV(f); }
void _mf_32_ORng__usr_GV_Swap(ORng_Field* f) { ORngUsrGVSwap(f); }
int _ff_32_ORng__rat_MRoR() {
    orderInputRanges();
    return OFRatedRange(kOut1);
}
int CalvoORngRatedAsRead() { return OFRatedRange(kOut1); }
int _ff_32_ORng__usr_rat_OOL_OOR() { return OFRangeCheck(kOut1); }
int _ff_32_ORng__usr_OOL_OOR() { return OFRangeCheckUser(kOut1); }
void _mf_32_ORng__usr_High_Light(ORng_Field f) { ORngUsrHighLight(f); }
int _mf_32_ORng__rat_High_Light(ORng_Field f) {
    ORngRatHighLight(f, _mf_32_OP1Mode__GV());
    return 0;
}
int _ff_32_ORng__usr_CoDec() { return 10; }
short _ff_32_ORng__usr_Coding(float value) { return FieldCoding(value, decimals()); }
int _ff_32_ORng__usr_fr_GUI_to_FILE(short* lo, short* hi) { return OFRangeGuiToFile(kOut1, lo, hi); }
int _ff_32_ORng__usr_fr_FILE_to_GUI(short lo, short hi) {
    OFRangeFileToGui(kOut1, lo, hi);
    return 0;
}
void _ff_32_ORng__Toggle_Dim(int grey) { OFRangeToggleDim(kOut1, grey); }

// ---- callbacks ------------------------------------------------------------------------------
int _Formula32(int, int, int event, void*, int, int) {
    return helpTwice(event, "244_output_function.htm#Output-1_Mode");
}
int _ev32_Coeff(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        _mf_32_Coeff__OOR();
        _ff_32_ORng__rat_MRoR();
    }
    return helpTwice(event, "244_output_function.htm#Coefficient_C");
}
int _evORng(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) _ff_32_ORng__usr_rat_OOL_OOR();
    return helpTwice(event, "244_output_function.htm#Output-1_Range");
}
int _ev32_OPMode(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(panel, control);
        _ff_32_OP1Mode__PVS_Mode();
    }
    return helpTwice(event, "244_output_function.htm#Output-1_Mode");
}
int _evSQRT(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(panel, control);
        _ff_32_Formula__Toggle_SQRT();
        _ff_32_ORng__rat_MRoR();
    }
    return helpTwice(event, "244_output_function.htm#Output-1_Mode");
}
int _evwtSQRT(int, int, int event, void*, int, int) {
    return helpTwice(event, "244_output_function.htm#Output-1_Mode");
}

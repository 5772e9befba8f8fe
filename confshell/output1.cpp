/*
 * Adapts one output's settings, held in an OutputFunction, to the generic coefficient and range
 * field helpers. Each call rebuilds a Coeff_Field or ORng_Field from the page handle and control
 * ids and hands it on, so no field state survives between calls. The mode switch dims or activates
 * four groups together: the square-root switch, the formula picture, the coefficients and the
 * range. The rated range is derived from the two input ranges, the coefficients and the
 * square-root switch, then checked against the output's limit.
 */
#include "output1.h"

#include "confshell.h"
#include "ctrlset.h"
#include "userint.h"

// ---- coefficients ---------------------------------------------------------------------
void OFCoeffInit(const OutputFunction& o, Coeff_Field* f) { CoeffInit(f, *o.page, o.a, o.b, o.c); }

int OFCoeffOOR(const OutputFunction& o) {
    // The field is built afresh from the current handle in *o.page each time.
    Coeff_Field f;
    OFCoeffInit(o, &f);
    return CoeffOOR(&f);
}

void OFCoeffFileToGui(const OutputFunction& o, short a, short b, short c) {
    Coeff_Field f;
    OFCoeffInit(o, &f);
    CoeffFrFileToGui(&f, a, b, c);
}

void OFCoeffGuiToFile(const OutputFunction& o, short* a, short* b, short* c) {
    Coeff_Field f;
    OFCoeffInit(o, &f);
    CoeffFrGuiToFile(&f, a, b, c);
}

void OFCoeffToggleDim(const OutputFunction& o, int grey) {
    Coeff_Field f;
    OFCoeffInit(o, &f);
    CoeffToggleDim(f, grey);
}

// ---- square root, formula picture, mode -----------------------------------------------------
int OFSqrtGV(const OutputFunction& o) { return ConfGetInt(*o.page, o.sqrtSwitch); }

void OFSqrtToggleDim(const OutputFunction& o, int grey) {
    // With sqrtGreyByText the switch is not dimmed: only its text and label turn gray (grey 1) or
    // black. Otherwise SQRTToggleDim handles it.
    if (!o.sqrtGreyByText) {
        SQRTToggleDim(*o.page, o.sqrtSwitch, grey);
        return;
    }
    int colour = grey == 1 ? COLOR_GRAY : COLOR_BLACK;
    ConfSetAttr(*o.page, o.sqrtSwitch, ATTR_TEXT_COLOR, colour);
    ConfSetAttr(*o.page, o.sqrtSwitch, ATTR_LABEL_COLOR, colour);
}

void OFFormulaToggleSQRT(const OutputFunction& o) {
    FormulaToggleSQRT(*o.page, o.formula, o.formulaRoot, o.formulaPlain, OFSqrtGV(o));
}
void OFFormulaToggleDim(const OutputFunction& o, int grey) { FormulaToggleDim(*o.page, o.formula, grey); }
int OFModeGV(const OutputFunction& o) { return ConfGetInt(*o.page, o.mode); }

void OFPVSMode(const OutputFunction& o) {
    // Any mode other than 1 greys all four groups; mode 1 makes them all active.
    int grey = OFModeGV(o) != 1 ? 1 : 0;
    OFSqrtToggleDim(o, grey);
    OFFormulaToggleDim(o, grey);
    OFCoeffToggleDim(o, grey);
    OFRangeToggleDim(o, grey);
}

// ---- output-1 range -----------------------------------------------------------------------
void OFRangeInit(const OutputFunction& o, ORng_Field* f) { ORngInit(f, *o.page, o.range); }

void OFRangeLang(const OutputFunction& o, const char* labelLo, const char* labelHi,
                 const char* text1, const char* text2) {
    ORng_Field f;
    OFRangeInit(o, &f);
    ORngLang(f, labelLo, labelHi, text1, text2);
}

void OFRangeSetPrecision(const OutputFunction& o) {
    ORng_Field f;
    OFRangeInit(o, &f);
    ORngSetPrecision(f, o.decimals());
}

int OFRatedRange(const OutputFunction& o) {
    float lo[2] = {0, 0}, hi[2] = {0, 0};
    // inputRanges fills two low/high pairs, which go with the coefficients read by CoeffGV and the
    // square-root switch into the rated range.
    o.inputRanges(lo, hi);
    Coeff_Field c;
    OFCoeffInit(o, &c);
    CoeffGV(&c);
    ORng_Field f;
    OFRangeInit(o, &f);
    // A negative result returns -1 before any range check; otherwise the range is checked, the
    // check's result is dropped, and 0 is returned.
    if (ORngRatedFromFunction2(&f, lo[0], hi[0], lo[1], hi[1], static_cast<short>(c.A),
                               static_cast<short>(c.B), static_cast<short>(c.C), OFSqrtGV(o)) < 0)
        return -1;
    OFRangeCheck(o);
    return 0;
}

int OFRangeCheck(const OutputFunction& o) {
    ORng_Field f;
    OFRangeInit(o, &f);
    // The range is checked against o.limit() under the current mode; OFRangeCheckUser checks the
    // user range alone, without the mode.
    return ORngUsrRatOOLOOR(&f, o.limit(), OFModeGV(o));
}

int OFRangeCheckUser(const OutputFunction& o) {
    ORng_Field f;
    OFRangeInit(o, &f);
    return ORngUsrOOLOOR(&f, o.limit());
}

int OFRangeGuiToFile(const OutputFunction& o, short* lo, short* hi) {
    ORng_Field f;
    OFRangeInit(o, &f);
    // GUI-to-file is given the decimal count itself, while file-to-GUI is given ScaleOf of it.
    return ORngFrGuiToFile(&f, o.limit(), OFModeGV(o), o.decimals(), lo, hi);
}

void OFRangeFileToGui(const OutputFunction& o, short lo, short hi) {
    ORng_Field f;
    OFRangeInit(o, &f);
    ORngFrFileToGui(&f, o.limit(), OFModeGV(o), ScaleOf(o.decimals()), lo, hi);
}

void OFRangeToggleDim(const OutputFunction& o, int grey) {
    ORng_Field f;
    OFRangeInit(o, &f);
    ORngToggleDim(f, grey);
}

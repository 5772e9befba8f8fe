// The output-1 function of Brenta and Calvo as one set of fields:
//   output 1 = (A x PV1 + B x PV2) / C, optionally square-rooted, in mode 1,
// with the coefficients A, B, C, the square-root switch, the formula picture,
// the output-1 mode and the output-1 range, the range checked against an
// output limit and against the rated output range the function reaches over
// a user input range. Each program gives its controls and the few rules that
// differ in an OutputFunction; its named members (_mf_32_Coeff__OOR ...) are
// thin entries that call these.
#pragma once
#include "fields.h"

struct OutputFunction {
    int* page;                   // &_vgP1
    int a, b, c;                 // coefficients
    int sqrtSwitch;
    int formula, formulaRoot, formulaPlain;  // shown picture, its two sources
    int mode;                    // output-1 mode ring (1: the function)
    RangeIds range;              // output-1 range
    float (*limit)();            // output limit of both bounds
    int (*decimals)();           // decimals of the range (register = value x 10^d)
    // The user input ranges the rated output range follows (lo <= hi): of
    // PV1 (the A term) and of PV2 (the B term).
    void (*inputRanges)(float lo[2], float hi[2]);
    // The square-root switch greyed by its text and label colours (Calvo),
    // or by its on and off colours (Brenta).
    bool sqrtGreyByText;
};

// ---- coefficients ---------------------------------------------------------------------
void OFCoeffInit(const OutputFunction& o, Coeff_Field* f);
int OFCoeffOOR(const OutputFunction& o);  // minus the number of failing coefficients
void OFCoeffFileToGui(const OutputFunction& o, short a, short b, short c);
void OFCoeffGuiToFile(const OutputFunction& o, short* a, short* b, short* c);
void OFCoeffToggleDim(const OutputFunction& o, int grey);

// ---- square root, formula picture, mode -----------------------------------------------------
int OFSqrtGV(const OutputFunction& o);
void OFSqrtToggleDim(const OutputFunction& o, int grey);
void OFFormulaToggleSQRT(const OutputFunction& o);  // the picture for the switch
void OFFormulaToggleDim(const OutputFunction& o, int grey);
int OFModeGV(const OutputFunction& o);
// Everything of the function greyed (and the formula dimmed) unless the mode is 1.
void OFPVSMode(const OutputFunction& o);

// ---- output-1 range -----------------------------------------------------------------------
void OFRangeInit(const OutputFunction& o, ORng_Field* f);
void OFRangeLang(const OutputFunction& o, const char* labelLo, const char* labelHi,
                 const char* text1, const char* text2);
void OFRangeSetPrecision(const OutputFunction& o);
// Rated range of the function over the input range, then the full check.
// 0, or -1 when C is 0 (nothing changes).
int OFRatedRange(const OutputFunction& o);
// The full check: the user bounds against the limit (magenta) and, when
// both pass, the rated bounds against the limit (text colour by the mode)
// and the user bounds against the rated range (red). 0, -1 or -2.
int OFRangeCheck(const OutputFunction& o);
// The check of the write road: the same without testing and colouring the
// rated bounds. 0, -1 or -2.
int OFRangeCheckUser(const OutputFunction& o);
// Write road: a reversed pair put in order, the full check, the coding.
int OFRangeGuiToFile(const OutputFunction& o, short* lo, short* hi);
// Read road: the words / 10^decimals into the user bounds, then the full check.
void OFRangeFileToGui(const OutputFunction& o, short lo, short hi);
void OFRangeToggleDim(const OutputFunction& o, int grey);

// The per-field panel helper family, written once. Every configuration field
// is a small set of operations on a descriptor that is filled afresh from a
// table of control ids for each operation and then dropped: the panel
// controls are the only store of a module's settings.
//
// This file holds the generic operations and the input-type table that
// Brenta, Dorvik and Felsk_M share. Each program keeps its named members
// (_mf_20_IRng__usr_SV, _mf_32_IRng__usr_SV ...) as thin entries that fill the
// descriptor from its own control ids and call these.
#pragma once
#include <string>

// ---- input type codes 0..12 (J K T E B R S N C, mV, PT-100, V, mA) -------------
struct InputTypeInfo {
    float ratedMin, ratedMax;  // deg.C for the temperature types
    bool temperature;          // converted to deg.F with unit 1
    int irngDecimals;          // input range
    int osDecimals;            // offsets
    int orngDecimals;          // output-1 range
    int mspvDecimals;          // measured values 1 and 2 on page 0
    int mspvDivisor;           // register word / divisor = measured value
    float outputLimit;         // output-1 limit L
    char key;                  // selecting key (upper case)
};
// nullptr for a code outside 0..12.
const InputTypeInfo* InputType(int code);
// The long name of a type (0..12) in a language (1 English, 2 Big5, 3
// GB2312), as the type-name text shows it; nullptr otherwise.
const char* InputTypeName(int code, int language);
// Type code selected by a key (either case), or -1 for any other key.
int InputTypeOfKey(int keyCode);
// Decimals and scales with the "otherwise" rule of the helpers for any code.
int IRngDecimalsOf(int type);   // 2 mV, 3 V/mA, 0 otherwise
int OSDecimalsOf(int type);     // 2 mV, 3 V/mA, 1 otherwise
int ORngDecimalsOf(int type);   // 2 mV, 3 V/mA, 1 otherwise
int MSPVDivisorOf(int type);    // 100 mV, 1000 V/mA, 10 otherwise
int MSPVDecimalsOf(int type);   // 2 mV, 1 PT-100, 3 V/mA, 0 otherwise
float OutputLimitOf(int type);  // 300 mV, 30 V/mA, 3000 otherwise
int ScaleOf(int decimals);      // 10^decimals
// Rated input range of a type and unit (deg.F: 9 x / 5 + 32 for temperature
// types). false for a code outside 0..12.
bool RatedInputRange(int type, int unit, float* min, float* max);

// ---- register coding ---------------------------------------------------------------
// value x 10^decimals, rounded as printed with that many decimals, as a
// signed 16-bit word (clamped; values that reach it have passed their check).
short FieldCoding(double value, int decimals);

// ---- range pair (input range, output range) --------------------------------------------
struct RangeIds {
    int lo, hi, rmin, rmax, text1, text2;  // text controls: 0 = none
};
struct IRng_Field {
    float usrLo = 0, usrHi = 0, ratMin = 0, ratMax = 0;
    int flagLo = 0, flagHi = 0;
    int panel = 0;
    int cLo = 0, cHi = 0, cMin = 0, cMax = 0, cText1 = 0, cText2 = 0;
};
void RangeInit(IRng_Field* f, int panel, const RangeIds& ids);
void RangeLang(const IRng_Field& f, const char* labelLo, const char* labelHi, const char* text1,
               const char* text2);
void RangeSetPrecision(const IRng_Field& f, int decimals);
void RangeUsrSV(const IRng_Field& f);
void RangeRatSV(const IRng_Field& f);
void RangeUsrGV(IRng_Field* f);
void RangeRatGV(IRng_Field* f);
// Puts a reversed pair in order, also on the panel; true when it was
// reversed (its colours are then to be checked again).
bool RangeUsrGVSwap(IRng_Field* f);
void RangeUsrHiLight(const IRng_Field& f);
// Input range check against the rated controls, with colours. 0 or -1.
int IRngUsrOOR(IRng_Field* f, bool debugLines);
// Write road: swap, check, code. 0, or the negative check result.
int IRngFrGuiToFile(IRng_Field* f, bool debugLines, int decimals, short* lo, short* hi);
// Read road: words / scale into the user controls, no reordering, then check.
void IRngFrFileToGui(IRng_Field* f, bool debugLines, int scale, short lo, short hi);

// ---- one value with a symmetric limit (offsets) ------------------------------------------
struct OS_Field {
    float usr = 0, rat = 0;
    int panel = 0;
    int cUsr = 0, cRat = 0, cText = 0;
};
void OSInit(OS_Field* f, int panel, int cUsr, int cRat, int cText);
void OSLang(const OS_Field& f, const char* label);
void OSSetPrecision(const OS_Field& f, int decimals);
void OSUsrSV(const OS_Field& f);
void OSRatSV(const OS_Field& f);
void OSUsrGV(OS_Field* f);
void OSRatGV(OS_Field* f);
void OSUsrHiLight(const OS_Field& f, int flag);
int OSUsrOOR(OS_Field* f);
// Rated limit 5 % of the rated span of `range` and the range text, with
// 1..3 decimals, or with 0 the older family's "- %-5.0f   ~   + %-5.0f".
void OSRatMRsR(OS_Field* f, const IRng_Field& range, int decimals);
int OSFrGuiToFile(OS_Field* f, int decimals, short* word);
void OSFrFileToGui(OS_Field* f, int scale, short word);

// ---- unit symbol pictures -----------------------------------------------------------------
void USChangeUnitSymbol(int panel, const int pictures[4], int sourceControl);
// The same for a field with `count` pictures.
void USChangeUnitSymbol(int panel, const int* pictures, int count, int sourceControl);

// ---- measured values ------------------------------------------------------------------------
struct MSPV_Field {
    float value = 0;
    int p1 = 0, c1Value = 0, c1Open = 0;
    int p2 = 0, c2Value = 0, c2Open = 0;
};
void MSPVSV(const MSPV_Field& f);
void MSPVSetColorOpen(const MSPV_Field& f, bool open);
void MSPVOpenOrNot(const MSPV_Field& f, bool open);
void MSPVSetColorEnd(const MSPV_Field& f);
// One measured word: open test, colours, z-order, value = word / divisor
// (with the debug line of the value unless debugLine is false).
void MSPVShowWord(MSPV_Field* f, short word, int divisor, bool debugLine = true);
// The three measured values, value i = 1..3 with its descriptor from
// `init` (the program's descriptor of value i): each word shown with its
// divisor, or all colours back to rest.
void MSPVShowAll(void (*init)(int value, MSPV_Field*), const short* words, const int* divisors);
void MSPVColourEndAll(void (*init)(int value, MSPV_Field*));

// ---- output-1 function: coefficients ----------------------------------------------------------
struct Coeff_Field {
    int A = 0, B = 0, C = 0;
    int panel = 0;
    int cA = 0, cB = 0, cC = 0;
};
void CoeffInit(Coeff_Field* f, int panel, int cA, int cB, int cC);
void CoeffSV(const Coeff_Field& f);
void CoeffGV(Coeff_Field* f);
int CoeffOOR(Coeff_Field* f);  // minus the number of failing coefficients
void CoeffFrFileToGui(Coeff_Field* f, short a, short b, short c);
void CoeffFrGuiToFile(Coeff_Field* f, short* a, short* b, short* c);
void CoeffToggleDim(const Coeff_Field& f, int grey);

// ---- output-1 range ----------------------------------------------------------------------------
struct ORng_Field {
    float usrLo = 0, usrHi = 0, ratMin = 0, ratMax = 0;
    int flagLo = 0, flagHi = 0, flagMin = 0, flagMax = 0;
    int panel = 0;
    int cLo = 0, cHi = 0, cMin = 0, cMax = 0, cText1 = 0, cText2 = 0;
};
void ORngInit(ORng_Field* f, int panel, const RangeIds& ids);
void ORngLang(const ORng_Field& f, const char* labelLo, const char* labelHi, const char* text1,
              const char* text2);
void ORngSetPrecision(const ORng_Field& f, int decimals);
void ORngUsrSV(const ORng_Field& f);
void ORngRatSV(const ORng_Field& f);
void ORngUsrGV(ORng_Field* f);
void ORngRatGV(ORng_Field* f);
void ORngUsrGVSwap(ORng_Field* f);
void ORngUsrHighLight(const ORng_Field& f);
void ORngRatHighLight(const ORng_Field& f, int mode);
// Rated min and max of (A x + B y) / C for x, y in lo..hi (square-rooted when
// sqrtOn), written into the rated controls. -1 when C is 0 (nothing changes).
int ORngRatedFromFunction(ORng_Field* f, float lo, float hi, int A, int B, int C, int sqrtOn);
// The same with x in lo1..hi1 and y in lo2..hi2.
int ORngRatedFromFunction2(ORng_Field* f, float lo1, float hi1, float lo2, float hi2, int A, int B,
                           int C, int sqrtOn);
// Output range check: limit, rated range. 0, -1 or -2.
int ORngUsrRatOOLOOR(ORng_Field* f, float limit, int mode);
// The same tests of the user bounds without testing or colouring the rated
// bounds against the limit (Calvo's write road). 0, -1 or -2.
int ORngUsrOOLOOR(ORng_Field* f, float limit);
int ORngFrGuiToFile(ORng_Field* f, float limit, int mode, int decimals, short* lo, short* hi);
void ORngFrFileToGui(ORng_Field* f, float limit, int mode, int scale, short lo, short hi);
void ORngToggleDim(const ORng_Field& f, int grey);

// ---- square-root switch and formula picture -----------------------------------------------------
void SQRTToggleDim(int panel, int control, int grey);
void FormulaToggleSQRT(int panel, int formula, int sourceWithRoot, int sourceWithout, int sqrtOn);
void FormulaToggleDim(int panel, int formula, int grey);

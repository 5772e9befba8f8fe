/*
 * Holds the table of the thirteen input types (rated range, temperature flag, decimals, divisor,
 * output limit, hot key) and the per-field helpers that move values between panel controls and the
 * field structs, mark them against their ranges and code them as 16-bit register words. A field is
 * first bound to its controls (…Init), then filled either from the device, where a word divided by
 * a scale is shown and checked at once (…FrFileToGui), or from the panel, where the controls are
 * read, a reversed pair is put in order, the values are checked and then coded by FieldCoding
 * (…FrGuiToFile). The input and output range pairs share one set of templates. Every value and
 * colour goes through the ConfSet helpers, which skip what the control already holds.
 */
#include "fields.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "confshell.h"
#include "log.h"
#include "ctrlset.h"
#include "userint.h"

namespace {
//                      min      max   temp  irng os  orng mspv div   limit   key
const InputTypeInfo kTypes[13] = {
    {-50.f, 1000.f, true, 0, 1, 1, 0, 10, 3000.f, 'J'},  // 0 thermocouple J
    {-50.f, 1370.f, true, 0, 1, 1, 0, 10, 3000.f, 'K'},  // 1 K
    {-270.f, 400.f, true, 0, 1, 1, 0, 10, 3000.f, 'T'},  // 2 T
    {-50.f, 700.f, true, 0, 1, 1, 0, 10, 3000.f, 'E'},   // 3 E
    {0.f, 1750.f, true, 0, 1, 1, 0, 10, 3000.f, 'B'},    // 4 B
    {-50.f, 1750.f, true, 0, 1, 1, 0, 10, 3000.f, 'R'},  // 5 R
    {-50.f, 1750.f, true, 0, 1, 1, 0, 10, 3000.f, 'S'},  // 6 S
    {-50.f, 1300.f, true, 0, 1, 1, 0, 10, 3000.f, 'N'},  // 7 N
    {-50.f, 1800.f, true, 0, 1, 1, 0, 10, 3000.f, 'C'},  // 8 C
    {-60.f, 60.f, false, 2, 2, 2, 2, 100, 300.f, 'M'},   // 9 voltage mV
    {-200.f, 600.f, true, 0, 1, 1, 1, 10, 3000.f, 'P'},  // 10 PT-100
    {-10.f, 10.f, false, 3, 3, 3, 3, 1000, 30.f, 'V'},   // 11 voltage V
    {0.f, 24.f, false, 3, 3, 3, 3, 1000, 30.f, 'I'},     // 12 current mA
};

// Long names of the input types: English, Big5, GB2312.
const char* const kTypeNames[13][3] = {
    {"Thermocouple J", "\xBC\xF6\xB9\x71\xBD\xA2 J", "\xC8\xC8\xB5\xE7\xF1\xEE J"},
    {"Thermocouple K", "\xBC\xF6\xB9\x71\xBD\xA2 K", "\xC8\xC8\xB5\xE7\xF1\xEE K"},
    {"Thermocouple T", "\xBC\xF6\xB9\x71\xBD\xA2 T", "\xC8\xC8\xB5\xE7\xF1\xEE T"},
    {"Thermocouple E", "\xBC\xF6\xB9\x71\xBD\xA2 E", "\xC8\xC8\xB5\xE7\xF1\xEE E"},
    {"Thermocouple B", "\xBC\xF6\xB9\x71\xBD\xA2 B", "\xC8\xC8\xB5\xE7\xF1\xEE B"},
    {"Thermocouple R", "\xBC\xF6\xB9\x71\xBD\xA2 R", "\xC8\xC8\xB5\xE7\xF1\xEE R"},
    {"Thermocouple S", "\xBC\xF6\xB9\x71\xBD\xA2 S", "\xC8\xC8\xB5\xE7\xF1\xEE S"},
    {"Thermocouple N", "\xBC\xF6\xB9\x71\xBD\xA2 N", "\xC8\xC8\xB5\xE7\xF1\xEE N"},
    {"Thermocouple C", "\xBC\xF6\xB9\x71\xBD\xA2 C", "\xC8\xC8\xB5\xE7\xF1\xEE C"},
    {"Voltage(mV)", "\xB9\x71\xC0\xA3(mV)", "\xB5\xE7\xD1\xB9(mV)"},
    {"PT-100", "PT-100", "PT-100"},
    {"Voltage(V)", "\xB9\x71\xC0\xA3(V)", "\xB5\xE7\xD1\xB9(V)"},
    {"Current(mA)", "\xB9\x71\xAC\x79(mA)", "\xB5\xE7\xC1\xF7(mA)"},
};

// Goes through ConfSetAttr, so an unchanged background causes no redraw.
void setBg(int panel, int control, int colour) {
    ConfSetAttr(panel, control, ATTR_TEXT_BGCOLOR, colour);
}
// Reads the control as a double and narrows it to float, the type of every value kept in the field
// structs.
float getFloat(int panel, int control) {
    double v = 0;
    GetCtrlVal(panel, control, &v);
    return static_cast<float>(v);
}
// Reads the control as an int; used for the coefficient controls.
int getInt(int panel, int control) {
    int v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}
// Both bounds count as inside; when lo > hi nothing is inside.
bool inside(float v, float lo, float hi) { return v >= lo && v <= hi; }  // false for NaN

// The input and the output range are the same pair of user controls over a
// pair of rated controls; these serve both field kinds.
template <class F>
void pairInit(F* f, int panel, const RangeIds& ids) {
    *f = F{};
    // Every member not set here, values and flags alike, keeps the zero of F{} from the line
    // above.
    f->panel = panel;
    f->cLo = ids.lo;
    f->cHi = ids.hi;
    f->cMin = ids.rmin;
    f->cMax = ids.rmax;
    f->cText1 = ids.text1;
    f->cText2 = ids.text2;
}
template <class F>
void pairLang(const F& f, const char* labelLo, const char* labelHi, const char* text1,
              const char* text2) {
    // The labels are always set; a text control id of 0 means that text is skipped.
    ConfSetAttr(f.panel, f.cLo, ATTR_LABEL_TEXT, labelLo);
    ConfSetAttr(f.panel, f.cHi, ATTR_LABEL_TEXT, labelHi);
    if (f.cText1) ConfSetVal(f.panel, f.cText1, text1);
    if (f.cText2) ConfSetVal(f.panel, f.cText2, text2);
}
template <class F>
void pairSetPrecision(const F& f, int decimals) {
    // One precision for all four controls, so the user and rated values show the same number of
    // decimals.
    for (int c : {f.cLo, f.cHi, f.cMin, f.cMax}) ConfSetAttr(f.panel, c, ATTR_PRECISION, decimals);
}
template <class F>
void pairUsrSV(const F& f) {
    // The double argument selects the floating branch of ConfSetVal, which compares the values as
    // doubles.
    ConfSetVal(f.panel, f.cLo, static_cast<double>(f.usrLo));
    ConfSetVal(f.panel, f.cHi, static_cast<double>(f.usrHi));
}
template <class F>
void pairRatSV(const F& f) {
    ConfSetVal(f.panel, f.cMin, static_cast<double>(f.ratMin));
    ConfSetVal(f.panel, f.cMax, static_cast<double>(f.ratMax));
}
template <class F>
void pairUsrGV(F* f) {
    f->usrLo = getFloat(f->panel, f->cLo);
    f->usrHi = getFloat(f->panel, f->cHi);
}
template <class F>
void pairRatGV(F* f) {
    f->ratMin = getFloat(f->panel, f->cMin);
    f->ratMax = getFloat(f->panel, f->cMax);
}
// Puts a reversed pair in order, also on the panel; true when it was reversed.
template <class F>
bool pairUsrGVSwap(F* f) {
    pairUsrGV(f);
    // Written as !(hi < lo), so an equal pair or one with NaN counts as not reversed and is left
    // as it is.
    if (!(f->usrHi < f->usrLo)) return false;
    std::swap(f->usrLo, f->usrHi);
    pairUsrSV(*f);
    return true;
}
}  // namespace

// ---- input types --------------------------------------------------------------------------
const InputTypeInfo* InputType(int code) {
    // Only codes 0..12 have an entry; callers must check for nullptr.
    return code >= 0 && code <= 12 ? &kTypes[code] : nullptr;
}

const char* InputTypeName(int code, int language) {
    // The language uses _vgLGG's numbering 1..3, mapped to columns 0..2.
    if (code < 0 || code > 12 || language < 1 || language > 3) return nullptr;
    return kTypeNames[code][language - 1];
}

int InputTypeOfKey(int keyCode) {
    // Any bit above the low byte counts as a modifier or special key and gives -1.
    if (keyCode & ~0xFF) return -1;  // modifiers or special keys
    // toupper lets a lower-case letter pick the same type ('k' gives 1); the keys in the table are
    // all different, so the first match is the only one.
    int c = std::toupper(keyCode & 0xFF);
    for (int i = 0; i < 13; i++)
        if (kTypes[i].key == c) return i;
    return -1;
}

// These give the same numbers as the matching columns of kTypes, but also answer for codes outside
// 0..12 through their last branch (for code 13: 0, 1, 1, divisor 10, 0 decimals, limit 3000).
int IRngDecimalsOf(int type) { return type == 9 ? 2 : (type == 11 || type == 12) ? 3 : 0; }
int OSDecimalsOf(int type) { return type == 9 ? 2 : (type == 11 || type == 12) ? 3 : 1; }
int ORngDecimalsOf(int type) { return type == 9 ? 2 : (type == 11 || type == 12) ? 3 : 1; }
int MSPVDivisorOf(int type) { return type == 9 ? 100 : (type == 11 || type == 12) ? 1000 : 10; }
int MSPVDecimalsOf(int type) {
    return type == 9 ? 2 : type == 10 ? 1 : (type == 11 || type == 12) ? 3 : 0;
}
float OutputLimitOf(int type) {
    return type == 9 ? 300.f : (type == 11 || type == 12) ? 30.f : 3000.f;
}
// 10 to the power of decimals: 3 gives 1000; 0 or a negative count gives 1.
int ScaleOf(int decimals) {
    int s = 1;
    for (int i = 0; i < decimals; i++) s *= 10;
    return s;
}

bool RatedInputRange(int type, int unit, float* min, float* max) {
    const InputTypeInfo* t = InputType(type);
    // An unknown code returns false and leaves min and max untouched.
    if (!t) return false;
    float lo = t->ratedMin, hi = t->ratedMax;
    // Only unit 1 with a temperature type converts Celsius to Fahrenheit (K: -50..1370 becomes
    // -58..2498); any other unit keeps the table values.
    if (unit == 1 && t->temperature) {
        lo = static_cast<float>(9.0 * lo / 5.0 + 32.0);
        hi = static_cast<float>(9.0 * hi / 5.0 + 32.0);
    }
    *min = lo;
    *max = hi;
    return true;
}

// ---- register coding ------------------------------------------------------------------------
short FieldCoding(double value, int decimals) {
    // NaN and infinities code as 0.
    if (!std::isfinite(value)) return 0;
    // Printed with exactly `decimals` decimals, rounded to the nearest; the
    // digits without the point are the word.
    char text[64];
    // Rounding comes from printf: 2.5 with 2 decimals prints "2.50" and gives 250, -1.25 gives
    // "-1.25" and -125; with 0 decimals there is no point to remove.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string digits;
    for (const char* p = text; *p; p++)
        if (*p != '.') digits.push_back(*p);
    // strtoll keeps the sign; the result is clamped to the short range, so 4000.0 with 1 decimal
    // (40000) becomes 32767.
    long long v = std::strtoll(digits.c_str(), nullptr, 10);
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    return static_cast<short>(v);
}

// ---- range pair -----------------------------------------------------------------------------
void RangeInit(IRng_Field* f, int panel, const RangeIds& ids) { pairInit(f, panel, ids); }
void RangeLang(const IRng_Field& f, const char* labelLo, const char* labelHi, const char* text1,
               const char* text2) {
    pairLang(f, labelLo, labelHi, text1, text2);
}
void RangeSetPrecision(const IRng_Field& f, int decimals) { pairSetPrecision(f, decimals); }
void RangeUsrSV(const IRng_Field& f) { pairUsrSV(f); }
void RangeRatSV(const IRng_Field& f) { pairRatSV(f); }
void RangeUsrGV(IRng_Field* f) { pairUsrGV(f); }
void RangeRatGV(IRng_Field* f) { pairRatGV(f); }
bool RangeUsrGVSwap(IRng_Field* f) { return pairUsrGVSwap(f); }
void RangeUsrHiLight(const IRng_Field& f) {
    // A flag of -1 from IRngUsrOOR paints red; any other value paints white.
    setBg(f.panel, f.cLo, f.flagLo == -1 ? COLOR_RED : COLOR_WHITE);
    setBg(f.panel, f.cHi, f.flagHi == -1 ? COLOR_RED : COLOR_WHITE);
}

int IRngUsrOOR(IRng_Field* f, bool debugLines) {
    // Both the user and the rated controls are read afresh, so the rated values on the panel are
    // the bounds used, not the ones held in the struct.
    RangeUsrGV(f);
    RangeRatGV(f);
    if (debugLines) {
        _dbgf("9988dbg :LL    %f\n", f->usrLo);
        _dbgf("9988dbg :UL    %f\n", f->usrHi);
        _dbgf("9988dbg :MIN   %f\n", f->ratMin);
        _dbgf("9988dbg :MAX   %f\n\n", f->ratMax);
    }
    // Example: rated -50..1370 and a user low of -60 gives flagLo -1 and a red low control; the
    // result is -1 when either bound fails.
    f->flagLo = inside(f->usrLo, f->ratMin, f->ratMax) ? 0 : -1;
    f->flagHi = inside(f->usrHi, f->ratMin, f->ratMax) ? 0 : -1;
    RangeUsrHiLight(*f);
    return (f->flagLo || f->flagHi) ? -1 : 0;
}

int IRngFrGuiToFile(IRng_Field* f, bool debugLines, int decimals, short* lo, short* hi) {
    // The swap comes before the check, so a reversed entry is shown and coded in order; on a
    // failed check lo and hi are left untouched.
    RangeUsrGVSwap(f);
    int r = IRngUsrOOR(f, debugLines);
    if (r < 0) return r;
    *lo = FieldCoding(f->usrLo, decimals);
    *hi = FieldCoding(f->usrHi, decimals);
    return 0;
}

void IRngFrFileToGui(IRng_Field* f, bool debugLines, int scale, short lo, short hi) {
    // The word is divided by scale (1250 with scale 10 gives 125.0), shown, then checked, so a
    // stored value outside the rated range shows red; the result is left in the flags only.
    f->usrLo = static_cast<float>(lo) / static_cast<float>(scale);
    f->usrHi = static_cast<float>(hi) / static_cast<float>(scale);
    RangeUsrSV(*f);
    IRngUsrOOR(f, debugLines);
}

// ---- offsets ----------------------------------------------------------------------------------
void OSInit(OS_Field* f, int panel, int cUsr, int cRat, int cText) {
    *f = OS_Field{};
    f->panel = panel;
    f->cUsr = cUsr;
    f->cRat = cRat;
    f->cText = cText;
}
void OSLang(const OS_Field& f, const char* label) {
    ConfSetAttr(f.panel, f.cUsr, ATTR_LABEL_TEXT, label);
}
void OSSetPrecision(const OS_Field& f, int decimals) {
    // The user and rated offsets share one precision.
    ConfSetAttr(f.panel, f.cUsr, ATTR_PRECISION, decimals);
    ConfSetAttr(f.panel, f.cRat, ATTR_PRECISION, decimals);
}
void OSUsrSV(const OS_Field& f) { ConfSetVal(f.panel, f.cUsr, static_cast<double>(f.usr)); }
void OSRatSV(const OS_Field& f) { ConfSetVal(f.panel, f.cRat, static_cast<double>(f.rat)); }
void OSUsrGV(OS_Field* f) { f->usr = getFloat(f->panel, f->cUsr); }
void OSRatGV(OS_Field* f) { f->rat = getFloat(f->panel, f->cRat); }
void OSUsrHiLight(const OS_Field& f, int flag) {
    setBg(f.panel, f.cUsr, flag == -1 ? COLOR_RED : COLOR_WHITE);
}
int OSUsrOOR(OS_Field* f) {
    OSUsrGV(f);
    OSRatGV(f);
    // The allowed offset is symmetric, -rat..+rat; with a negative rat nothing is inside.
    int flag = inside(f->usr, -f->rat, f->rat) ? 0 : -1;
    OSUsrHiLight(*f, flag);
    return flag;
}
void OSRatMRsR(OS_Field* f, const IRng_Field& range, int decimals) {
    // A copy is read, so the caller's range field keeps its stored rated values.
    IRng_Field r = range;
    RangeRatGV(&r);
    // The rated offset is 5% of the rated span, computed in double: -50..1370 gives 0.05 × 1420 =
    // 71.0.
    f->rat = static_cast<float>(0.05 * (static_cast<double>(r.ratMax) - r.ratMin));
    OSRatSV(*f);
    // Decimals 3, 2 and 0 have their own format; any other count, 1 included, uses one decimal,
    // e.g. "- 71.0   ~   + 71.0".
    const char* format = decimals == 3   ? "- %-3.3f   ~   + %-3.3f"
                         : decimals == 2 ? "- %-3.2f   ~   + %-3.2f"
                         : decimals == 0 ? "- %-5.0f   ~   + %-5.0f"
                                         : "- %-3.1f   ~   + %-3.1f";
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<double>(f->rat),
                  static_cast<double>(f->rat));
    if (f->cText) ConfSetVal(f->panel, f->cText, text);
}
int OSFrGuiToFile(OS_Field* f, int decimals, short* word) {
    // On a failed check the word is left untouched and -1 returned.
    if (OSUsrOOR(f) < 0) return -1;
    *word = FieldCoding(f->usr, decimals);
    return 0;
}
void OSFrFileToGui(OS_Field* f, int scale, short word) {
    // The same route as the range pair: divide, show, then check and colour.
    f->usr = static_cast<float>(word) / static_cast<float>(scale);
    OSUsrSV(*f);
    OSUsrOOR(f);
}

// ---- unit symbol ------------------------------------------------------------------------------
void USChangeUnitSymbol(int panel, const int pictures[4], int sourceControl) {
    // The four-picture form forwards to the counted form.
    USChangeUnitSymbol(panel, pictures, 4, sourceControl);
}
void USChangeUnitSymbol(int panel, const int* pictures, int count, int sourceControl) {
    // Each listed picture receives a copy of the source control's picture.
    for (int i = 0; i < count; i++) CopyPicture(panel, sourceControl, panel, pictures[i]);
}

// ---- measured values --------------------------------------------------------------------------
void MSPVSV(const MSPV_Field& f) {
    // A measured value is shown on two pages, p1 and p2, at once.
    ConfSetVal(f.p1, f.c1Value, static_cast<double>(f.value));
    ConfSetVal(f.p2, f.c2Value, static_cast<double>(f.value));
}
void MSPVSetColorOpen(const MSPV_Field& f, bool open) {
    // An open input turns the value text red, otherwise blue; the open markers are always red.
    int c = open ? COLOR_RED : COLOR_BLUE;
    ConfSetAttr(f.p1, f.c1Value, ATTR_TEXT_COLOR, c);
    ConfSetAttr(f.p2, f.c2Value, ATTR_TEXT_COLOR, c);
    ConfSetAttr(f.p1, f.c1Open, ATTR_TEXT_COLOR, COLOR_RED);
    ConfSetAttr(f.p2, f.c2Open, ATTR_TEXT_COLOR, COLOR_RED);
}
void MSPVOpenOrNot(const MSPV_Field& f, bool open) {
    // Brings either the open marker or the value to the front; ConfSetAttr always acts on the
    // z-plane attribute.
    ConfSetAttr(f.p1, open ? f.c1Open : f.c1Value, ATTR_ZPLANE_POSITION, 0);
    ConfSetAttr(f.p2, open ? f.c2Open : f.c2Value, ATTR_ZPLANE_POSITION, 0);
}
void MSPVSetColorEnd(const MSPV_Field& f) {
    ConfSetAttr(f.p1, f.c1Value, ATTR_TEXT_COLOR, COLOR_BLACK);
    ConfSetAttr(f.p2, f.c2Value, ATTR_TEXT_COLOR, COLOR_BLACK);
    ConfSetAttr(f.p1, f.c1Open, ATTR_TEXT_COLOR, COLOR_BLACK);
    ConfSetAttr(f.p2, f.c2Open, ATTR_TEXT_COLOR, COLOR_BLACK);
}
void MSPVShowWord(MSPV_Field* f, short word, int divisor, bool debugLine) {
    // 0x7FFF marks an open input; the value is still computed and set beneath the marker (32767 /
    // 10 gives 3276.7). A divisor of 0 or less counts as 1.
    bool open = word == 0x7FFF;
    MSPVSetColorOpen(*f, open);
    MSPVOpenOrNot(*f, open);
    f->value = static_cast<float>(word) / static_cast<float>(divisor > 0 ? divisor : 1);
    if (debugLine) _dbgf("dbg3892:: vPVf=%f\n", f->value);
    MSPVSV(*f);
}

void MSPVShowAll(void (*init)(int value, MSPV_Field*), const short* words, const int* divisors) {
    // init is called with 1, 2, 3 to bind each channel's controls; words and divisors must hold
    // three entries each, taken at index i - 1.
    for (int i = 1; i <= 3; i++) {
        MSPV_Field f;
        init(i, &f);
        MSPVShowWord(&f, words[i - 1], divisors[i - 1]);
    }
}
void MSPVColourEndAll(void (*init)(int value, MSPV_Field*)) {
    for (int i = 1; i <= 3; i++) {
        MSPV_Field f;
        init(i, &f);
        MSPVSetColorEnd(f);
    }
}

// ---- coefficients ------------------------------------------------------------------------------
void CoeffInit(Coeff_Field* f, int panel, int cA, int cB, int cC) {
    *f = Coeff_Field{};
    f->panel = panel;
    f->cA = cA;
    f->cB = cB;
    f->cC = cC;
}
void CoeffSV(const Coeff_Field& f) {
    // Int arguments select the integer branch of ConfSetVal.
    ConfSetVal(f.panel, f.cA, f.A);
    ConfSetVal(f.panel, f.cB, f.B);
    ConfSetVal(f.panel, f.cC, f.C);
}
void CoeffGV(Coeff_Field* f) {
    f->A = getInt(f->panel, f->cA);
    f->B = getInt(f->panel, f->cB);
    f->C = getInt(f->panel, f->cC);
}
int CoeffOOR(Coeff_Field* f) {
    CoeffGV(f);
    // A and B must fit a signed byte; C must lie within ±30000 and not be 0, since
    // ORngRatedFromFunction2 divides by it. The result is minus the number of bad coefficients, 0
    // to -3.
    bool badA = f->A < -128 || f->A > 127;
    bool badB = f->B < -128 || f->B > 127;
    bool badC = f->C < -30000 || f->C > 30000 || f->C == 0;
    setBg(f->panel, f->cA, badA ? COLOR_RED : COLOR_WHITE);
    setBg(f->panel, f->cB, badB ? COLOR_RED : COLOR_WHITE);
    setBg(f->panel, f->cC, badC ? COLOR_RED : COLOR_WHITE);
    return -(int(badA) + int(badB) + int(badC));
}
void CoeffFrFileToGui(Coeff_Field* f, short a, short b, short c) {
    // Values from the device are shown without a check; CoeffOOR does the marking.
    f->A = a;
    f->B = b;
    f->C = c;
    CoeffSV(*f);
}
void CoeffFrGuiToFile(Coeff_Field* f, short* a, short* b, short* c) {
    // No range check or colouring here; the values are narrowed to short as read.
    CoeffGV(f);
    *a = static_cast<short>(f->A);
    *b = static_cast<short>(f->B);
    *c = static_cast<short>(f->C);
}
void CoeffToggleDim(const Coeff_Field& f, int grey) {
    // A grey value of 1 greys the values and labels; any other value makes them black.
    int colour = grey == 1 ? COLOR_GRAY : COLOR_BLACK;
    for (int c : {f.cA, f.cB, f.cC}) {
        ConfSetAttr(f.panel, c, ATTR_TEXT_COLOR, colour);
        ConfSetAttr(f.panel, c, ATTR_LABEL_COLOR, colour);
    }
}

// ---- output-1 range ------------------------------------------------------------------------------
void ORngInit(ORng_Field* f, int panel, const RangeIds& ids) { pairInit(f, panel, ids); }
void ORngLang(const ORng_Field& f, const char* labelLo, const char* labelHi, const char* text1,
              const char* text2) {
    pairLang(f, labelLo, labelHi, text1, text2);
}
void ORngSetPrecision(const ORng_Field& f, int decimals) { pairSetPrecision(f, decimals); }
void ORngUsrSV(const ORng_Field& f) { pairUsrSV(f); }
void ORngRatSV(const ORng_Field& f) { pairRatSV(f); }
void ORngUsrGV(ORng_Field* f) { pairUsrGV(f); }
void ORngRatGV(ORng_Field* f) { pairRatGV(f); }
void ORngUsrGVSwap(ORng_Field* f) { pairUsrGVSwap(f); }
void ORngUsrHighLight(const ORng_Field& f) {
    auto colour = [](int flag) {
        // -10 (outside the output limit) paints magenta, -1 (outside the rated range) red,
        // anything else white.
        return flag == -10 ? COLOR_MAGENTA : flag == -1 ? COLOR_RED : COLOR_WHITE;
    };
    setBg(f.panel, f.cLo, colour(f.flagLo));
    setBg(f.panel, f.cHi, colour(f.flagHi));
}
void ORngRatHighLight(const ORng_Field& f, int mode) {
    auto colour = [mode](int flag) {
        // With a mode other than 1 both rated texts are grey, whatever their flags.
        if (mode != 1) return static_cast<int>(COLOR_GRAY);
        return flag == -10 ? static_cast<int>(COLOR_MAGENTA) : static_cast<int>(COLOR_BLACK);
    };
    ConfSetAttr(f.panel, f.cMin, ATTR_TEXT_COLOR, colour(f.flagMin));
    ConfSetAttr(f.panel, f.cMax, ATTR_TEXT_COLOR, colour(f.flagMax));
}

int ORngRatedFromFunction(ORng_Field* f, float lo, float hi, int A, int B, int C, int sqrtOn) {
    // Passes the one range as both axes; the corners then mix lo with hi, so A = B = C = 1 over
    // 0..10 gives 0..20.
    return ORngRatedFromFunction2(f, lo, hi, lo, hi, A, B, C, sqrtOn);
}

int ORngRatedFromFunction2(ORng_Field* f, float lo1, float hi1, float lo2, float hi2, int A, int B,
                           int C, int sqrtOn) {
    // C = 0 returns -1 with the rated values untouched.
    if (C == 0) return -1;
    // The least and the greatest of (A x + B y) / C over the box
    // lo1..hi1 x lo2..hi2 lie at its corners.
    double corners[4];
    int n = 0;
    // The expression is linear in x and in y, so its extremes lie at the corners: A = 2, B = -1, C
    // = 1 over 0..10 × 0..5 gives 0, -5, 20, 15, so the range is -5..20.
    for (float x : {lo1, hi1})
        for (float y : {lo2, hi2}) {
            double ax = static_cast<double>(A) * x;
            double by = static_cast<double>(B) * y;
            corners[n++] = (ax + by) / static_cast<double>(C);
        }
    double mn = corners[0], mx = corners[0];
    for (double c : corners) {
        if (c < mn) mn = c;
        if (c > mx) mx = c;
    }
    f->ratMin = static_cast<float>(mn);
    f->ratMax = static_cast<float>(mx);
    // With the root on, a negative bound becomes 0: -5..20 becomes 0..4.47.
    if (sqrtOn == 1) {
        f->ratMin = f->ratMin < 0 ? 0.0f : std::sqrt(f->ratMin);
        f->ratMax = f->ratMax < 0 ? 0.0f : std::sqrt(f->ratMax);
    }
    // The rated values go to the panel, so later checks that read the rated controls see them.
    ORngRatSV(*f);
    return 0;
}

namespace {
// The output range check; the rated bounds are tested against the limit and
// coloured only when `rated` is set.
int orngCheck(ORng_Field* f, float limit, bool rated, int mode) {
    ORngUsrGV(f);
    ORngRatGV(f);
    // All four flags start afresh on each check.
    f->flagLo = f->flagHi = f->flagMin = f->flagMax = 0;
    int result = 0;
    // First the user bounds are tested against ±limit; a failure flags -10 (magenta) and returns
    // before any rated test, so the result is 0, -1 or -2 there.
    if (!inside(f->usrLo, -limit, limit)) {
        f->flagLo = -10;
        result--;
    }
    if (!inside(f->usrHi, -limit, limit)) {
        f->flagHi = -10;
        result--;
    }
    ORngUsrHighLight(*f);
    if (result < 0) return result;
    if (rated) {
        // Rated bounds beyond the limit are only coloured; they do not change the result.
        if (!inside(f->ratMin, -limit, limit)) f->flagMin = -10;
        if (!inside(f->ratMax, -limit, limit)) f->flagMax = -10;
        ORngRatHighLight(*f, mode);
    }
    // The second step flags -1 (red) for user bounds outside the rated range, again counting each
    // failing bound into the result.
    if (!inside(f->usrLo, f->ratMin, f->ratMax)) {
        f->flagLo = -1;
        result--;
    }
    if (!inside(f->usrHi, f->ratMin, f->ratMax)) {
        f->flagHi = -1;
        result--;
    }
    ORngUsrHighLight(*f);
    return result;
}
}  // namespace

// The full check also tests and colours the rated bounds.
int ORngUsrRatOOLOOR(ORng_Field* f, float limit, int mode) { return orngCheck(f, limit, true, mode); }
// This form tests the user bounds only; the rated colours stay as they are.
int ORngUsrOOLOOR(ORng_Field* f, float limit) { return orngCheck(f, limit, false, 0); }

int ORngFrGuiToFile(ORng_Field* f, float limit, int mode, int decimals, short* lo, short* hi) {
    // The pair is put in order before the full check; on a failure lo and hi are left untouched
    // and the negative count is returned.
    ORngUsrGVSwap(f);
    int r = ORngUsrRatOOLOOR(f, limit, mode);
    if (r < 0) return r;
    *lo = FieldCoding(f->usrLo, decimals);
    *hi = FieldCoding(f->usrHi, decimals);
    return 0;
}

void ORngFrFileToGui(ORng_Field* f, float limit, int mode, int scale, short lo, short hi) {
    // The words are divided by scale, shown, and given the full check, rated colouring included.
    f->usrLo = static_cast<float>(lo) / static_cast<float>(scale);
    f->usrHi = static_cast<float>(hi) / static_cast<float>(scale);
    ORngUsrSV(*f);
    ORngUsrRatOOLOOR(f, limit, mode);
}

void ORngToggleDim(const ORng_Field& f, int grey) {
    // Grey 1 greys the four values and their labels; any other value makes them black.
    int colour = grey == 1 ? COLOR_GRAY : COLOR_BLACK;
    for (int c : {f.cLo, f.cHi, f.cMin, f.cMax}) {
        ConfSetAttr(f.panel, c, ATTR_TEXT_COLOR, colour);
        ConfSetAttr(f.panel, c, ATTR_LABEL_COLOR, colour);
    }
}

// ---- square root and formula --------------------------------------------------------------------
void SQRTToggleDim(int panel, int control, int grey) {
    // Grey 1 paints both switch colours grey; otherwise both take the panel colour.
    int colour = grey == 1 ? COLOR_GRAY : COLOR_PANEL;
    ConfSetAttr(panel, control, ATTR_ON_COLOR, colour);
    ConfSetAttr(panel, control, ATTR_OFF_COLOR, colour);
}
void FormulaToggleSQRT(int panel, int formula, int sourceWithRoot, int sourceWithout,
                       int sqrtOn) {
    // sqrtOn 1 shows the picture with the root; any other value shows the one without.
    CopyPicture(panel, sqrtOn == 1 ? sourceWithRoot : sourceWithout, panel, formula);
}
void FormulaToggleDim(int panel, int formula, int grey) {
    // The formula is dimmed only for grey 1.
    ConfSetAttr(panel, formula, ATTR_DIMMED, grey == 1 ? 1 : 0);
}

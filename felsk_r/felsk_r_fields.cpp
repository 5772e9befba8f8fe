// Felsk_R's members of the per-field helper family: the input range (shown,
// never checked or written) and the offset, both in the module's own
// integer units without scaling.
#include "ctrlset.h"
#include "felsk_r.h"
#include "userint.h"

namespace {
// text1 is 0 because the range has no first text control; _ff_03_IRng__lang matches this by
// passing nullptr for that text.
const RangeIds kIRng = {.lo = P1_IRNG_LO,
                        .hi = P1_IRNG_HI,
                        .rmin = P1_IRNG_RMIN,
                        .rmax = P1_IRNG_RMAX,
                        .text1 = 0,
                        .text2 = P1_IRNG_TEXT};
}  // namespace

void _mf_03_IRng__init(IRng_Field* f) { RangeInit(f, _vgP1, kIRng); }

// Builds a fresh field from the panel on every call, so it needs no earlier init.
void _ff_03_IRng__lang(const char* labelLo, const char* labelHi, const char* text) {
    IRng_Field f;
    _mf_03_IRng__init(&f);
    RangeLang(f, labelLo, labelHi, nullptr, text);
}

// The low limit goes through ConfSetVal and the high limit through SetCtrlVal, so _gr holds only
// the result of the high-limit write.
void _mf_03_IRng__usr_SV(IRng_Field f) {
    ConfSetVal(f.panel, f.cLo, static_cast<double>(f.usrLo));
    _gr = SetCtrlVal(f.panel, f.cHi, static_cast<double>(f.usrHi));
}
void _mf_03_IRng__rat_SV(IRng_Field f) { RangeRatSV(f); }
void _mf_03_IRng__usr_GV(IRng_Field* f) { RangeUsrGV(f); }
void _mf_03_IRng__rat_GV(IRng_Field* f) { RangeRatGV(f); }

// The rated maximum follows the firmware form, matching the set-point limits of the calibration
// table. Firmware 5 gives 0 to 30000, and firmware 4 gives 0 to 1000.
void _ff_03_IRng__rat_MRiR() {
    IRng_Field f;
    _mf_03_IRng__init(&f);
    f.ratMin = 0;
    f.ratMax = _vgFW >= 5 ? 30000.0f : 1000.0f;
    RangeRatSV(f);
}

// The words are shown without scaling, so a word of 250 appears as 250. This always returns 0.
int _mf_03_IRng__usr_fr_FILE_to_GUI(short lo, short hi) {
    IRng_Field f;
    _mf_03_IRng__init(&f);
    f.usrLo = static_cast<float>(lo);
    f.usrHi = static_cast<float>(hi);
    _mf_03_IRng__usr_SV(f);
    return 0;
}

void _mf_03_OS__init(OS_Field* f) { OSInit(f, _vgP1, P1_OS, P1_OS_RAT, P1_OS_TEXT); }
void _mf_03_OS__usr_SV(OS_Field f) { OSUsrSV(f); }
void _mf_03_OS__rat_SV(OS_Field f) { OSRatSV(f); }
void _mf_03_OS__usr_GV(OS_Field* f) { OSUsrGV(f); }
void _mf_03_OS__rat_GV(OS_Field* f) { OSRatGV(f); }
void _mf_03_OS__usr_Hi_Light(OS_Field f, int flag) { OSUsrHiLight(f, flag); }

// Reads the control's current contents on each call and returns OSUsrOOR's result.
int _mf_03_OS__usr_OOR() {
    OS_Field f;
    _mf_03_OS__init(&f);
    return OSUsrOOR(&f);
}

// The offset's rated range is derived from the input range as the panel holds it now.
void _ff_03_OS__rat_MRsR() {
    IRng_Field range;
    _mf_03_IRng__init(&range);
    OS_Field f;
    _mf_03_OS__init(&f);
    OSRatMRsR(&f, range, 0);
}

// When the range check fails, its negative result comes back and *word is left untouched.
int _mf_03_OS__usr_fr_GUI_to_FILE(short* word) {
    OS_Field f;
    _mf_03_OS__init(&f);
    int r = OSUsrOOR(&f);
    if (r < 0) return r;
    // Truncated toward zero, low 16 bits (-12.7 travels as -12).
    *word = static_cast<short>(static_cast<int>(f.usr));
    return 0;
}

// This always returns 0, whatever OSFrFileToGui does.
int _mf_03_OS__usr_fr_FILE_to_GUI(short word) {
    OS_Field f;
    _mf_03_OS__init(&f);
    OSFrFileToGui(&f, 1, word);
    return 0;
}

// ---- callbacks ---------------------------------------------------------------------------
int _evIRng(int, int, int event, void*, int, int) {
    _fn_Help(event, "222_input_range.htm");
    return 0;
}

// Tab handling runs first. On commit, only the offset field's range check runs; its result is not
// returned.
int _ev03_1_OSu(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) _mf_03_OS__usr_OOR();
    _fn_Help(event, "231_offset_correction.htm");
    return 0;
}

// On commit, this writes the fixed values 22 and 33 into the shown range fields and sends nothing
// to the module.
int _TEST(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    IRng_Field f;
    _mf_03_IRng__init(&f);
    f.usrLo = 22.0f;
    f.usrHi = 33.0f;
    _mf_03_IRng__usr_SV(f);
    return 0;
}

// Brenta's panel texts: the menus, tab pages, section heads and labels from
// the language database by text id (its table on the shared loader), and the
// long name of the selected input type from the shared type table.
#include "brenta2.h"
#include "texts.h"
#include "userint.h"

namespace {
// The adapters fit the type-specific setters to the loader's call signature. osLang passes on the
// channel that its row carries. The others ignore the channel. The range adapters take four texts,
// which BrentaTextTargets pairs with the low label, the high label, text 1 and text 2.
void osLang(int pv, const char* const* t) { BrentaOSLang(pv, t[0]); }
void typeLang(int, const char* const* t) { _ff_20_Type__lang(t[0]); }
void unitLang(int, const char* const* t) { _ff_20_Unit__lang(t[0]); }
void irngLang(int, const char* const* t) { _ff_20_IRng__lang(t[0], t[1], t[2], t[3]); }
void orngLang(int, const char* const* t) { _ff_20_ORng__lang(t[0], t[1], t[2], t[3]); }

// Each row holds a text id, a page, a target and a kind. Page 0 rows address menu and tab items by
// index; pages 1 and 2 address controls of _vgP1 and _vgP2. An id may appear in several rows:
// 61504 fills both range blocks, and 88906/88907 fill four frames each. TT_CALL rows hand their
// texts to an adapter and do not set a control directly.
const TextRow kTexts[] = {
    // menu bar and tab pages
    {50100, 0, 2, TT_MENU},
    {50101, 0, 5, TT_ITEM},
    {50200, 0, 6, TT_MENU},
    {50201, 0, 7, TT_ITEM},
    {50202, 0, 8, TT_ITEM},
    {50203, 0, 9, TT_ITEM},
    {50300, 0, 10, TT_MENU},
    {50301, 0, 11, TT_ITEM},
    {50400, 0, 12, TT_MENU},
    {50401, 0, 13, TT_ITEM},
    {51701, 0, 0, TT_TABPAGE},
    {51702, 0, 1, TT_TABPAGE},
    // configuration page
    {63601, 1, P1_DEV_HEAD, TT_TEXT},
    {63603, 1, P1_MODEL, TT_LABEL},
    {63604, 1, P1_FW, TT_LABEL},
    {63605, 1, P1_SERIAL, TT_LABEL},
    {23501, 1, P1_ID_HEAD, TT_TEXT},
    {23502, 1, P1_ID, TT_LABEL},
    {23503, 1, P1_BAUD, TT_LABEL},
    {80201, 1, P1_PV_HEAD, TT_TEXT},
    {80202, 1, P1_PV_CAPTION, TT_TEXT},
    {80203, 1, P1_PV1_OS, TT_CALL, osLang, 1},
    {80204, 1, P1_PV2_OS, TT_CALL, osLang, 2},
    {80205, 1, P1_FILTER, TT_LABEL},
    {80206, 1, P1_MEASURE, TT_ONOFF},
    {63501, 1, P1_READ, TT_LABEL},
    {63502, 1, P1_WRITE, TT_LABEL},
    {16801, 1, P1_NOTICE, TT_TEXT},
    {61501, 1, P1_IN_HEAD, TT_TEXT},
    {61502, 1, P1_TYPE, TT_CALL, typeLang},
    {61503, 1, P1_UNIT, TT_CALL, unitLang},
    {61504, 1, P1_IRNG_LO, TT_CALL, irngLang, 0, {61505, 61506, 61507}},
    {63301, 1, P1_OUT_HEAD, TT_TEXT},
    {63305, 1, P1_FUNC_HEAD, TT_TEXT},
    {63306, 1, P1_MODE, TT_LABEL},
    {63307, 1, P1_FORMULA_FRAME, TT_LABEL},
    {61504, 1, P1_ORNG_LO, TT_CALL, orngLang, 0, {61505, 61506, 61507}},
    {63303, 1, P1_DIR, TT_LABEL},
    {63302, 1, P1_FAULT, TT_LABEL},
    {59101, 1, P1_OUT1_TITLE, TT_TEXT},
    {59102, 1, P1_OUT2_TITLE, TT_TEXT},
    // calibration page
    {61502, 2, P2_TYPE_HEAD, TT_TEXT},
    {88901, 2, P2_IC_HEAD, TT_TEXT},
    {88902, 2, P2_GROUP_RTD, TT_TEXT},
    {88903, 2, P2_GROUP_TC, TT_TEXT},
    {88904, 2, P2_GROUP_V, TT_TEXT},
    {88905, 2, P2_GROUP_I, TT_TEXT},
    {88906, 2, P2_FRAME_RTD_LO, TT_LABEL},
    {88906, 2, P2_FRAME_TC_LO, TT_LABEL},
    {88906, 2, P2_FRAME_V_LO, TT_LABEL},
    {88906, 2, P2_FRAME_I_LO, TT_LABEL},
    {88907, 2, P2_FRAME_RTD_HI, TT_LABEL},
    {88907, 2, P2_FRAME_TC_HI, TT_LABEL},
    {88907, 2, P2_FRAME_V_HI, TT_LABEL},
    {88907, 2, P2_FRAME_I_HI, TT_LABEL},
    {80206, 2, P2_MEASURE, TT_ONOFF},
    {59101, 2, P2_OUT1_TITLE, TT_TEXT},
    {59102, 2, P2_OUT2_TITLE, TT_TEXT},
};

// The panel takes texts in its character set: the type name drawn before
// the set changed is drawn again in it.
void afterCharset() { _fn_Change_Type_Label(); }

// This binds the loader to the main panel, its menu bar, the two pages and the row table. The row
// count is computed from the array, and afterCharset runs once the character set has changed.
const LanguageLiterals kLanguage = {
    &_vhgG20,
    &_vhgMenu20,
    2,
    {&_vgP1, &_vgP2},
    kTexts,
    static_cast<int>(sizeof kTexts / sizeof kTexts[0]),
    false,  // the status text after the texts
    "open file NG",
    afterCharset,
};
}  // namespace

// This flattens kTexts into plain targets, one row per control a text lands on. Non-call rows are
// copied as they are. Each of the two range rows expands into four page-1 rows, so the two give
// eight.
std::vector<TextRow> BrentaTextTargets() {
    std::vector<TextRow> out;
    for (const TextRow& r : kTexts) {
        if (r.target != TT_CALL) {
            out.push_back(r);
        } else if (r.call == irngLang || r.call == orngLang) {
            const bool in = r.call == irngLang;
            out.push_back({r.id, 1, in ? P1_IRNG_LO : P1_ORNG_LO, TT_LABEL});
            out.push_back({r.more[0], 1, in ? P1_IRNG_HI : P1_ORNG_HI, TT_LABEL});
            out.push_back({r.more[1], 1, in ? P1_IRNG_TEXT1 : P1_ORNG_TEXT1, TT_TEXT});
            out.push_back({r.more[2], 1, in ? P1_IRNG_TEXT2 : P1_ORNG_TEXT2, TT_TEXT});
        } else {
            // The type, unit and offset rows become a single label on their own page and control;
            // the callback and the channel are dropped.
            out.push_back({r.id, r.page, r.control, TT_LABEL});
        }
    }
    return out;
}

// The loader's result is returned unchanged; kLanguage gives it everything it needs.
int _fnLanguageG20() { return ConfLoadTexts(kLanguage); }

void _fn_Change_Type_Label() {
    // The name comes from the current type code and the current language. When InputTypeName
    // returns null, the control keeps the text it already had.
    const char* name = InputTypeName(_mf_20_Type__GV(), _vgLGG);
    if (name) SetCtrlVal(_vgP1, P1_TYPE_NAME, name);
}

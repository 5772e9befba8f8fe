// Dorvik's panel and menu texts from the language database, the language
// change, the tab order of both pages and the geometry dump GUI.txt.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "dorvik.h"
#include "common_adapter.h"
#include "log.h"
#include "progshell.h"
#include "texts.h"
#include "userint.h"

namespace {
// Adapters from the row callback's shape to the per-channel setters. The offset, type and unit
// setters take only the row's first text.
void osLang(int ch, const char* const* t) { DorvikOSLang(ch, t[0]); }
void typeLang(int ch, const char* const* t) { DorvikTypeLang(ch, t[0]); }
void unitLang(int ch, const char* const* t) { DorvikUnitLang(ch, t[0]); }
// The input-range setter receives the whole text array instead of only its first entry, since its
// row also carries more ids.
void irngLang(int ch, const char* const* t) { DorvikIRngLang(ch, t); }

// In the order the texts are set: menus, tab pages, page 0, page 1; the
// channel rows once per channel.
const TextRow kRows[] = {
    {50100, 0, 2, TT_MENU},    {50200, 0, 6, TT_MENU},      {50300, 0, 10, TT_MENU},
    {50400, 0, 12, TT_MENU},   {50101, 0, 5, TT_ITEM},      {50201, 0, 7, TT_ITEM},
    {50202, 0, 8, TT_ITEM},    {50203, 0, 9, TT_ITEM},      {50301, 0, 11, TT_ITEM},
    {50401, 0, 13, TT_ITEM},   {51701, 0, 0, TT_TABPAGE},   {51702, 0, 1, TT_TABPAGE},
    {63601, 1, P1_HEAD_DEVICE, TT_TEXT},
    {63603, 1, P1_MODEL, TT_LABEL}, {63604, 1, P1_FW, TT_LABEL}, {63605, 1, P1_SERIAL, TT_LABEL},
    {23501, 1, P1_HEAD_ID, TT_TEXT},
    {23502, 1, P1_ID, TT_LABEL}, {23503, 1, P1_BAUD, TT_LABEL},
    {80201, 1, P1_HEAD_MEAS, TT_TEXT}, {80202, 1, P1_MEAS_TEXT, TT_TEXT},
    {.id = 80203, .page = 1, .control = P1_PV1_OS, .target = TT_CALL, .call = osLang, .channel = 1},
    {.id = 80204, .page = 1, .control = P1_PV2_OS, .target = TT_CALL, .call = osLang, .channel = 2},
    {80205, 1, P1_FILTER, TT_LABEL},
    {80206, 1, P1_MEASURE, TT_ONOFF}, {80206, 2, P2_MEASURE, TT_ONOFF},
    {63501, 1, P1_READ, TT_LABEL}, {63502, 1, P1_WRITE, TT_LABEL},
    {.id = 61502, .page = 1, .control = 0, .target = TT_CALL, .call = typeLang, .channel = 1},
    {.id = 61503, .page = 1, .control = 0, .target = TT_CALL, .call = unitLang, .channel = 1},
    {.id = 61504, .page = 1, .control = 0, .target = TT_CALL, .call = irngLang, .channel = 1,
     .more = {61505, 61506, 61507}},
    {.id = 61502, .page = 1, .control = 0, .target = TT_CALL, .call = typeLang, .channel = 2},
    {.id = 61503, .page = 1, .control = 0, .target = TT_CALL, .call = unitLang, .channel = 2},
    {.id = 61504, .page = 1, .control = 0, .target = TT_CALL, .call = irngLang, .channel = 2,
     .more = {61505, 61506, 61507}},
    {63303, 1, P1_DIR1, TT_LABEL}, {63303, 1, P1_DIR2, TT_LABEL},
    {63302, 1, P1_FAULT1, TT_LABEL}, {63302, 1, P1_FAULT2, TT_LABEL},
    {63304, 1, P1_HEAD_OC1, TT_TEXT}, {63304, 1, P1_HEAD_OC2, TT_TEXT},
    {16801, 1, P1_NOTICE, TT_TEXT},
    {61502, 2, P2_TYPE_TEXT, TT_TEXT}, {88901, 2, P2_HEAD, TT_TEXT},
    {88902, 2, P2_GROUP_RTD, TT_TEXT}, {88903, 2, P2_GROUP_TC, TT_TEXT},
    {88904, 2, P2_GROUP_V, TT_TEXT}, {88905, 2, P2_GROUP_I, TT_TEXT},
    {88906, 2, P2_RTD_LO, TT_LABEL}, {88906, 2, P2_TC_LO, TT_LABEL}, {88906, 2, P2_V_LO, TT_LABEL},
    {88906, 2, P2_I_LO, TT_LABEL},
    {88907, 2, P2_RTD_HI, TT_LABEL}, {88907, 2, P2_TC_HI, TT_LABEL}, {88907, 2, P2_V_HI, TT_LABEL},
    {88907, 2, P2_I_HI, TT_LABEL},
};
// Two pages, with handles in page order. In kRows, page field 1 addresses _vgP1, 2 addresses
// _vgP2, and 0 the menus and tab pages. The row count follows the size of kRows.
const LanguageLiterals kLanguage = {&_vhgG31, &_vhgMenu, 2, {&_vgP1, &_vgP2}, kRows,
                                    static_cast<int>(sizeof kRows / sizeof kRows[0]), true,
                                    "open file NG", nullptr};

// Tab order of page 0: CH1's input settings and output points, then the same for CH2, then ID,
// baud, the measurement settings, and lastly Read and Write.
const std::vector<int> kTabP1 = {P1_TYPE1, P1_UNIT1, P1_CH1_LO, P1_CH1_HI, P1_FAULT1, P1_DIR1,
                                 P1_RB1_4, P1_CNT1_4, P1_RB1_20, P1_CNT1_20, P1_RB1_NORMAL,
                                 P1_TYPE2, P1_UNIT2, P1_CH2_LO, P1_CH2_HI, P1_FAULT2, P1_DIR2,
                                 P1_RB2_4, P1_CNT2_4, P1_RB2_20, P1_CNT2_20, P1_RB2_NORMAL,
                                 P1_ID, P1_BAUD, P1_PV1_OS, P1_PV2_OS, P1_FILTER, P1_MEASURE,
                                 P1_READ, P1_WRITE};
// Page 1 tabs through the calibration toggles, nine per channel, CH1's 11..19 before CH2's 21..29.
const std::vector<int> kTabP2 = {P2_CAL11, P2_CAL12, P2_CAL13, P2_CAL14, P2_CAL15, P2_CAL16,
                                 P2_CAL17, P2_CAL18, P2_CAL19, P2_CAL21, P2_CAL22, P2_CAL23,
                                 P2_CAL24, P2_CAL25, P2_CAL26, P2_CAL27, P2_CAL28, P2_CAL29};

// The geometry dump's entries: name, control, kind; all on page 0 but the
// first, the main panel's tab control.
struct GuiEntry {
    // Written as the entry's heading line, "-" followed by a tab and the name.
    const char* name;
    int control;
    // Chooses how much geometry is written for the control: 2, 4 or 8.
    int kind;
};
// Kind 2 writes only top and left, kind 4 adds height and width, and kind 8 also adds the label's
// top, left, height and width. The "Type Detail" captions use kind 2 like the group headings.
const GuiEntry kGui[] = {
    {"Tab", MAIN_TAB, 2},
    {"block Device Information", P1_HEAD_DEVICE, 2}, {"Decoration", P1_DECO_DEVICE, 4},
    {"HW Version", P1_MODEL, 8}, {"FW Version", P1_FW, 8}, {"Serial No.", P1_SERIAL, 8},
    {"block ID and BR", P1_HEAD_ID, 2}, {"Decoration", P1_DECO_ID, 4}, {"ID", P1_ID, 8},
    {"BR", P1_BAUD, 8},
    {"block Measurement", P1_HEAD_MEAS, 2}, {"Decoration", P1_DECO_MEAS, 4},
    {"Filter", P1_FILTER, 8}, {"TGBT", P1_MEASURE, 4},
    {"Read From Device", P1_READ, 4}, {"Write To Device", P1_WRITE, 4}, {"Staus Text", P1_STATUS, 4},
    {"block CH1", P1_HEAD_CH1, 2}, {"Decoration", P1_DECO_CH1, 4}, {"Type Detail", P1_CAPTION1, 2},
    {"Type1", P1_TYPE1, 8}, {"Unit1", P1_UNIT1, 8}, {"Unit1 Label Pic", P1_UNIT1_DEGC, 4},
    {"err1", P1_FAULT1, 8}, {"dir1", P1_DIR1, 8},
    {"block Input Range", P1_HEAD_OC1, 2}, {"Decoration", P1_DECO_OC1, 4}, {"0/4mA", P1_RB1_4, 8},
    {"20mA", P1_RB1_20, 8}, {"Normal", P1_RB1_NORMAL, 8}, {"N.S(0/4mA)", P1_CNT1_4, 4},
    {"N.S(20mA)", P1_CNT1_20, 4},
    {"block CH2", P1_HEAD_CH2, 2}, {"Decoration", P1_DECO_CH2, 4}, {"Type Detai2", P1_CAPTION2, 2},
    {"Type2", P1_TYPE2, 8}, {"Unit2", P1_UNIT2, 8}, {"Unit5 Label Pic", P1_UNIT2_DEGC, 4},
    {"err2", P1_FAULT2, 8}, {"dir2", P1_DIR2, 8},
    {"block Input Range", P1_HEAD_OC2, 2}, {"Decoration", P1_DECO_OC2, 4}, {"0/4mA", P1_RB2_4, 8},
    {"20mA", P1_RB2_20, 8}, {"Normal", P1_RB2_NORMAL, 8}, {"N.S(0/4mA)", P1_CNT2_4, 4},
    {"N.S(20mA)", P1_CNT2_20, 4},
};

// v starts at 0, so if the attribute is not read the dump shows 0 rather than an unset value.
int attr(int panel, int control, int attribute) {
    int v = 0;
    GetCtrlAttribute(panel, control, attribute, &v);
    return v;
}
}  // namespace

// Loads every row of kRows into the menus and both pages and returns the loader's result.
int _fn_Language() { return ConfLoadTexts(kLanguage); }

// The chosen language is written to its file before the texts are loaded again. Both channels'
// type labels are set after the reload, on top of the freshly loaded texts.
void _fn_click_menu_language() {
    ShellWriteLanguageFile(_vgLGG);
    _fn_Language();
    _fn_Change_Type_Label_x(1);
    _fn_Change_Type_Label_x(2);
}

// Applies both tab orders at once, page 0 with kTabP1 and page 1 with kTabP2.
int _fn_Set_Tab_Position() { return ConfSetTabPosition(_vgP1, kTabP1, _vgP2, kTabP2); }

// Without a stream nothing is written, and a kind other than 2, 4 or 8 writes nothing either. Each
// entry ends in a blank line: kind 2 after L, kind 4 after W, kind 8 after the label's W, with its
// control line ending in a single newline.
int _fn_GUI_position_log(int panel, int control, FILE* stream, int kind) {
    if (!stream) return 0;
    if (kind == 2) {
        std::fprintf(stream, "\tT=%d", attr(panel, control, ATTR_TOP));
        std::fprintf(stream, "\tL=%d\n\n", attr(panel, control, ATTR_LEFT));
    } else if (kind == 4 || kind == 8) {
        std::fprintf(stream, "\tT=%d", attr(panel, control, ATTR_TOP));
        std::fprintf(stream, "\tL=%d", attr(panel, control, ATTR_LEFT));
        std::fprintf(stream, "\tH=%d", attr(panel, control, ATTR_HEIGHT));
        std::fprintf(stream, kind == 4 ? "\tW=%d\n\n" : "\tW=%d\n", attr(panel, control, ATTR_WIDTH));
        if (kind == 8) {
            std::fprintf(stream, "\tT=%d", attr(panel, control, ATTR_LABEL_TOP));
            std::fprintf(stream, "\tL=%d", attr(panel, control, ATTR_LABEL_LEFT));
            std::fprintf(stream, "\tH=%d", attr(panel, control, ATTR_LABEL_HEIGHT));
            std::fprintf(stream, "\tW=%d\n\n", attr(panel, control, ATTR_LABEL_WIDTH));
        }
    }
    return 0;
}

int _fn_GUI_position() {
    // If the file cannot be opened there is no dump, and 0 is still returned.
    FILE* f = DataFileOpenOrLog("GUI.txt", "w");
    if (!f) return 0;
    bool first = true;
    for (const GuiEntry& e : kGui) {
        std::fprintf(f, "-\t%s\n", e.name);
        // Only the first entry is measured on the main panel; all later ones are measured on page
        // 0.
        _fn_GUI_position_log(first ? _vhgG31 : _vgP1, e.control, f, e.kind);
        first = false;
    }
    // The file is closed after the last entry, so each call rewrites GUI.txt from the start.
    std::fclose(f);
    return 0;
}

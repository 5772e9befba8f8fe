// Felsk_R's selectors (fault signal, output direction) with their marks, the
// panel texts from the language database, and the right-click help entries
// of page P1.
#include <sys/stat.h>

#include <cstdio>

#include "common_adapter.h"
#include "ctrlset.h"
#include "felsk_r.h"
#include "userint.h"

namespace {
// ---- the selectors and their marks ---------------------------------------------------------
struct Selector {
    int control;
    int marks[3];   // the mark of value 0, 1, 2 (0: none)
};
const Selector kFault = {P1_FAULT, {34, 28, 27}};
const Selector kDir = {P1_DIR, {25, 26, 0}};

void highlight(const Selector& s) {
    const int value = ConfGetInt(_vgP1, s.control);
    for (int mark : s.marks) {
        if (!mark) continue;
        ConfSetAttr(_vgP1, mark, ATTR_TEXT_COLOR, COLOR_BLUE);
        ConfSetAttr(_vgP1, mark, ATTR_VISIBLE, 0);
    }
    ConfSetAttr(_vgP1, s.control, ATTR_ZPLANE_POSITION, 0);
    // A value with no mark (one the module held that the selector cannot
    // show) shows none.
    if (FelskRFieldUnshown(s.control) || value < 0 || value > 2 || !s.marks[value]) return;
    ConfSetAttr(_vgP1, s.marks[value], ATTR_VISIBLE, 1);
    ConfSetAttr(_vgP1, s.marks[value], ATTR_ZPLANE_POSITION, 0);
}

int selector(int panel, int control, int event, int eventData1, const char* topic,
             void (*mark)()) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        FelskRFieldChosen(control);
        mark();
    }
    _fn_Help(event, topic);
    return 0;
}

// ---- the text table ---------------------------------------------------------------------------
enum Target { T_MENU, T_ITEM, T_TABPAGE, T_TEXT, T_LABEL, T_ONOFF, T_IRNG, T_COLUMN };
struct TextRow {
    int id;
    Target target;
    int control;   // menu or item, tab page, P1 control, table column (T_COLUMN: table 52)
};
const TextRow kTexts[] = {
    {50100, T_MENU, 2},       {50200, T_MENU, 6},       {50300, T_MENU, 10},
    {50400, T_MENU, 12},      {50101, T_ITEM, 5},       {50201, T_ITEM, 7},
    {50202, T_ITEM, 8},       {50203, T_ITEM, 9},       {50301, T_ITEM, 11},
    {50401, T_ITEM, 13},      {51701, T_TABPAGE, 0},    {51702, T_TABPAGE, 1},
    {63601, T_TEXT, 31},      {63603, T_LABEL, P1_MODEL}, {63604, T_LABEL, P1_FW},
    {63605, T_LABEL, P1_SERIAL}, {61501, T_TEXT, 38},   {61502, T_LABEL, 40},
    {61504, T_IRNG, 0},       {80201, T_TEXT, 45},      {80202, T_TEXT, 5},
    {80206, T_ONOFF, P1_MEASURE}, {63501, T_LABEL, P1_READ}, {63502, T_LABEL, P1_WRITE},
    {16801, T_TEXT, P1_NOTICE}, {63301, T_TEXT, 41},    {63303, T_LABEL, P1_DIR},
    {63302, T_LABEL, P1_FAULT}, {63304, T_TEXT, 20},    {16805, T_TEXT, 56},
    {16804, T_LABEL, P1_CAL_RANGE}, {16803, T_COLUMN, 1}, {51702, T_COLUMN, 2},
};
}  // namespace

void _fn_Highlight_Active_ERR() { highlight(kFault); }
void _fn_Highlight_Active_DIR() { highlight(kDir); }

int _ev03err(int panel, int control, int event, void*, int eventData1, int) {
    return selector(panel, control, event, eventData1, "243_fault.htm", _fn_Highlight_Active_ERR);
}
int _ev03dir(int panel, int control, int event, void*, int eventData1, int) {
    return selector(panel, control, event, eventData1, "242_output_dir.htm", _fn_Highlight_Active_DIR);
}

int _fn_Language_G03() {
    // The panel takes texts in its character set: the set first, then the
    // status text of state 0 in the new language, whatever follows.
    _fn_Set_Panel_Char_Set(_vhgG03, _vgLGG);
    _fn_Status_TEXT(0, _vgP1, P1_STATUS);
    // The database is opened by its path in the folder "lang"; the working
    // folder itself never moves.
    struct stat st {};
    if (stat("lang", &st) != 0 || !S_ISDIR(st.st_mode)) {
        _gr = -1;
        MessagePopup("language", "cd dir NG");
        return -1;
    }
    _gr = 0;
    FILE* db = std::fopen("lang/Wenlo_lang.dat", "rb");
    if (!db) {
        MessagePopup("language", "open file NG");
        return -1;
    }
    for (const TextRow& row : kTexts) {
        if (row.target == T_IRNG) {
            char t[3][256] = {"", "", ""};
            const int ids[3] = {row.id, row.id + 1, row.id + 3};   // 61504, 61505, 61507
            for (int k = 0; k < 3; k++) _fn_Lang_File_1301_Query(db, ids[k], _vgLGG, t[k]);
            _ff_03_IRng__lang(t[0], t[1], t[2]);
            continue;
        }
        char text[256] = "";
        if (_fn_Lang_File_1301_Query(db, row.id, _vgLGG, text) < 0) continue;
        switch (row.target) {
            case T_MENU: SetMenuBarAttribute(_vhgMenu, row.control, ATTR_MENU_NAME, text); break;
            case T_ITEM: SetMenuBarAttribute(_vhgMenu, row.control, ATTR_ITEM_NAME, text); break;
            case T_TABPAGE: SetTabPageAttribute(_vhgG03, 2, row.control, ATTR_LABEL_TEXT, text); break;
            case T_TEXT: SetCtrlVal(_vgP1, row.control, text); break;
            case T_LABEL: SetCtrlAttribute(_vgP1, row.control, ATTR_LABEL_TEXT, text); break;
            case T_ONOFF:
                SetCtrlAttribute(_vgP1, row.control, ATTR_ON_TEXT, text);
                SetCtrlAttribute(_vgP1, row.control, ATTR_OFF_TEXT, text);
                break;
            case T_COLUMN:
                SetTableColumnAttribute(_vgP1, P1_TB_PROGRESS, row.control, ATTR_COLUMN_LABEL, text);
                break;
            default: break;
        }
    }
    std::fclose(db);
    return 0;
}

// ---- help entries of P1 ---------------------------------------------------------------------------
#define HELP_ENTRY(name, topic)                          \
    int name(int, int, int event, void*, int, int) {     \
        _fn_Help(event, topic);                          \
        return 0;                                        \
    }
HELP_ENTRY(_ev101TM, "211_device_info.htm")
HELP_ENTRY(_ev201TM, "220_input.htm")
HELP_ENTRY(_ev203PIC, "221_type.htm")
HELP_ENTRY(_evTB10, "222_input_range.htm")
HELP_ENTRY(_ev301TM, "230_measure.htm")
HELP_ENTRY(_evTB40, "231_offset_correction.htm")
HELP_ENTRY(_ev401TM, "240_output.htm")
HELP_ENTRY(_ev411TM, "241_output_calibration.htm")
HELP_ENTRY(_ev501TM, "223_IC_general.htm")
#undef HELP_ENTRY

// Dorvik's panel and menu texts from the language database, the language
// change, the tab order of both pages and the geometry dump GUI.txt.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "dorvik.h"
#include "common_adapter.h"
#include "progshell.h"
#include "userint.h"

namespace {
enum Target { MENU, ITEM, TABPAGE, TEXT, LABEL, ONOFF, OS1, OS2, TYPE, UNIT, IRNG };
struct Row {
    int id;
    int page;  // 0 menu bar or main panel, 1 configuration page, 2 calibration page
    int control;
    Target target;
};
// In the order the texts are set: menus, tab pages, page 0, page 1; the
// channel rows once per channel.
const std::vector<Row> kRows = {
    {50100, 0, 2, MENU},    {50200, 0, 6, MENU},      {50300, 0, 10, MENU},
    {50400, 0, 12, MENU},   {50101, 0, 5, ITEM},      {50201, 0, 7, ITEM},
    {50202, 0, 8, ITEM},    {50203, 0, 9, ITEM},      {50301, 0, 11, ITEM},
    {50401, 0, 13, ITEM},   {51701, 0, 0, TABPAGE},   {51702, 0, 1, TABPAGE},
    {63601, 1, P1_HEAD_DEVICE, TEXT},
    {63603, 1, P1_MODEL, LABEL}, {63604, 1, P1_FW, LABEL}, {63605, 1, P1_SERIAL, LABEL},
    {23501, 1, P1_HEAD_ID, TEXT},
    {23502, 1, P1_ID, LABEL}, {23503, 1, P1_BAUD, LABEL},
    {80201, 1, P1_HEAD_MEAS, TEXT}, {80202, 1, P1_MEAS_TEXT, TEXT},
    {80203, 1, P1_PV1_OS, OS1}, {80204, 1, P1_PV2_OS, OS2},
    {80205, 1, P1_FILTER, LABEL},
    {80206, 1, P1_MEASURE, ONOFF}, {80206, 2, P2_MEASURE, ONOFF},
    {63501, 1, P1_READ, LABEL}, {63502, 1, P1_WRITE, LABEL},
    {61502, 1, 1, TYPE}, {61503, 1, 1, UNIT}, {61504, 1, 1, IRNG},
    {61502, 1, 2, TYPE}, {61503, 1, 2, UNIT}, {61504, 1, 2, IRNG},
    {63303, 1, P1_DIR1, LABEL}, {63303, 1, P1_DIR2, LABEL},
    {63302, 1, P1_FAULT1, LABEL}, {63302, 1, P1_FAULT2, LABEL},
    {63304, 1, P1_HEAD_OC1, TEXT}, {63304, 1, P1_HEAD_OC2, TEXT},
    {16801, 1, P1_NOTICE, TEXT},
    {61502, 2, 50, TEXT}, {88901, 2, 51, TEXT},
    {88902, 2, 65, TEXT}, {88903, 2, 66, TEXT}, {88904, 2, 67, TEXT}, {88905, 2, 87, TEXT},
    {88906, 2, 36, LABEL}, {88906, 2, 26, LABEL}, {88906, 2, P2_V_LO, LABEL}, {88906, 2, 14, LABEL},
    {88907, 2, 33, LABEL}, {88907, 2, 21, LABEL}, {88907, 2, P2_V_HI, LABEL}, {88907, 2, 11, LABEL},
};

const std::vector<int> kTabP1 = {56, 61, 13, 12, 63, 64, 78, 82, 77, 81, 76, 30, 60, 6, 5, 65,
                                 66, 83, 85, 80, 84, 79, 69, 70, 126, 125, 91, 117, 98, 97};
const std::vector<int> kTabP2 = {68, 69, 71, 72, 73, 74, 75, 76, 77,
                                 78, 79, 80, 81, 82, 83, 84, 85, 86};

int panelOf(int page) { return page == 1 ? _vgP1 : page == 2 ? _vgP2 : _vhgG31; }

// The geometry dump's entries: name, control, kind; all on page 0 but the
// first, the main panel's tab control.
struct GuiEntry {
    const char* name;
    int control;
    int kind;
};
const GuiEntry kGui[] = {
    {"Tab", 2, 2},
    {"block Device Information", 62, 2}, {"Decoration", 67, 4}, {"HW Version", 59, 8},
    {"FW Version", 58, 8}, {"Serial No.", 57, 8},
    {"block ID and BR", 75, 2}, {"Decoration", 74, 4}, {"ID", 69, 8}, {"BR", 70, 8},
    {"block Measurement", 90, 2}, {"Decoration", 92, 4}, {"Filter", 91, 8}, {"TGBT", 117, 4},
    {"Read From Device", 98, 4}, {"Write To Device", 97, 4}, {"Staus Text", 99, 4},
    {"block CH1", 111, 2}, {"Decoration", 93, 4}, {"Type Detail", 113, 2}, {"Type1", 56, 8},
    {"Unit1", 61, 8}, {"Unit1 Label Pic", 21, 4}, {"err1", 63, 8}, {"dir1", 64, 8},
    {"block Input Range", 87, 2}, {"Decoration", 96, 4}, {"0/4mA", 78, 8}, {"20mA", 77, 8},
    {"Normal", 76, 8}, {"N.S(0/4mA)", 82, 4}, {"N.S(20mA)", 81, 4},
    {"block CH2", 110, 2}, {"Decoration", 94, 4}, {"Type Detai2", 114, 2}, {"Type2", 30, 8},
    {"Unit2", 60, 8}, {"Unit5 Label Pic", 17, 4}, {"err2", 65, 8}, {"dir2", 66, 8},
    {"block Input Range", 86, 2}, {"Decoration", 95, 4}, {"0/4mA", 83, 8}, {"20mA", 80, 8},
    {"Normal", 79, 8}, {"N.S(0/4mA)", 85, 4}, {"N.S(20mA)", 84, 4},
};

int attr(int panel, int control, int attribute) {
    int v = 0;
    GetCtrlAttribute(panel, control, attribute, &v);
    return v;
}
}  // namespace

int _fn_Language() {
    // The panel takes a text in the character set it has when the text is
    // set: the set changes first, then the status text is drawn in it.
    _fn_Set_Panel_Char_Set(_vhgG31, _vgLGG);
    ConfStatus(0);
    // The database is opened by its path in the folder "lang"; the working
    // folder itself never moves.
    struct stat st {};
    if (stat("lang", &st) != 0 || !S_ISDIR(st.st_mode)) {
        MessagePopup("language", "cd dir NG");
        return -1;
    }
    FILE* db = std::fopen("lang/Wenlo_lang.dat", "rb");
    if (!db) {
        MessagePopup("language", "open file NG");
        return -1;
    }
    for (const Row& row : kRows) {
        if (row.target == IRNG) {
            char t[4][256] = {"", "", "", ""};
            for (int k = 0; k < 4; k++) _fn_Lang_File_1301_Query(db, row.id + k, _vgLGG, t[k]);
            _gvCH = row.control;
            _ff_31_IRng__lang(t[0], t[1], t[2], t[3]);
            continue;
        }
        char text[256] = "";
        if (_fn_Lang_File_1301_Query(db, row.id, _vgLGG, text) < 0) continue;
        const int panel = panelOf(row.page);
        switch (row.target) {
            case MENU: SetMenuBarAttribute(_vhgMenu, row.control, ATTR_MENU_NAME, text); break;
            case ITEM: SetMenuBarAttribute(_vhgMenu, row.control, ATTR_ITEM_NAME, text); break;
            case TABPAGE: SetTabPageAttribute(_vhgG31, 2, row.control, ATTR_LABEL_TEXT, text); break;
            case TEXT: SetCtrlVal(panel, row.control, text); break;
            case LABEL: SetCtrlAttribute(panel, row.control, ATTR_LABEL_TEXT, text); break;
            case ONOFF:
                SetCtrlAttribute(panel, row.control, ATTR_ON_TEXT, text);
                SetCtrlAttribute(panel, row.control, ATTR_OFF_TEXT, text);
                break;
            case OS1:
            case OS2:
                _gvCH = row.target == OS1 ? 1 : 2;
                _ff_31_OS__lang(text);
                break;
            case TYPE:
                _gvCH = row.control;
                _ff_31_Type__lang(text);
                break;
            case UNIT:
                _gvCH = row.control;
                _ff_31_Unit__lang(text);
                break;
            default: break;
        }
    }
    std::fclose(db);
    return 0;
}

void _fn_click_menu_language() {
    ShellWriteLanguageFile(_vgLGG);
    _fn_Language();
    _fn_Change_Type_Label_x(1);
    _fn_Change_Type_Label_x(2);
}

int _fn_Set_Tab_Position() { return ConfSetTabPosition(_vgP1, kTabP1, _vgP2, kTabP2); }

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
    FILE* f = std::fopen("GUI.txt", "w");
    if (!f) return 0;
    bool first = true;
    for (const GuiEntry& e : kGui) {
        std::fprintf(f, "-\t%s\n", e.name);
        _fn_GUI_position_log(first ? _vhgG31 : _vgP1, e.control, f, e.kind);
        first = false;
    }
    std::fclose(f);
    return 0;
}

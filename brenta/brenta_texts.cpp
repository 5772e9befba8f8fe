// Brenta's panel texts: the menus, tab pages, section heads and labels from
// the language database by text id, and the long names of the input types
// from a built-in table in three languages.
#include <sys/stat.h>

#include <cstdio>

#include "brenta2.h"
#include "common_adapter.h"
#include "userint.h"

namespace {
const std::vector<BrentaTextRow> kTexts = {
    // menu bar and tab pages
    {50100, 0, 2, BT_MENU},
    {50101, 0, 5, BT_ITEM},
    {50200, 0, 6, BT_MENU},
    {50201, 0, 7, BT_ITEM},
    {50202, 0, 8, BT_ITEM},
    {50203, 0, 9, BT_ITEM},
    {50300, 0, 10, BT_MENU},
    {50301, 0, 11, BT_ITEM},
    {50400, 0, 12, BT_MENU},
    {50401, 0, 13, BT_ITEM},
    {51701, 0, 0, BT_TABPAGE},
    {51702, 0, 1, BT_TABPAGE},
    // configuration page
    {63601, 1, 75, BT_TEXT},
    {63603, 1, 45, BT_LABEL},
    {63604, 1, 43, BT_LABEL},
    {63605, 1, 42, BT_LABEL},
    {23501, 1, 77, BT_TEXT},
    {23502, 1, 59, BT_LABEL},
    {23503, 1, 60, BT_LABEL},
    {80201, 1, 79, BT_TEXT},
    {80202, 1, 23, BT_TEXT},
    {80203, 1, P1_PV1_OS, BT_OS1},
    {80204, 1, P1_PV2_OS, BT_OS2},
    {80205, 1, 80, BT_LABEL},
    {80206, 1, 95, BT_ONOFF},
    {63501, 1, 62, BT_LABEL},
    {63502, 1, 61, BT_LABEL},
    {16801, 1, 112, BT_TEXT},
    {61501, 1, 67, BT_TEXT},
    {61502, 1, P1_TYPE, BT_TYPE},
    {61503, 1, P1_UNIT, BT_UNIT},
    {61504, 1, P1_IRNG_LO, BT_IRNG},
    {63301, 1, 66, BT_TEXT},
    {63305, 1, 65, BT_TEXT},
    {63306, 1, 117, BT_LABEL},
    {63307, 1, 48, BT_LABEL},
    {61504, 1, P1_ORNG_LO, BT_ORNG},
    {63303, 1, 12, BT_LABEL},
    {63302, 1, 11, BT_LABEL},
    {59101, 1, 64, BT_TEXT},
    {59102, 1, 63, BT_TEXT},
    // calibration page
    {61502, 2, 71, BT_TEXT},
    {88901, 2, 72, BT_TEXT},
    {88902, 2, 86, BT_TEXT},
    {88903, 2, 87, BT_TEXT},
    {88904, 2, 88, BT_TEXT},
    {88905, 2, 107, BT_TEXT},
    {88906, 2, 57, BT_LABEL},
    {88906, 2, 47, BT_LABEL},
    {88906, 2, 44, BT_LABEL},
    {88906, 2, 35, BT_LABEL},
    {88907, 2, 54, BT_LABEL},
    {88907, 2, 42, BT_LABEL},
    {88907, 2, 38, BT_LABEL},
    {88907, 2, 32, BT_LABEL},
    {80206, 2, 8, BT_ONOFF},
    {59101, 2, 17, BT_TEXT},
    {59102, 2, 10, BT_TEXT},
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

int panelOf(int page) { return page == 1 ? _vgP1 : page == 2 ? _vgP2 : _vhgG20; }
}  // namespace

const std::vector<BrentaTextRow>& BrentaTextTable() { return kTexts; }

std::vector<BrentaTextRow> BrentaTextTargets() {
    std::vector<BrentaTextRow> out;
    for (const BrentaTextRow& r : kTexts) {
        switch (r.target) {
            case BT_OS1:
            case BT_OS2:
            case BT_TYPE:
            case BT_UNIT:
                out.push_back({r.id, r.page, r.control, BT_LABEL});
                break;
            case BT_IRNG:
                out.push_back({r.id, 1, P1_IRNG_LO, BT_LABEL});
                out.push_back({r.id + 1, 1, P1_IRNG_HI, BT_LABEL});
                out.push_back({r.id + 2, 1, P1_IRNG_TEXT1, BT_TEXT});
                out.push_back({r.id + 3, 1, P1_IRNG_TEXT2, BT_TEXT});
                break;
            case BT_ORNG:
                out.push_back({r.id, 1, P1_ORNG_LO, BT_LABEL});
                out.push_back({r.id + 1, 1, P1_ORNG_HI, BT_LABEL});
                out.push_back({r.id + 2, 1, P1_ORNG_TEXT1, BT_TEXT});
                out.push_back({r.id + 3, 1, P1_ORNG_TEXT2, BT_TEXT});
                break;
            default:
                out.push_back(r);
        }
    }
    return out;
}

const char* BrentaTypeName(int type, int language) {
    if (type < 0 || type > 12 || language < 1 || language > 3) return nullptr;
    return kTypeNames[type][language - 1];
}

int _fnLanguageG20() {
    _fn_Set_Panel_Char_Set(_vhgG20, _vgLGG);
    // The panel takes texts in its character set: the type name drawn before
    // the set changed is drawn again in it.
    _fn_Change_Type_Label();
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
    for (const BrentaTextRow& row : kTexts) {
        if (row.target == BT_IRNG || row.target == BT_ORNG) {
            // A text that is not found leaves that text empty.
            char t[4][256] = {"", "", "", ""};
            for (int k = 0; k < 4; k++) _fn_Lang_File_1301_Query(db, row.id + k, _vgLGG, t[k]);
            if (row.target == BT_IRNG)
                _ff_20_IRng__lang(t[0], t[1], t[2], t[3]);
            else
                _ff_20_ORng__lang(t[0], t[1], t[2], t[3]);
            continue;
        }
        char text[256] = "";
        if (_fn_Lang_File_1301_Query(db, row.id, _vgLGG, text) < 0) continue;
        const int panel = panelOf(row.page);
        switch (row.target) {
            case BT_MENU:
                SetMenuBarAttribute(_vhgMenu20, row.control, ATTR_MENU_NAME, text);
                break;
            case BT_ITEM:
                SetMenuBarAttribute(_vhgMenu20, row.control, ATTR_ITEM_NAME, text);
                break;
            case BT_TABPAGE:
                SetTabPageAttribute(_vhgG20, 2, row.control, ATTR_LABEL_TEXT, text);
                break;
            case BT_TEXT:
                SetCtrlVal(panel, row.control, text);
                break;
            case BT_LABEL:
                SetCtrlAttribute(panel, row.control, ATTR_LABEL_TEXT, text);
                break;
            case BT_ONOFF:
                SetCtrlAttribute(panel, row.control, ATTR_ON_TEXT, text);
                SetCtrlAttribute(panel, row.control, ATTR_OFF_TEXT, text);
                break;
            case BT_OS1:
            case BT_OS2:
                _gvCH = row.target == BT_OS1 ? 1 : 2;
                _ff_20_OS__lang(text);
                break;
            case BT_TYPE:
                _ff_20_Type__lang(text);
                break;
            case BT_UNIT:
                _ff_20_Unit__lang(text);
                break;
            default:
                break;
        }
    }
    std::fclose(db);
    _fn_Status_TEXT(0, _vgP1, P1_STATUS);
    return 0;
}

void _fn_Change_Type_Label() {
    const char* name = BrentaTypeName(_mf_20_Type__GV(), _vgLGG);
    if (name) SetCtrlVal(_vgP1, P1_TYPE_NAME, name);
}

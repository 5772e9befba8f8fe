#include "texts.h"

#include <sys/stat.h>

#include <cstdio>

#include "common_adapter.h"
#include "confshell.h"
#include "datafile.h"
#include "userint.h"

namespace {
int panelOf(const LanguageLiterals& l, int page) {
    if (page == 1 || page == 2) return l.pages[page - 1] ? *l.pages[page - 1] : 0;
    return l.mainPanel ? *l.mainPanel : 0;
}

void applyRow(const LanguageLiterals& l, const TextRow& row, FILE* db) {
    if (row.target == TT_CALL) {
        // The texts of a helper are looked up together; of several, one that
        // is not found is passed empty.
        char t[4][256] = {"", "", "", ""};
        const char* texts[4] = {t[0], t[1], t[2], t[3]};
        const bool found = _fn_Lang_File_1301_Query(db, row.id, _vgLGG, t[0]) >= 0;
        // A helper of one text keeps its target as it is when the text is missing.
        if (!found && !row.more[0]) return;
        for (int k = 0; k < 3; k++)
            if (row.more[k]) _fn_Lang_File_1301_Query(db, row.more[k], _vgLGG, t[k + 1]);
        // The language load selects the channel of a per-channel row, as the
        // programs' loads always have; the helper gets it as its argument.
        if (row.channel) _gvCH = row.channel;
        if (row.call) row.call(row.channel, texts);
        return;
    }
    char text[256] = "";
    if (_fn_Lang_File_1301_Query(db, row.id, _vgLGG, text) < 0) return;
    const int panel = panelOf(l, row.page);
    const int menuBar = l.menuBar ? *l.menuBar : 0;
    switch (row.target) {
        case TT_MENU: SetMenuBarAttribute(menuBar, row.control, ATTR_MENU_NAME, text); break;
        case TT_ITEM: SetMenuBarAttribute(menuBar, row.control, ATTR_ITEM_NAME, text); break;
        case TT_TABPAGE:
            SetTabPageAttribute(panelOf(l, 0), l.tabControl, row.control, ATTR_LABEL_TEXT, text);
            break;
        case TT_TEXT: SetCtrlVal(panel, row.control, text); break;
        case TT_LABEL: SetCtrlAttribute(panel, row.control, ATTR_LABEL_TEXT, text); break;
        case TT_ONOFF:
            SetCtrlAttribute(panel, row.control, ATTR_ON_TEXT, text);
            SetCtrlAttribute(panel, row.control, ATTR_OFF_TEXT, text);
            break;
        case TT_COLUMN:
            SetTableColumnAttribute(panel, row.control, row.index, ATTR_COLUMN_LABEL, text);
            break;
        case TT_CALL: break;
    }
}
}  // namespace

int ConfLoadTexts(const LanguageLiterals& l) {
    // A text is taken in the character set the panel has when it is set:
    // the set changes first, then even the first status text is readable.
    _fn_Set_Panel_Char_Set(panelOf(l, 0), _vgLGG);
    if (l.afterCharset) l.afterCharset();
    if (l.statusFirst) ConfStatus(0);
    struct stat st {};
    if (stat("lang", &st) != 0 || !S_ISDIR(st.st_mode)) {
        MessagePopup("language", "cd dir NG");
        return -1;
    }
    FILE* db = DataFileOpen("lang/Wenlo_lang.dat", "rb", LANG_RECORD_FORM_MAX);
    if (!db) {
        MessagePopup("language", l.openFailText ? l.openFailText : "open file NG");
        return -1;
    }
    for (int i = 0; i < l.count; i++) applyRow(l, l.rows[i], db);
    std::fclose(db);
    if (!l.statusFirst) ConfStatus(0);
    return 0;
}

// The panel texts every configuration program takes from the language
// database (lang/Wenlo_lang.dat) by text id: menus, menu items, tab pages,
// section heads, labels, on/off texts and table columns, each program's as a
// table of rows (text id -> panel, control, attribute) in the order they are
// set. A row may hand its texts to one of the program's field helpers
// (_ff_20_IRng__lang ...) in place of a plain attribute.
#pragma once

enum TextTarget {
    TT_MENU,     // name of a menu of the menu bar (control = menu id)
    TT_ITEM,     // name of a menu item (control = item id)
    TT_TABPAGE,  // label of a page of the main tab control (control = page index)
    TT_TEXT,     // value of a text control
    TT_LABEL,    // label of a control
    TT_ONOFF,    // on text and off text of a switch or toggle
    TT_COLUMN,   // label of a table column (control = table, index = column from 1)
    TT_CALL,     // the program's helper gets the texts of `id` and `more`
};

// A helper of a TT_CALL row: the row's channel (0 for a field that has one
// for all channels), texts[0] the text of the row's id, then one per id of
// `more` that is not 0 (up to four texts in all).
using TextCall = void (*)(int channel, const char* const* texts);

struct TextRow {
    int id;           // text id in the database
    int page;         // 0: main panel and menu bar, 1: page 0 (P1), 2: page 1 (P2)
    int control;
    TextTarget target;
    TextCall call = nullptr;  // TT_CALL
    int channel = 0;          // TT_CALL: the channel passed to the helper (and _gvCH set to it; 0: left)
    int more[3] = {0, 0, 0};  // TT_CALL: further text ids passed with the first
    int index = 0;            // TT_COLUMN: the column
};

struct LanguageLiterals {
    int* mainPanel;          // &_vhgG20 ...
    int* menuBar;            // &_vhgMenu20 ...
    int tabControl;          // the main tab control (2)
    int* pages[2];           // &_vgP1, &_vgP2
    const TextRow* rows;
    int count;
    // Status state 0 in the program's status control: before everything
    // (Calvo, Dorvik, Felsk_R, Felsk_M) or after the texts (Brenta).
    bool statusFirst;
    const char* openFailText;  // popup when the database cannot be opened ("open file NG")
    // Run after the panel's character set changed (Brenta redraws the type
    // name in the new set); nullptr: nothing.
    void (*afterCharset)();
};

// Loads the texts in language _vgLGG. 0, or -1 when the folder "lang" or the
// database is missing (popup titled "language" with "cd dir NG" or the
// literal's text; no text changes). A text id missing from the database is
// reported by the look-up and leaves its target as it is. The working folder
// never moves: the database is opened as lang/Wenlo_lang.dat.
int ConfLoadTexts(const LanguageLiterals& l);

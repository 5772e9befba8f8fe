// Felsk_R's selectors (fault signal, output direction) with their marks, the
// panel texts from the language database, and the right-click help entries
// of page P1.
#include "ctrlset.h"
#include "felsk_r.h"
#include "panel.h"
#include "texts.h"
#include "userint.h"

namespace {
// ---- the selectors and their marks ---------------------------------------------------------
const int kFaultMarks[] = {P1_FAULT_MARK0, P1_FAULT_MARK1, P1_FAULT_MARK2};   // marks of values 0, 1, 2
const int kDirMarks[] = {P1_DIR_MARK0, P1_DIR_MARK1};
const ChoiceMarks kFault = {.page = &_vgP1, .selector = P1_FAULT, .marks = kFaultMarks, .count = 3};
const ChoiceMarks kDir = {.page = &_vgP1, .selector = P1_DIR, .marks = kDirMarks, .count = 2};

// A selector holding no module value shows no mark.
void highlight(const ChoiceMarks& m) {
    ConfHighlightChoice(m, FelskRFieldUnshown(m.selector) ? -1 : ConfGetInt(_vgP1, m.selector));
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
void irngTexts(int, const char* const* t) { _ff_03_IRng__lang(t[0], t[1], t[2]); }

const TextRow kTexts[] = {
    {50100, 0, 2, TT_MENU},   {50200, 0, 6, TT_MENU},   {50300, 0, 10, TT_MENU},
    {50400, 0, 12, TT_MENU},  {50101, 0, 5, TT_ITEM},   {50201, 0, 7, TT_ITEM},
    {50202, 0, 8, TT_ITEM},   {50203, 0, 9, TT_ITEM},   {50301, 0, 11, TT_ITEM},
    {50401, 0, 13, TT_ITEM},  {51701, 0, 0, TT_TABPAGE}, {51702, 0, 1, TT_TABPAGE},
    {63601, 1, P1_DEV_HEAD, TT_TEXT},  {63603, 1, P1_MODEL, TT_LABEL}, {63604, 1, P1_FW, TT_LABEL},
    {63605, 1, P1_SERIAL, TT_LABEL}, {61501, 1, P1_IN_HEAD, TT_TEXT}, {61502, 1, P1_TYPE_TEXT, TT_LABEL},
    {61504, 1, 0, TT_CALL, irngTexts, 0, {61505, 61507, 0}},
    {80201, 1, P1_OS_HEAD, TT_TEXT},  {80202, 1, P1_PV_CAPTION, TT_TEXT},   {80206, 1, P1_MEASURE, TT_ONOFF},
    {63501, 1, P1_READ, TT_LABEL}, {63502, 1, P1_WRITE, TT_LABEL}, {16801, 1, P1_NOTICE, TT_TEXT},
    {63301, 1, P1_OUT_HEAD, TT_TEXT},  {63303, 1, P1_DIR, TT_LABEL}, {63302, 1, P1_FAULT, TT_LABEL},
    {63304, 1, P1_OCAL_HEAD, TT_TEXT},  {16805, 1, P1_CAL_HINT, TT_TEXT},  {16804, 1, P1_CAL_RANGE, TT_LABEL},
    {16803, 1, P1_TB_PROGRESS, TT_COLUMN, nullptr, 0, {0, 0, 0}, 1},
    {51702, 1, P1_TB_PROGRESS, TT_COLUMN, nullptr, 0, {0, 0, 0}, 2},
};
// The panel takes a text in the character set it has when the text is set:
// the status text set before the change of set is set again in the new one.
void afterCharset() { ConfStatus(0); }

const LanguageLiterals kLanguage = {
    .mainPanel = &_vhgG03,
    .menuBar = &_vhgMenu,
    .tabControl = 2,
    .pages = {&_vgP1, &_vgP2},
    .rows = kTexts,
    .count = sizeof kTexts / sizeof kTexts[0],
    .statusFirst = true,  // status text of state 0 first
    .openFailText = "open file NG",
    .afterCharset = afterCharset,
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

// The panel texts in language _vgLGG; the working folder never moves.
int _fn_Language_G03() {
    _gr = ConfLoadTexts(kLanguage);
    return _gr;
}

// ---- help entries of P1 ---------------------------------------------------------------------------
SHELL_HELP_ONLY(_ev101TM, "211_device_info.htm")
SHELL_HELP_ONLY(_ev201TM, "220_input.htm")
SHELL_HELP_ONLY(_ev203PIC, "221_type.htm")
SHELL_HELP_ONLY(_evTB10, "222_input_range.htm")
SHELL_HELP_ONLY(_ev301TM, "230_measure.htm")
SHELL_HELP_ONLY(_evTB40, "231_offset_correction.htm")
SHELL_HELP_ONLY(_ev401TM, "240_output.htm")
SHELL_HELP_ONLY(_ev411TM, "241_output_calibration.htm")
SHELL_HELP_ONLY(_ev501TM, "223_IC_general.htm")

// Calvo's panel and menu texts from the language database, the language
// menu items and the callbacks that only open a help topic.
#include "calvo.h"
#include "calvo2.h"
#include "progshell.h"
#include "texts.h"
#include "userint.h"

namespace {
// These adapters share one signature so that a TT_CALL row can reach per-channel setters. Most of
// them pass only the row's first text together with the row's channel.
void typeLabel(int ch, const char* const* t) { CalvoTypeLang(ch, t[0]); }
void irngTexts(int ch, const char* const* t) { CalvoIRngLang(ch, t); }
// Reads four entries of t and ignores the channel. Its row therefore sets channel 0 and lists
// three ids in .more besides its own.
void orngTexts(int, const char* const* t) { _ff_32_ORng__lang(t[0], t[1], t[2], t[3]); }
void dirLabel(int ch, const char* const* t) { CalvoDirLang(ch, t[0]); }
void errLabel(int ch, const char* const* t) { CalvoErrLang(ch, t[0]); }
void osLabel(int ch, const char* const* t) { CalvoOSLang(ch, t[0]); }

// In the order the texts are set. The per-channel rows come once for
// channel 1 and once for channel 2; the output range takes the range texts
// after them.
const TextRow kRows[] = {
    {50100, 0, 2, TT_MENU},       {50200, 0, 6, TT_MENU},     {50300, 0, 10, TT_MENU},
    {50400, 0, 12, TT_MENU},      {50101, 0, 5, TT_ITEM},     {50201, 0, 7, TT_ITEM},
    {50202, 0, 8, TT_ITEM},       {50203, 0, 9, TT_ITEM},     {50301, 0, 11, TT_ITEM},
    {50401, 0, 13, TT_ITEM},      {51701, 0, 0, TT_TABPAGE},  {51702, 0, 1, TT_TABPAGE},
    {63601, 1, P1_INFO_HEAD, TT_TEXT},
    {63603, 1, P1_MODEL, TT_LABEL},
    {63604, 1, P1_FW, TT_LABEL},
    {63605, 1, P1_SERIAL, TT_LABEL},
    {23501, 1, P1_IDBAUD_HEAD, TT_TEXT},
    {23502, 1, P1_ID, TT_LABEL},
    {23503, 1, P1_BAUD, TT_LABEL},
    {80201, 1, P1_OSF_HEAD, TT_TEXT},
    {80202, 1, P1_PV_CAPTION, TT_TEXT},
    {.id = 80203, .page = 1, .control = 0, .target = TT_CALL, .call = osLabel, .channel = 1},
    {.id = 80204, .page = 1, .control = 0, .target = TT_CALL, .call = osLabel, .channel = 2},
    {80205, 1, P1_FILTER, TT_LABEL},
    {80206, 1, P1_MEASURE, TT_ONOFF},
    {80206, 2, P2_MEASURE, TT_ONOFF},
    {63501, 1, P1_READ, TT_LABEL},
    {63502, 1, P1_WRITE, TT_LABEL},
    {16801, 1, P1_NOTICE, TT_TEXT},
    {.id = 61502, .page = 1, .control = 0, .target = TT_CALL, .call = typeLabel, .channel = 1},
    {.id = 61504, .page = 1, .control = 0, .target = TT_CALL, .call = irngTexts, .channel = 1,
     .more = {61505, 61506, 61507}},
    {.id = 63303, .page = 1, .control = 0, .target = TT_CALL, .call = dirLabel, .channel = 1},
    {.id = 63302, .page = 1, .control = 0, .target = TT_CALL, .call = errLabel, .channel = 1},
    {.id = 61502, .page = 1, .control = 0, .target = TT_CALL, .call = typeLabel, .channel = 2},
    {.id = 61504, .page = 1, .control = 0, .target = TT_CALL, .call = irngTexts, .channel = 2,
     .more = {61505, 61506, 61507}},
    {.id = 63303, .page = 1, .control = 0, .target = TT_CALL, .call = dirLabel, .channel = 2},
    {.id = 63302, .page = 1, .control = 0, .target = TT_CALL, .call = errLabel, .channel = 2},
    {.id = 61504, .page = 1, .control = 0, .target = TT_CALL, .call = orngTexts, .channel = 0,
     .more = {61505, 61506, 61507}},
    {63304, 1, P1_OC1_HEAD, TT_TEXT},
    {63304, 1, P1_OC2_HEAD, TT_TEXT},
    {63305, 1, P1_FUNC_HEAD, TT_TEXT},
    {63306, 1, P1_MODE, TT_LABEL},
    {63307, 1, P1_FORMULA_FRAME, TT_LABEL},
    {16802, 2, P2_ZERO_HEAD, TT_TEXT},
    {88901, 2, P2_ICAL_HEAD, TT_TEXT},
};

// The count is taken from kRows' size, so rows can be added without touching this. Rows with page
// 0 are the menu and tab-page texts. Rows with page 1 or 2 belong to the two tab pages that
// _fn_init fetches into _vgP1 and _vgP2, so those handles must be set before the texts load.
const LanguageLiterals kLanguage = {
    .mainPanel = &_vhgG32,
    .menuBar = &_vhgMenu,
    .tabControl = 2,
    .pages = {&_vgP1, &_vgP2},
    .rows = kRows,
    .count = static_cast<int>(sizeof kRows / sizeof kRows[0]),
    .statusFirst = true,
    .openFailText = "open file NG Wenlo_lang.dat",
    .afterCharset = nullptr,
};

// Whatever _fn_Help returns is dropped, and the callback always returns 0.
int helpOnly(int event, const char* topic) {
    _fn_Help(event, topic);
    return 0;
}
// A ring the user set holds a module value again.
int ringChosen(int panel, int control, int event, const char* topic) {
    // Only a commit marks the field as chosen. Every other event goes straight on to the help
    // topic.
    if (event == EVENT_COMMIT) ConfFieldChosen(panel, control);
    return helpOnly(event, topic);
}
}  // namespace

// The shell's loadTexts hook calls this, so the texts are reloaded whenever the shell asks for
// them.
int _fn_Language() { return ConfLoadTexts(kLanguage); }

// Each of the three language menu items passes its own number, 1, 2 or 3, to ShellSetLanguage.
void _evM21(int, int, void*, int) { ShellSetLanguage(1); }
void _evM22(int, int, void*, int) { ShellSetLanguage(2); }
void _evM23(int, int, void*, int) { ShellSetLanguage(3); }

SHELL_HELP_ONLY(_ev101TM, "211_device_info.htm")
int _ev204R(int panel, int control, int event, void*, int, int) {
    // Uses the same topic as the ID field's callback _ev203N, so the ID field and the baud ring
    // open one help page.
    return ringChosen(panel, control, event, "213_id_baud.htm");
}
SHELL_HELP_ONLY(_ev301TM, "230_measure.htm")
int _ev303R(int panel, int control, int event, void*, int, int) {
    // The filter ring is written by the collection only while it is shown and the firmware is 2 or
    // later. Marking it chosen here is what lets a user's pick stand.
    return ringChosen(panel, control, event, "233_filter.htm");
}
SHELL_HELP_ONLY(_ev431TM, "241_output_calibration.htm")
SHELL_HELP_ONLY(_ev601TM, "244_output_function.htm")

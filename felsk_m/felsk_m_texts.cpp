// Felsk_M's panel and menu texts from the language database, and its
// settings report.
#include "felsk_m.h"
#include "report.h"
#include "texts.h"

namespace {
// Reads four entries of t; its only row, P1_IRNG_LO, names the ids 61505, 61506 and 61507 besides
// its own 61504. The int argument is ignored.
void irngTexts(int, const char* const* t) { _ff_02_IRng__lang(t[0], t[1], t[2], t[3]); }
// Reads only t[0], for the TT_CALL row of P1_TYPE; the int argument is ignored.
void typeText(int, const char* const* t) { _ff_02_Type__lang(t[0]); }
// Reads only t[0], for the TT_CALL row of P1_UNIT.
void unitText(int, const char* const* t) { _ff_02_Unit__lang(t[0]); }
// Reads only t[0], for the TT_CALL row of P1_OS.
void offsetText(int, const char* const* t) { _ff_02_OS__lang(t[0]); }

// In the order the texts are set; page 0 is the main panel and its menu bar,
// 1 the parameter page, 2 the calibration page.
const TextRow kTexts[] = {
    {50100, 0, 2, TT_MENU},
    {50200, 0, 6, TT_MENU},
    {50300, 0, 10, TT_MENU},
    {50400, 0, 12, TT_MENU},
    {50101, 0, 5, TT_ITEM},
    {50201, 0, 7, TT_ITEM},
    {50202, 0, 8, TT_ITEM},
    {50203, 0, 9, TT_ITEM},
    {50301, 0, 11, TT_ITEM},
    {50401, 0, 13, TT_ITEM},
    {51701, 0, 0, TT_TABPAGE},
    {51702, 0, 1, TT_TABPAGE},
    {63601, 1, P1_DEV_HEAD, TT_TEXT},
    {63603, 1, P1_MODEL, TT_LABEL},
    {63604, 1, P1_FW, TT_LABEL},
    {63605, 1, P1_SERIAL, TT_LABEL},
    {80201, 1, P1_OS_HEAD, TT_TEXT},
    {80202, 1, P1_PV_CAPTION, TT_TEXT},
    {80203, 1, P1_OS, TT_CALL, offsetText},
    {80206, 1, P1_MEASURE, TT_ONOFF},
    {63501, 1, P1_READ, TT_LABEL},
    {63502, 1, P1_WRITE, TT_LABEL},
    {16801, 1, P1_NOTICE, TT_TEXT},
    {61501, 1, P1_IN_HEAD, TT_TEXT},
    {61502, 1, P1_TYPE, TT_CALL, typeText},
    {61503, 1, P1_UNIT, TT_CALL, unitText},
    {61504, 1, P1_IRNG_LO, TT_CALL, irngTexts, 0, {61505, 61506, 61507}},
    {63301, 1, P1_OUT_HEAD, TT_TEXT},
    {63303, 1, P1_DIR, TT_LABEL},
    {63302, 1, P1_FAULT, TT_LABEL},
    {63304, 1, P1_OCAL_HEAD, TT_TEXT},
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
    {63304, 2, P2_OCAL_HEAD, TT_TEXT},
};

// Bundles the panel handles, the text table and the load options for ConfLoadTexts. Several rows
// of kTexts reuse one id, such as 88906 on four frames or 80206 on both pages, so one text fills
// several controls. Because .count comes from std::size, a row added to kTexts needs no other
// change here.
const LanguageLiterals kLanguage = {
    .mainPanel = &_vhgG02,
    .menuBar = &_vhgMenu,
    .tabControl = 2,
    .pages = {&_vgP1, &_vgP2},
    .rows = kTexts,
    .count = static_cast<int>(std::size(kTexts)),
    .statusFirst = true,
    .openFailText = "open file NG",
    // The type name was drawn in the former character set: draw it again.
    .afterCharset = _fn_Change_Type_Label,
};

// clang-format off
const ReportLine kReport[] = {
    {.head = P1_DEV_HEAD, .key = "HW Model", .kind = RV_TEXT, .control = P1_MODEL, .unitControl = 0,
     .fixed = nullptr},
    {.head = 0, .key = "FW Version", .kind = RV_TEXT, .control = P1_FW, .unitControl = 0, .fixed = nullptr},
    {.head = 0, .key = "Serial No.", .kind = RV_TEXT, .control = P1_SERIAL, .unitControl = 0, .fixed = nullptr},
    {.head = P1_IN_HEAD, .key = "Type", .kind = RV_TEXT, .control = P1_TYPE_NAME, .unitControl = 0,
     .fixed = nullptr},
    {.head = 0, .key = "Unit", .kind = RV_UNIT, .control = P1_TYPE, .unitControl = P1_UNIT, .fixed = nullptr},
    {.head = 0, .key = "Lower Limit", .kind = RV_NUMBER, .control = P1_IRNG_LO, .unitControl = 0, .fixed = nullptr},
    {.head = 0, .key = "Upper Limit", .kind = RV_NUMBER, .control = P1_IRNG_HI, .unitControl = 0, .fixed = nullptr},
    {.head = P1_OS_HEAD, .key = "PV Offset", .kind = RV_NUMBER, .control = P1_OS, .unitControl = 0,
     .fixed = nullptr},
    {.head = P1_OUT_HEAD, .key = "Fault Signal on Sensor Break", .kind = RV_ITEM, .control = P1_FAULT,
     .unitControl = 0, .fixed = nullptr},
    {.head = 0, .key = "Output Direction", .kind = RV_SWITCH, .control = P1_DIR, .unitControl = 0, .fixed = nullptr},
};
// clang-format on
const ReportLiterals kReportLiterals = {
    .page = &_vgP1, .serialControl = P1_SERIAL, .lines = kReport, .count = static_cast<int>(std::size(kReport))};
}  // namespace

// Returns ConfLoadTexts's result unchanged.
int _fn_Language_G02() { return ConfLoadTexts(kLanguage); }

// _ev02Write calls this only after _fn_Write_Parameters_G02 succeeds, so the report holds the
// values just sent. The ten lines read page P1: Type takes its text from P1_TYPE_NAME, while Unit
// reads P1_TYPE together with P1_UNIT. Lines whose .head is 0 name no heading of their own. The
// result of ConfWriteReport is returned unchanged.
int _fn_FelskM_info__gen() { return ConfWriteReport(kReportLiterals); }

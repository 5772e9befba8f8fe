// The calibration-point mode of a Felsk_R module (its model byte) and the
// layout of the three calibration tables for each mode and firmware form.
#include "ctrlset.h"
#include "felsk_r.h"
#include "log.h"
#include "userint.h"
#include "utility.h"

namespace {
// In the order of the ring.
// clang-format off
const FelskRMode kModes[] = {
    {.points = 2, .model = 3, .rowsV04 = 2, .rowsV05 = 2, .minFirmware = 0, .label = "2P",
     .modelText = "Mardo-Felsk-R  2"},
    {.points = 5, .model = 4, .rowsV04 = 5, .rowsV05 = 5, .minFirmware = 2, .label = "5P",
     .modelText = "Mardo-Felsk-R  5"},
    {.points = 15, .model = 6, .rowsV04 = 16, .rowsV05 = 15, .minFirmware = 3, .label = "15P",
     .modelText = "Mardo-Felsk-R 15"},
    {.points = 20, .model = 5, .rowsV04 = 21, .rowsV05 = 20, .minFirmware = 3, .label = "20P",
     .modelText = "Mardo-Felsk-R 20"},
    {.points = 25, .model = 7, .rowsV04 = 0, .rowsV05 = 25, .minFirmware = 5, .label = "25P",
     .modelText = "Mardo-Felsk-R 25"},
};
// clang-format on

// Geometry of a layout: one row is 20 high; the rule under the last row and
// the frame round the area follow the row count.
constexpr int kRuleOffset = 68;
constexpr int kFrameHeight = 130;
constexpr int kRowHeight = 20;

void lockButton(int row, int locked) {
    ConfSetCellAttr(_vgP1, P1_TB_BUTTON, MakePoint(1, row), ATTR_CELL_DIMMED, locked);
}
}  // namespace

const FelskRMode* FelskRModeOfPoints(int points) {
    for (const FelskRMode& m : kModes)
        if (m.points == points) return &m;
    return nullptr;
}

const FelskRMode* FelskRModeOfModel(int model) {
    for (const FelskRMode& m : kModes)
        if (m.model == model) return &m;
    return nullptr;
}

int FelskRRows(int points, bool v05) {
    const FelskRMode* m = FelskRModeOfPoints(points);
    return m ? (v05 ? m->rowsV05 : m->rowsV04) : 0;
}

int FelskRPointCode(int row, int rows, int points, bool v05) {
    if (row < 1 || row > rows) return -1;
    using namespace felskr;
    if (row == 1) return CMD_POINT_FIRST;
    if (row == rows) return CMD_POINT_LAST;
    if (row < kFirstNumberedRow) return CMD_POINT_ROW2 + row - 2;                        // 22, 23, 24
    if (v05 && points == 25 && row >= kFirst25PRow) return CMD_POINT_25P_ROW21 + row - kFirst25PRow;  // 35 .. 38
    return row - kFirstNumberedRow + 1;                                                  // 1, 2, 3 ...
}

int FelskRTableRows() {
    int n = 0;
    GetNumTableRows(_vgP1, P1_TB_PROGRESS, &n);
    return n;
}

int FelskRLayout(int points, bool v05) {
    const int rows = FelskRRows(points, v05);
    const int n = FelskRTableRows();
    // Every layout starts a run at row 1; a mode without a layout leaves no
    // button usable.
    for (int r = 1; r <= n; r++) lockButton(r, 1);
    if (rows < 2 || rows > n) {
        MessagePopup("mG03.c", "556168");
        return -1;
    }
    int top = 0;
    GetCtrlAttribute(_vgP1, P1_TB_PROGRESS, ATTR_TOP, &top);
    ConfSetAttr(_vgP1, P1_RULE, ATTR_TOP, top + kRuleOffset + kRowHeight * (rows - 2));
    ConfSetAttr(_vgP1, P1_CAL_FRAME, ATTR_HEIGHT, kFrameHeight + kRowHeight * (rows - 2));
    lockButton(1, 0);
    // Only the set points of the mode can be edited; firmware 4 keeps the
    // first and last ones fixed at 0 and 1000.
    const int first = v05 ? 1 : 2, last = v05 ? rows : rows - 1;
    for (int r = 1; r <= n; r++)
        ConfSetCellAttr(_vgP1, P1_TB_SP, MakePoint(1, r), ATTR_CELL_DIMMED,
                              r >= first && r <= last ? 0 : 1);
    if (!v05) {
        ConfSetCellVal(_vgP1, P1_TB_SP, MakePoint(1, 1), 0);
        ConfSetCellVal(_vgP1, P1_TB_SP, MakePoint(1, rows), 1000);
    }
    return 0;
}

int _fn_2P_Cali_Mode_V04() { return FelskRLayout(2, false); }
int _fn_5P_Cali_Mode_V04() { return FelskRLayout(5, false); }
int _fn_15P_Cali_Mode_V04() { return FelskRLayout(15, false); }
int _fn_20P_Cali_Mode_V04() { return FelskRLayout(20, false); }
int _fn_2P_Cali_Mode_V05() { return FelskRLayout(2, true); }
int _fn_5P_Cali_Mode_V05() { return FelskRLayout(5, true); }
int _fn_15P_Cali_Mode_V05() { return FelskRLayout(15, true); }
int _fn_20P_Cali_Mode_V05() { return FelskRLayout(20, true); }
int _fn_25P_Cali_Mode_V05() { return FelskRLayout(25, true); }

// ---- the ring of P2 ---------------------------------------------------------------------
void FelskRBuildRing(int firmware) {
    int want = 0;
    for (const FelskRMode& m : kModes)
        if (firmware >= m.minFirmware) want++;
    int have = 0;
    GetNumListItems(_vgP2, P2_NOP, &have);
    if (have == want) return;  // the modes of a firmware are always the first ones
    ClearListCtrl(_vgP2, P2_NOP);
    for (int i = 0; i < want; i++) InsertListItem(_vgP2, P2_NOP, -1, kModes[i].label, kModes[i].points);
}

bool FelskRShowMode(int points) {
    int index = -1;
    if (GetIndexFromValue(_vgP2, P2_NOP, &index, points) < 0 || index < 0) {
        ConfSetAttr(_vgP2, P2_NOP, ATTR_TEXT_BGCOLOR, COLOR_RED);
        return false;
    }
    ConfSetVal(_vgP2, P2_NOP, points);
    ConfSetAttr(_vgP2, P2_NOP, ATTR_TEXT_BGCOLOR, COLOR_WHITE);
    return true;
}

// ---- the mode change ----------------------------------------------------------------------
namespace {
int changeMode(int points, bool v05) {
    const FelskRMode* m = FelskRModeOfPoints(points);
    if (!m || FelskRRows(points, v05) == 0) {
        // A mode this firmware does not know: nothing goes to the module.
        MessagePopup("mG03.c", v05 ? "30521" : "30421");
        return -1;
    }
    auto fallBack = [] {
        FelskRShowMode(ConfGetInt(_vgP2, P2_NOP_NOW));
        return -1;
    };
    if (_fn_Modbus_Write_Mcode(static_cast<short>(modreg::McodeOf(m->model, 0))) < 0) return fallBack();
    if (_fn_Modbus_Write_SetCalFg(felskr::CMD_TAKE_MODE) < 0) return fallBack();
    Delay(0.3);
    _vgNOP = static_cast<unsigned char>(points);
    ConfSetVal(_vgP2, P2_NOP_NOW, points);
    FelskRLayout(points, v05);
    return 0;
}
}  // namespace

int _fn_Cali_Mode_V04(int points) { return changeMode(points, false); }
int _fn_Cali_Mode_V05(int points) { return changeMode(points, true); }

int _evtgtNOP(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int points = ConfGetInt(panel, control);
    const int n = FelskRTableRows();
    LogPrintf(_pgLog, MARK_ACTION " user click ring NOP to %dP calibration\n\n", points);
    for (int r = 1; r <= n; r++)
        ConfSetCellAttr(_vgP1, P1_TB_SP, MakePoint(1, r), ATTR_CELL_DIMMED, 1);
    if (_vgFW <= 4)
        _fn_Cali_Mode_V04(points);
    else
        _fn_Cali_Mode_V05(points);
    for (int r = 1; r <= n; r++) ConfSetCellVal(_vgP1, P1_TB_PROGRESS, MakePoint(TB_COL_AD, r), 0);
    _fnModbus_Button_Toggle_G03(0);
    _fn_Click_Button_Read();
    _fnModbus_Button_Toggle_G03(1);
    return 0;
}

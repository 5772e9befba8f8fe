// The per-point input calibration: one click on a row's button sends the
// row's set point and starts the AD readings, the next one stores the
// point; two state machines by firmware form (4 and lower, 5 and higher),
// the set-point checks, the AD timer and the three command writers.
#include <string>

#include "Modbus.h"
#include "ctrlset.h"
#include "felsk_r.h"
#include "log.h"
#include "userint.h"

namespace {
// Set-point range of a firmware form.
constexpr int kMaxSetPointV04 = 1000;
constexpr int kMaxSetPointV05 = 30000;

int cellInt(int table, int column, int row) {
    int v = 0;
    GetTableCellVal(_vgP1, table, MakePoint(column, row), &v);
    return v;
}
int setPointOf(int row) { return cellInt(P1_TB_SP, 1, row); }
int stateOf(int row) { return cellInt(P1_TB_PROGRESS, TB_COL_STATE, row); }
int adOf(int row) { return static_cast<unsigned short>(cellInt(P1_TB_PROGRESS, TB_COL_AD, row)); }
void setState(int row, int state) {
    ConfSetCellVal(_vgP1, P1_TB_PROGRESS, MakePoint(TB_COL_STATE, row), state);
}
void adColour(int row, int colour) {
    ConfSetCellAttr(_vgP1, P1_TB_PROGRESS, MakePoint(TB_COL_AD, row), ATTR_TEXT_COLOR, colour);
}
void spColour(int row, int colour) {
    ConfSetCellAttr(_vgP1, P1_TB_SP, MakePoint(1, row), ATTR_TEXT_BGCOLOR, colour);
}
void lockButton(int row, int locked) {
    ConfSetCellAttr(_vgP1, P1_TB_BUTTON, MakePoint(1, row), ATTR_CELL_DIMMED, locked);
}
void adTimer(int on) { SetCtrlAttribute(_vgP1, P1_T_AD, ATTR_ENABLED, on); }

// A start: every other button locked, the row's set point sent where the
// form sends one. 0, or -1 when the set point was refused (state 100).
int sendSetPoint(int row, const char* code) {
    setState(row, ROW_SP_SENDING);
    if (_fn_Modbus_Write_SP(static_cast<short>(setPointOf(row))) < 0) {
        LogPrintf(_pgLog, MARK_FAULT MARK_FAULT MARK_FAULT " mG03.c :: %s Modbus w SP fail\n\n", code);
        std::string text = std::string(code) + " Modbus w SP fail";
        MessagePopup("mG03.c", text.c_str());
        setState(row, ROW_SP_REFUSED);
        return -1;
    }
    setState(row, ROW_SP_TAKEN);
    return 0;
}

// The AD readings of the row start: the traffic controls dimmed, the button
// table usable by its cells, the timer on.
void startReadings(int row) {
    _fnModbus_Button_Toggle_G03(0);
    SetCtrlAttribute(_vgP1, P1_TB_BUTTON, ATTR_DIMMED, 0);
    adTimer(1);
    adColour(row, COLOR_BLUE);
    setState(row, ROW_READING);
}

// The last row stored: all rows idle, only row 1 usable, the controls back.
void endRun(int n) {
    for (int r = 1; r <= n; r++) {
        lockButton(r, r == 1 ? 0 : 1);
        setState(r, ROW_IDLE);
        spColour(r, COLOR_WHITE);
    }
    ConfSetVal(_vgP1, P1_ROW, 0);
    _fnModbus_Button_Toggle_G03(1);
    _vgADpre = 0;
    SetActiveCtrl(_vgP1, P1_MEASURE);
}

// A set point is sent only when it lies in the range of its form; a red one
// stays red and nothing goes to the module.
bool setPointInRange(int row, int max) {
    return _fn_OOR_Table(P1_TB_SP, 1, row, max, 0) == 0;
}

// Row 1 of a firmware-5 run: the module must still be in the mode shown and
// have firmware 5 or later.
int identityRecheck() {
    short id[modreg::IDENTITY_WORDS] = {};
    _fn_Modbus_Read_HW(id);
    const int model = modreg::ModelOf(id[modreg::ID_MCODE] & 0xFFFF);
    const int firmware = modreg::FirmwareOf(id[modreg::ID_MCODE] & 0xFFFF);
    const FelskRMode* m = FelskRModeOfModel(model);
    const int modulePoints = m ? m->points : 0;
    const int shown = ConfGetInt(_vgP2, P2_NOP_NOW);
    LogPrintf(_pgLog, "vPreNOP == %d \n", shown);
    LogPrintf(_pgLog, "vHW     == %d \n", model);
    LogPrintf(_pgLog, "vNOP    == %d \n", modulePoints);
    if (!m) MessagePopup("mG03.c", "30520");
    if (modulePoints != shown) {
        MessagePopup("", "Hardware version not match, please re-scan device");
        return -1;
    }
    if (firmware < 5) {
        MessagePopup("", "Firmware version not match, please re-scan device");
        return -1;
    }
    return 0;
}

// The store of a row: state 200, the row locked, the rows `from` .. `to`
// that are not stored yet unlocked.
void stored(int row, int from, int to) {
    setState(row, ROW_STORED);
    for (int r = from; r <= to; r++)
        if (stateOf(r) != ROW_STORED) lockButton(r, 0);
    lockButton(row, 1);
}
}  // namespace

// ---- command writers ---------------------------------------------------------------------------
namespace {
// Up to three function-5 writes of one register. On failure the log line
// (after three fault marks) and the popup, when given; 0 or -1.
int writeThrice(unsigned short reg, short value, const char* tryLog, const char* failLog,
                const char* failPopup) {
    int m = ConfTries(3, [&] {
        if (tryLog) LogPrintf(_pgLog, tryLog, value & 0xFFFF);
        return _fn_Modbus_W(_vgID, 5, reg, value, _pgLog);
    });
    if (m == 0) return 0;
    if (failLog) LogPrintf(_pgLog, MARK_FAULT MARK_FAULT MARK_FAULT "%s", failLog);
    if (failPopup) MessagePopup("mG03.c", failPopup);
    return -1;
}
}  // namespace

int _fn_Modbus_Write_Mcode(short mcode) {
    return writeThrice(modreg::IR_MCODE, mcode, "\tModbus Write Mcode.0x%04x to MCU \n",
                       " 30430: mG03.c Modbus_Write_Mcode () fail \n\n", "Modbus Write Mcode fail");
}

int _fn_Modbus_Write_SetCalFg(short code) {
    LogPrintf(_pgLog, "\tModbus Write SetCalFg.%d to MCU \n", code);
    return writeThrice(older::REG_SETCALFG, code, nullptr, " mG03.c Modbus_Write_SetCalFg () fail \n\n",
                       "Modbus SetCalFg fail");
}

int _fn_Modbus_Write_SP(short setPoint) {
    LogPrintf(_pgLog, "\tModbus Write SP.%d to MCU \n", setPoint);
    return writeThrice(older::REG_SP, setPoint, nullptr, nullptr, nullptr);
}

// ---- the AD timer ---------------------------------------------------------------------------------
int _evT3(int, int, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    short word = 0;
    if (_fn_Modbus_R(_vgID, 4, older::IR_AD, 1, _pFg_CAi, &word) < 0) return 0;
    const int row = ConfGetInt(_vgP1, P1_ROW);
    if (row < 1 || row > FelskRTableRows()) return 0;
    const int ad = static_cast<unsigned short>(word);
    adColour(row, ad < _vgADpre ? COLOR_RED : COLOR_BLUE);
    ConfSetCellVal(_vgP1, P1_TB_PROGRESS, MakePoint(TB_COL_AD, row), ad);
    return 0;
}

// ---- set-point checks -------------------------------------------------------------------------------
int _fn_OOR_Table(int table, int column, int row, int upper, int lower) {
    const int v = cellInt(table, column, row);
    const bool in = v >= lower && v <= upper;
    ConfSetCellAttr(_vgP1, table, MakePoint(column, row), ATTR_TEXT_BGCOLOR, in ? COLOR_WHITE : COLOR_RED);
    return in ? 0 : -1;
}

int _fn_OOR_Input_Cali_SP_V04(int row) {
    _fn_OOR_Table(P1_TB_SP, 1, row, kMaxSetPointV04, 0);
    return 0;
}

int _fn_OOR_Input_Cali_SP_V05(int row) {
    int r = _fn_OOR_Table(P1_TB_SP, 1, row, kMaxSetPointV05, 0);
    const int sp = setPointOf(row);
    for (int i = row; i >= 1; i--)
        if (sp < setPointOf(i)) r--;
    spColour(row, r < 0 ? COLOR_RED : COLOR_WHITE);
    return r;
}

int _evTB56(int panel, int control, int event, void*, int eventData1, int) {
    if (event == EVENT_VAL_CHANGED) {
        if (_vgFW <= 4)
            _fn_OOR_Input_Cali_SP_V04(eventData1);
        else
            _fn_OOR_Input_Cali_SP_V05(eventData1);
    } else if (event == EVENT_GOT_FOCUS) {
        SetActiveTableCell(panel, control, MakePoint(1, 1));
        SetCtrlAttribute(panel, control, ATTR_1919, 0);
    } else if (event == EVENT_LOST_FOCUS) {
        SetCtrlAttribute(panel, control, ATTR_1919, 1);
    }
    _fn_Help(event, "223_IC_general.htm");
    return 0;
}

int _evTB57(int, int, int event, void*, int eventData1, int) {
    if (event == EVENT_COMMIT) {
        const int row = eventData1;
        ConfSetVal(_vgP1, P1_ROW, row);
        if (_vgFW <= 4)
            _fn_Calibration_V04(row);
        else
            _fn_Calibration_V05(row);
        if (row >= 1 && row <= FelskRTableRows())
            ConfSetCellAttr(_vgP1, P1_TB_BUTTON, MakePoint(1, row), ATTR_TEXT_BGCOLOR,
                            stateOf(row) % 10 != 0 ? COLOR_YELLOW : COLOR_PANEL);
    }
    _fn_Help(event, "223_IC_general.htm");
    return 0;
}

// ---- the two state machines ----------------------------------------------------------------------------
namespace {
// The store of a row's point code: state 290 while it goes out, the readings
// stopped; a refused store leaves state 201 with the log line of its code.
int storePoint(int row, int code, const char* failCode) {
    setState(row, ROW_STORING);
    adTimer(0);
    adColour(row, COLOR_BLACK);
    if (_fn_Modbus_Write_SetCalFg(static_cast<short>(code)) == 0) return 0;
    LogPrintf(_pgLog, MARK_FAULT MARK_FAULT MARK_FAULT " Modbus w SetCalFg fail %s \n\n", failCode);
    setState(row, ROW_STORE_REFUSED);
    return -1;
}
}  // namespace

int _fn_Calibration_V05(int row) {
    const int rows = FelskRRows(_vgNOP, true);
    const int n = FelskRTableRows();
    if (row < 1 || row > n) return 0;
    if (rows == 0 || row > rows) {
        MessagePopup("mG03.c", "30520b");
        return -1;
    }
    // Order: no earlier row may hold a greater set point.
    const int sp = setPointOf(row);
    int above = 0;
    for (int i = row; i >= 1; i--)
        if (setPointOf(i) > sp) above++;
    spColour(row, above ? COLOR_RED : COLOR_WHITE);
    if (above) return -above;

    const int s = stateOf(row);
    if (s == ROW_IDLE || s == ROW_SP_REFUSED) {
        if (!setPointInRange(row, kMaxSetPointV05)) return -1;
        for (int r = 1; r <= n; r++) lockButton(r, r == row ? 0 : 1);
        if (row == 1 && identityRecheck() < 0) return -1;
        if (sendSetPoint(row, "30531") < 0) return -1;
        startReadings(row);
        return 1;
    }
    if (s == ROW_READING || s == ROW_STORE_REFUSED || s == ROW_BELOW_PREVIOUS) {
        const int ad = adOf(row);
        if (ad < _vgADpre) {
            setState(row, ROW_BELOW_PREVIOUS);
            return -1;
        }
        if (storePoint(row, FelskRPointCode(row, rows, _vgNOP, true), "30532") < 0) {
            adTimer(1);
            adColour(row, COLOR_BLUE);
            return -1;
        }
        _vgADpre = ad;
        // Every later row of the mode may come next.
        stored(row, row + 1, rows);
        if (row == rows) endRun(n);
        return 0;
    }
    return 0;
}

int _fn_Calibration_V04(int row) {
    const int rows = FelskRRows(_vgNOP, false);
    const int n = FelskRTableRows();
    if (row < 1 || row > n) return 0;
    if (rows == 0) {
        MessagePopup("mG03.c", "30420a");
        return -1;
    }
    if (row > rows) {
        MessagePopup("mG03.c", "30420b");
        return -1;
    }
    const int s = stateOf(row);
    if (s == ROW_IDLE || s == ROW_SP_REFUSED) {
        const bool sends = row >= 2 && row <= rows - 1;
        if (sends && !setPointInRange(row, kMaxSetPointV04)) return -1;
        for (int r = 1; r <= n; r++) lockButton(r, r == row ? 0 : 1);
        if (sends && sendSetPoint(row, "30431") < 0) return -1;
        startReadings(row);
        return 1;
    }
    if (s == ROW_READING || s == ROW_STORE_REFUSED) {
        if (storePoint(row, FelskRPointCode(row, rows, _vgNOP, false), "30432") < 0) return -1;
        // The block of five rows after the row's own block, up to the last row.
        const int from = (row - 1) / 5 * 5 + 2;
        stored(row, from, from + 4 < rows ? from + 4 : rows);
        if (row == rows) endRun(n);
        return 0;
    }
    return 0;
}

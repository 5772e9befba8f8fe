// Read From Device: the identity from the module, the block of 30 or 36
// holding registers into page P1 and the set-point table, the dump,
// 20P.txt, and the identity from HW.txt at start-up.
#include <chrono>
#include <string>

#include "Modbus.h"
#include "ctrlset.h"
#include "datafile.h"
#include "felsk_r.h"
#include "log.h"
#include "panel.h"
#include "startup.h"
#include "userint.h"
#include "utility.h"

namespace {
const DumpLiterals kDumpV04 = {.source = "mG03.c",
                               .lastAddress = -1,
                               .count = older::kWordsFelskRV04,
                               .nameFile = "parameter_Felsk_R.dat",
                               .repeatLastName = true};
const DumpLiterals kDumpV05 = {.source = "mG03.c",
                               .lastAddress = -1,
                               .count = older::kWordsFelskRV05,
                               .nameFile = "parameter_Felsk_R.dat",
                               .repeatLastName = true};
const char kBlockFail[] = " fn_Dump_EEPROM () : Modbus read 36 words fail \n\n";

// The model text, firmware text and serial number of identity words.
void showIdentity(int mcode, int serialHigh, int serialLow) {
    const FelskRMode* m = FelskRModeOfModel(modreg::ModelOf(mcode));
    if (m) {
        ConfSetVal(_vgP1, P1_MODEL, m->modelText);
    } else {
        MessagePopup("mG03.c", "3020.22");
        ConfSetVal(_vgP1, P1_MODEL, "");
    }
    ConfSetVal(_vgP1, P1_FW, ConfFirmwareText(static_cast<unsigned char>(modreg::FirmwareOf(mcode))));
    ConfSetVal(_vgP1, P1_SERIAL, ConfSerialText(serialHigh, serialLow));
}

// A selector value from the module: shown when the selector offers it,
// otherwise the selector is marked and left out of the write.
void showChoice(int control, int value, bool isSwitch) { ConfShowChoice(_vgP1, control, value, isSwitch); }

void setPoint(int row, int value) { ConfSetCellVal(_vgP1, P1_TB_SP, MakePoint(1, row), value); }

// 20P.txt: the set-point words from register 11 on, one a line.
void write20P(const short* words, int count) {
    FILE* f = DataFileOpenOrLog("20P.txt", "w");
    if (!f) return;
    for (int k = older::REG_SETPOINTS; k < count; k++) std::fprintf(f, "%d\n", static_cast<int>(words[k]));
    std::fclose(f);
}
}  // namespace

bool FelskRFieldUnshown(int control) { return ConfFieldUnshown(_vgP1, control); }
void FelskRFieldChosen(int control) { ConfFieldChosen(_vgP1, control); }

// ---- button ---------------------------------------------------------------------------------
int _ev03Read(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION " user click button Read From Device \n");
        LogPrintf(_pgLog, "mG03.c :: ev03Read () \n\n");
        _fnModbus_Button_Toggle_G03(0);
        _fn_Click_Button_Read();
        _fnModbus_Button_Toggle_G03(1);
        SetActiveCtrl(panel, control);
    }
    _fn_Help(event, "212_read_write_device.htm");
    return 0;
}

int _fn_Click_Button_Read() {
    ConfShowReading();

    short id[modreg::IDENTITY_WORDS] = {};
    _fn_Modbus_Read_HW(id);
    const int mcode = id[modreg::ID_MCODE] & 0xFFFF;
    const int model = modreg::ModelOf(mcode);
    _vgFW = static_cast<unsigned char>(modreg::FirmwareOf(mcode));
    // What is shown and reported is the module on the line now.
    showIdentity(mcode, id[modreg::ID_SERIAL_HIGH], id[modreg::ID_SERIAL_LOW]);
    FelskRBuildRing(_vgFW);
    ConfSetVal(_vgP1, P1_CAL_RANGE, _vgFW >= 5 ? "0 ~ 30000" : "0 ~ 1000");

    const FelskRMode* m = FelskRModeOfModel(model);
    if (m) {
        _vgNOP = static_cast<unsigned char>(m->points);
    } else {
        MessagePopup("mG03.c", "3020.23");
        _vgNOP = 2;
    }
    ConfSetVal(_vgP2, P2_NOP_NOW, _vgNOP);
    if (!FelskRShowMode(_vgNOP) || FelskRRows(_vgNOP, _vgFW >= 5) == 0) {
        // A mode the firmware does not offer: no ring value that does not exist.
        char text[160];
        std::snprintf(text, sizeof text,
                      "Calibration point mode %dP does not fit firmware %s.\nPlease re-scan device.",
                      _vgNOP, ConfFirmwareText(_vgFW).c_str());
        MessagePopup("", text);
    }
    int r = _vgFW <= 4 ? _fn_Dump_EEPROM_V04() : _fn_Dump_EEPROM_V05();
    if (r < 0) return -1;
    SetActiveTabPage(_vhgG03, MAIN_TAB, PAGE1);
    _fn_FelskR_info__gen();
    ConfStatus(2);
    return 0;
}

int _fn_Modbus_Read_HW(short* words) {
    LogPrintf(_pgLog, "\tModbus Read HW info\n");
    const RetryTexts t{.seriesLog = nullptr,
                       .seriesTitle = "",
                       .seriesText = "Modbus has fail for 3 times, Program will try 3 more times",
                       .finalLog = nullptr,
                       .finalTitle = nullptr,
                       .finalText = nullptr};
    short w[modreg::IDENTITY_WORDS] = {};
    if (ConfRetry2x3([&] { return _fn_Modbus_R(_vgID, 4, modreg::IR_IDENTITY, modreg::IDENTITY_WORDS, _pgLog, w); },
                     t) == 0) {
        for (int i = 0; i < modreg::IDENTITY_WORDS; i++) words[i] = w[i];
        return 0;
    }
    LogPrintf(_pgLog, "fn_Read_HW () : fail\n");
    LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Error 03.11001 \n");
    LogPrintf(_pgLog, "Modbus read hardware information fail\n");
    LogPrintf(_pgLog, "Program will goto mG1.c\n\n");
    MessagePopup("", "Modbus read hardware information fail");
    MessagePopup("", "Program will return to scan device");
    _fn_To_G1();
}

unsigned char _fn_HW_info_G03() {
    int w[modreg::IDENTITY_WORDS];
    if (ConfHwInfoFile(w) < 0) return 255;
    const int mcode = w[modreg::ID_MCODE] & 0xFFFF;
    _vgFW = static_cast<unsigned char>(modreg::FirmwareOf(mcode));
    showIdentity(mcode, w[modreg::ID_SERIAL_HIGH], w[modreg::ID_SERIAL_LOW]);
    const FelskRMode* m = FelskRModeOfModel(modreg::ModelOf(mcode));
    if (m)
        _vgNOP = static_cast<unsigned char>(m->points);
    else
        MessagePopup("mG03.c", "3020.24");
    return 0;
}

// ---- the block ----------------------------------------------------------------------------------
namespace {
// The block of a firmware form into the fields, the dump, the table layout
// of the mode and the set points.
int dumpBlock(bool v05) {
    const int count = v05 ? older::kWordsFelskRV05 : older::kWordsFelskRV04;
    short w[older::kMaxWords] = {};
    if (ConfReadBlock({count, nullptr, kBlockFail}, w) < 0) return -1;
    _fn_Log_Dump_EEPROM(count, w);
    _fn_Dump_EEPROM_COMMON(w, count);
    if (FelskRLayout(_vgNOP, v05) < 0) return 0;
    const int rows = FelskRRows(_vgNOP, v05);
    if (!v05) {
        // Rows 2 .. N-1 from registers 11 on; the first and last rows keep
        // the fixed values of the layout.
        for (int row = 2; row < rows; row++) setPoint(row, w[felskr::SetPointRegisterV04(row)]);
        return 0;
    }
    // Rows 1 .. N-1 from registers 11 on (a word equal to the one before it
    // shows 0), row N from register 35.
    for (int row = 1; row < rows; row++) {
        const int k = felskr::SetPointRegisterV05(row);
        setPoint(row, row >= 2 && w[k] == w[k - 1] ? 0 : w[k]);
    }
    setPoint(rows, w[older::REG_LAST_SETPOINT]);
    return 0;
}
}  // namespace

int _fn_Dump_EEPROM_V04() { return dumpBlock(false); }
int _fn_Dump_EEPROM_V05() { return dumpBlock(true); }

int _fn_Dump_EEPROM_COMMON(const short* w, int count) {
    _ff_03_IRng__rat_MRiR();
    _mf_03_IRng__usr_fr_FILE_to_GUI(w[older::REG_RANGE_LO], w[older::REG_RANGE_HI]);
    _ff_03_OS__rat_MRsR();
    _mf_03_OS__usr_fr_FILE_to_GUI(w[older::REG_OFFSET]);
    showChoice(P1_DIR, w[older::REG_DIRECTION], true);
    showChoice(P1_FAULT, w[older::REG_FAULT], false);
    ConfSetVal(_vgP1, P1_CNT_4, w[older::REG_COUNT_LOW]);
    ConfSetVal(_vgP1, P1_CNT_20, w[older::REG_COUNT_HIGH]);
    _fn_Highlight_Active_ERR();
    _fn_Highlight_Active_DIR();
    write20P(w, count);
    return 0;
}

void _fn_Log_Dump_EEPROM(int count, const short* words) {
    ConfLogDump(count == older::kWordsFelskRV05 ? kDumpV05 : kDumpV04, words);
}

// ---- the controls that start Modbus traffic -------------------------------------------------------
namespace {
const CtrlRef kModbusControls[] = {
    {&_vgP1, P1_READ},  {&_vgP1, P1_WRITE},       {&_vgP1, P1_OC_4},   {&_vgP1, P1_OC_20},
    {&_vgP1, P1_OC_NORMAL}, {&_vgP1, P1_TB_BUTTON}, {&_vgP1, P1_MEASURE}, {&_vgP2, P2_NOP},
};
const ModbusControls kModbus = {
    .controls = kModbusControls, .count = sizeof kModbusControls / sizeof kModbusControls[0], .ical = nullptr};
}  // namespace

void _fnModbus_Button_Toggle_G03(int flag) { ConfModbusButtonToggle(kModbus, flag); }

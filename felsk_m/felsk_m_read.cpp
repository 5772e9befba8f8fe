// Read From Device: the identity check, the block of eleven holding
// registers into the panel, the dump and the range checks.

#include "Modbus.h"
#include "ctrlset.h"
#include "felsk_m.h"
#include "log.h"
#include "older.h"
#include "panel.h"
#include "userint.h"
#include "utility.h"

namespace {
const DumpLiterals kDump = {.source = "mG02.c",
                            .lastAddress = older::kWordsFelskM - 1,
                            .count = older::kWordsFelskM,
                            .nameFile = "parameter_Felsk_M.dat",
                            .repeatLastName = true};
const BlockReadTexts kBlock = {.count = older::kWordsFelskM,
                               .startLog = "\tModbus Read (dump) EEPROM 11 words \n",
                               .failLog = " fn_Dump_EEPROM () : Modbus read 11 words fial \n\n"};
// Firmware below 4 offers no third fault signal (item 2); the list is then 31 high.
const PruneRule kPrune[] = {
    {.page = &_vgP1, .control = P1_FAULT, .belowFirmware = 4, .index = 2, .count = 1, .heightAfter = 31}};
// Identity read: a popup after the first three failures only.
const RetryTexts kIdentity = {.seriesLog = nullptr,
                              .seriesTitle = "Buttun Read From Device",
                              .seriesText = "Modbus has fail for 3 times, Program will try 3 more times",
                              .finalLog = "ev02Read : fail\nModbus read HW info' fail\n",
                              .finalTitle = "",
                              .finalText = "Modbus read hardware information fail",
                              .seriesPopupOnce = true};
}  // namespace

// ---- button -------------------------------------------------------------------------------------
int _ev02Read(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    int result = 0;
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION " user click button Read From Device \n");
        _fnModbus_Button_Toggle_G02(0);
        if (_fn_if_Device_replace_G02() < 0) {
            result = -1;
        } else {
            _fn_Click_Button_Read();
            _fnModbus_Button_Toggle_G02(1);
            SetActiveCtrl(_vgP1, P1_READ);
        }
    }
    _fn_Help(event, "212_read_write_device.htm");
    return result;
}

// ---- identity check ---------------------------------------------------------------------------------
int _fn_Modbus_Read_HW(short* words) {
    return ConfReadIdentity(kIdentity, words);
}

int _fn_if_Device_replace_G02() {
    static const DeviceCheckTexts kCheck = {
        .startLog = "\tModbus read HW info\n",
        .readFailLog = "ev02Read() :: Modbus read HW info fail, Device maybe changed.\n\n",
        .readButton = {&_vgP1, P1_READ},
        .firmware = {&_vgP1, P1_FW},
        .serial = {&_vgP1, P1_SERIAL},
        .readFailText = "Modbus read hardware information fail, Device maybe changed.",
    };
    return ConfDeviceCheck(kCheck, _fn_Modbus_Read_HW);
}

// ---- the read -----------------------------------------------------------------------------------
int _fn_Click_Button_Read() {
    ConfShowReading();
    if (_fn_Dump_EEPROM_G02() < 0) return -1;
    _fn_Affected_by_Type_only();
    _fn_Affected_by_Type_Unit();
    _fn_FelskM_info__gen();
    _fn_OOR_All();
    _fn_Highlight_Active_ERR();
    _fn_Highlight_Active_DIR();
    ConfStatus(2);
    return 0;
}

int _fn_Dump_EEPROM_G02() {
    short w[older::kWordsFelskM] = {};
    if (ConfReadBlock(kBlock, w) < 0) return -1;
    _fn_Log_Dump_EEPROM_G02(w);
    // Items the firmware does not offer go first, so that a value the module
    // holds is judged against the list as the firmware has it.
    ConfPruneByFirmware(kPrune, 1, _vgFW);
    ConfShowChoice(_vgP1, P1_TYPE, w[older::REG_TYPE], false);
    ConfShowChoice(_vgP1, P1_UNIT, w[older::REG_UNIT], false);
    _mf_02_IRng__usr_fr_FILE_to_GUI(w[older::REG_RANGE_LO], w[older::REG_RANGE_HI]);
    _mf_02_OS__usr_fr_FILE_to_GUI(w[older::REG_OFFSET]);
    ConfShowChoice(_vgP1, P1_DIR, w[older::REG_DIRECTION], true);
    ConfShowChoice(_vgP1, P1_FAULT, w[older::REG_FAULT], false);
    ConfSetVal(_vgP1, P1_CNT_4, w[older::REG_COUNT_LOW]);
    ConfSetVal(_vgP2, P2_CNT_4, w[older::REG_COUNT_LOW]);
    ConfSetVal(_vgP1, P1_CNT_20, w[older::REG_COUNT_HIGH]);
    ConfSetVal(_vgP2, P2_CNT_20, w[older::REG_COUNT_HIGH]);
    return 0;
}

void _fn_Log_Dump_EEPROM_G02(const short* words) { ConfLogDump(kDump, words); }

int _fn_OOR_All() {
    int sum = _mf_02_IRng__usr_OOR();
    sum += _mf_02_OS__usr_OOR();
    for (int c : {P1_CNT_4, P1_CNT_20}) {
        long long count = 0;
        GetCtrlValInt(_vgP1, c, &count);
        // Compared as the int it is: a count beyond 16 bits must not wrap into range.
        int outside = count < 0 || count > OCAL_COUNT_MAX;
        sum += _fn_OOR_other(_vgP1, c, outside ? -1 : static_cast<int>(count), 0, OCAL_COUNT_MAX);
    }
    return sum;
}

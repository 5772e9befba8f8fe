// Write To Device: the offset, the output direction and the fault signal
// (registers 4, 5, 6), and from firmware 3 the module's error word.
#include "Modbus.h"
#include "felsk_r.h"
#include "log.h"
#include "userint.h"

namespace {
constexpr int kCount = 3;  // positions 0, 1, 2: registers 4, 5, 6
const char* const kNames[kCount] = {"Offset_usr", "dir", "err"};
const RegisterWriteLiterals kWrite = {
    .firstRegister = older::REG_OFFSET,
    .function6Index = 2,  // the fault signal
    .popupTitle = "ev03Write()",
    .sentFile = "Write_EEPROM.txt",
    .names = kNames,
};
// The selectors of positions 1 and 2.
const int kSelector[kCount] = {0, P1_DIR, P1_FAULT};
}  // namespace

int _ev03Write(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    bool failed = false;
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION "user click button Write To Device \n");
        LogPrintf(_pgLog, "mG03.c :: ev03Write () \n\n");
        // An offset beyond its limit is red already: nothing is sent.
        if (_mf_03_OS__usr_OOR() < 0) return 0;
        _fnModbus_Button_Toggle_G03(0);
        ConfStatus(4);
        short list[kCount] = {};
        _fn_Collect_Data_G03(list, kCount);
        if (_fn_Modbus_Write_Parameters_G03(list, kCount) < 0) {
            // "Write Fail" stays and so do the dimmed Modbus controls: the
            // module may hold part of the settings, the technician scans again.
            return 0;
        }
        if (_vgFW >= 3 && _fn_Modbus_Read_ErrCheck() != 0) {
            // Every register went out: the module's own verdict, or no
            // verdict, leaves the buttons usable.
            ConfStatus(6);
            failed = true;
        } else {
            // The report only holds what the module took.
            _fn_FelskR_info__gen();
            ConfStatus(5);
        }
        _fnModbus_Button_Toggle_G03(1);
        if (!failed) SetActiveCtrl(panel, control);
    }
    if (!failed) _fn_Help(event, "212_read_write_device.htm");
    return 0;
}

void _fn_Collect_Data_G03(short* list, int count) {
    if (count < kCount) return;
    _mf_03_OS__usr_fr_GUI_to_FILE(&list[0]);
    list[1] = static_cast<short>(ConfGetInt(_vgP1, P1_DIR));
    list[2] = static_cast<short>(ConfGetInt(_vgP1, P1_FAULT));
    ConfWriteListing("mG03.c\t ev002BT button Write open this file\n", list, kCount);
}

int _fn_Modbus_Write_Parameters_G03(const short* list, int count) {
    if (count < kCount) return -1;
    // A selector holding a value of the module it cannot show is not sent.
    bool skip[kCount] = {};
    for (int i = 0; i < kCount; i++) skip[i] = kSelector[i] != 0 && FelskRFieldUnshown(kSelector[i]);
    return ConfWriteRegisters(kWrite, list, kCount, skip);
}

int _fn_Modbus_Read_ErrCheck() {
    short word = 0;
    int m = ConfTries(3, [&] { return _fn_Modbus_R(_vgID, 4, older::IR_ERROR, 1, _pgLog, &word); });
    if (m == 0) return word;
    LogPrintf(_pgLog, MARK_FAULT MARK_FAULT MARK_FAULT " 2309: mG03.c Modbus_Read_ErrCheck() fail \n\n");
    MessagePopup("mG03.c", "Modbus Read ErrCheck fail");
    return -1;
}

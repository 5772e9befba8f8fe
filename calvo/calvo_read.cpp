// Read From Device: the block of 32 holding registers into the panel, the
// dump, the range checks; the dimming of the controls that start Modbus
// traffic.

#include "calvo.h"
#include "Modbus.h"
#include "ctrlset.h"
#include "log.h"
#include "panel.h"
#include "userint.h"
#include "utility.h"

namespace {
const DumpLiterals kDump = {"mG32.c", 0x1f, 32, "parameter_Calvo.dat", true};

// Controls that start Modbus traffic, dimmed while an exchange sequence runs.
const CtrlRef kModbusControls[] = {
    {&_vgP1, P1_READ},    {&_vgP1, P1_WRITE},   {&_vgP1, P1_MEASURE}, {&_vgP1, P1_OC1_4},
    {&_vgP1, P1_OC1_20},  {&_vgP1, P1_OC1_NORMAL}, {&_vgP1, P1_OC2_4}, {&_vgP1, P1_OC2_20},
    {&_vgP1, P1_OC2_NORMAL}, {&_vgP2, P2_MEASURE}, {&_vgP2, 48}, {&_vgP2, 49}, {&_vgP2, 50},
    {&_vgP2, 51}, {&_vgP2, 52}, {&_vgP2, 53}, {&_vgP2, 54}, {&_vgP2, 55}, {&_vgP2, 56},
    {&_vgP2, 58}, {&_vgP2, 60}, {&_vgP2, 62}, {&_vgP2, 64}, {&_vgP2, 66}, {&_vgP2, 57},
    {&_vgP2, 59}, {&_vgP2, 61}, {&_vgP2, 63},
};
const ModbusControls kModbus = {kModbusControls,
                                static_cast<int>(sizeof kModbusControls / sizeof kModbusControls[0]),
                                nullptr};

// One channel's registers: type, limits, offset, direction, fault signal,
// and the two counts of its output with their fields.
struct ChannelRegs {
    int channel, type, lo, hi, offset, dir, err, count4, count20;
    int field4, field20;
};
const ChannelRegs kChannels[2] = {{1, 0, 2, 3, 6, 8, 9, 10, 11, P1_CNT1_4, P1_CNT1_20},
                                  {2, 23, 25, 26, 7, 27, 28, 12, 13, P1_CNT2_4, P1_CNT2_20}};

void showChannel(const ChannelRegs& c, const short* w) {
    _gvCH = c.channel;
    _mf_32_Type__SV(w[c.type]);
    _fn_Affected_by_Type_only_x(c.channel);
    _ff_32_IRng__usr_fr_FILE_to_GUI(w[c.lo], w[c.hi]);
    _ff_32_OS__usr_fr_FILE_to_GUI(w[c.offset]);
    _mf_32_OPDIR__SV(w[c.dir]);
    _mf_32_OPDIR__Cover_Text();
    _mf_32_ERR__SV(w[c.err]);
    _mf_32_ERR__Cover_Text();
    ConfSetVal(_vgP1, c.field4, static_cast<int>(w[c.count4]));
    ConfSetVal(_vgP1, c.field20, static_cast<int>(w[c.count20]));
}
}  // namespace

void _fnModbus_Button_Toggle(int on) {
    ConfModbusButtonToggle(kModbus, on);
    // While an input calibration point is on, its own switch stays usable so
    // that the point can be stored; no other point can start.
    int active = CalvoActiveSwitch();
    if (active && active != P2_ZERO1 && active != P2_ZERO2) {
        for (const CtrlRef& c : kModbusControls)
            if (*c.panel == _vgP2) ConfSetAttr(_vgP2, c.control, ATTR_DIMMED, c.control == active ? 0 : 1);
    }
}

// ---- button -----------------------------------------------------------------------------
int _ev32Read(int, int, int event, void*, int, int) {
    int r = 0;
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION " user click button Read From Device \n");
        LogPrintf(_pgLog, "mG32.c :: evOO1BT () \n\n");
        if (_fn_if_Device_replace() < 0) {
            r = -1;
        } else {
            _fnModbus_Button_Toggle(0);
            _fn_Click_Button_Read();
            _fnModbus_Button_Toggle(1);
        }
    }
    _fn_Help(event, "212_read_write_device.htm");
    return r;
}

int _fn_Click_Button_Read() {
    ConfShowReading();
    if (_fn_Dump_EEPROM() < 0) return -1;
    _ff_32_Formula__Toggle_SQRT();
    _ff_32_ORng__rat_MRoR();
    _ff_32_OP1Mode__PVS_Mode();
    _fn_OOR_All();
    ConfStatus(2);
    _fn_Calvo_info__gen();
    return 0;
}

int _fn_Dump_EEPROM() {
    LogPrintf(_pgLog, "\tModbus read (dump) EEPROM\n");
    short w[32] = {};
    if (_fn_Modbus_R(_vgID, 3, 0, 32, _pgLog, w) < 0) {
        ConfStatus(3);
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION
                  " fn_Dump_EEPROM () : Modbus read 32 words fail \n\n");
        MessagePopup("Read From Device", "Modbus read fail, try again");
        return -1;
    }
    _fn_Log_Dump_EEPROM(w);
    for (const ChannelRegs& c : kChannels) showChannel(c, w);
    _ff_32_ORng__usr_fr_FILE_to_GUI(w[4], w[5]);
    _mf_32_Coeff__fr_File_to_GUI(w[14], w[15], w[16]);
    _mf_32_OP1Mode__SV(w[17]);
    _mf_32_SQRT__SV(w[18]);
    ConfSetVal(_vgP1, P1_ID, static_cast<int>(w[19]));
    ConfShowChoice(_vgP1, P1_BAUD, w[20], false);
    // The filter ring is shown from firmware 3 on. From firmware 2 on it holds
    // the module's own value, shown or not, since the write sends it back as
    // register 29 from firmware 2 on.
    if (_vgFW >= 3) ConfSetAttr(_vgP1, P1_FILTER, ATTR_VISIBLE, 1);
    if (_vgFW >= 2) ConfShowChoice(_vgP1, P1_FILTER, w[29], false);
    return 0;
}

void _fn_Log_Dump_EEPROM(const short* words) { ConfLogDump(kDump, words); }

int _fn_OOR_All() {
    int sum = _ff_32_ORng__usr_rat_OOL_OOR();
    sum += _mf_32_Coeff__OOR();
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;
        sum += _mf_32_IRng__usr_OOR();
        sum += _mf_32_OS__usr_OOR();
    }
    for (int c : {P1_CNT1_4, P1_CNT1_20, P1_CNT2_4, P1_CNT2_20}) sum += _fn_OOR_other(_vgP1, c, ConfGetInt(_vgP1, c), 0, 32767);
    sum += _fn_OOR_other(_vgP1, P1_ID, ConfGetInt(_vgP1, P1_ID), 1, 255);
    return sum;
}

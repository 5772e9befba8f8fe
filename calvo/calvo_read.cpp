// Read From Device: the block of 32 holding registers into the panel, the
// dump, the range checks; the dimming of the controls that start Modbus
// traffic.

#include "calvo.h"
#include "calvo2.h"
#include "calvo_registers.h"
#include "Modbus.h"
#include "ctrlset.h"
#include "log.h"
#include "ocal.h"
#include "panel.h"
#include "userint.h"
#include "utility.h"

namespace {
namespace R = calvo_reg;

const DumpLiterals kDump = {.source = "mG32.c",
                            .lastAddress = R::BLOCK_WORDS - 1,
                            .count = R::BLOCK_WORDS,
                            .nameFile = "parameter_Calvo.dat",
                            .repeatLastName = true};

// Controls that start Modbus traffic, dimmed while an exchange sequence runs.
const CtrlRef kModbusControls[] = {
    {&_vgP1, P1_READ},       {&_vgP1, P1_WRITE}, {&_vgP1, P1_MEASURE}, {&_vgP1, P1_OC1_4},      {&_vgP1, P1_OC1_20},
    {&_vgP1, P1_OC1_NORMAL}, {&_vgP1, P1_OC2_4}, {&_vgP1, P1_OC2_20},  {&_vgP1, P1_OC2_NORMAL}, {&_vgP2, P2_MEASURE},
    {&_vgP2, P2_ZERO1},      {&_vgP2, P2_CAL11}, {&_vgP2, P2_CAL12},   {&_vgP2, P2_CAL13},      {&_vgP2, P2_CAL14},
    {&_vgP2, P2_CAL15},      {&_vgP2, P2_CAL16}, {&_vgP2, P2_CAL17},   {&_vgP2, P2_CAL18},      {&_vgP2, P2_ZERO2},
    {&_vgP2, P2_CAL21},      {&_vgP2, P2_CAL22}, {&_vgP2, P2_CAL23},   {&_vgP2, P2_CAL24},      {&_vgP2, P2_CAL25},
    {&_vgP2, P2_CAL26},      {&_vgP2, P2_CAL27}, {&_vgP2, P2_CAL28},
};
const ModbusControls kModbus = {.controls = kModbusControls,
                                .count = static_cast<int>(sizeof kModbusControls / sizeof kModbusControls[0]),
                                .ical = nullptr};

// The count fields of each channel's output: 0/4 mA, 20 mA.
const int kCountFields[2][2] = {{P1_CNT1_4, P1_CNT1_20}, {P1_CNT2_4, P1_CNT2_20}};

// One channel's registers into its fields: type (and what follows it),
// limits, offset, direction, fault signal, and its output's two counts.
void showChannel(int ch, const short* w) {
    const R::Channel& r = R::ChannelRegs(ch);
    CalvoSetType(ch, w[r.type]);
    _fn_Affected_by_Type_only_x(ch);
    CalvoIRngFromWords(ch, w[r.lo], w[r.hi]);
    CalvoOSFromWord(ch, w[r.offset]);
    CalvoDirSet(ch, w[r.dir]);
    CalvoErrSet(ch, w[r.err]);
    ConfSetVal(_vgP1, kCountFields[ch - 1][0], static_cast<int>(w[r.count4]));
    ConfSetVal(_vgP1, kCountFields[ch - 1][1], static_cast<int>(w[r.count20]));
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
    // The input pairs stay as the module holds them; the rated output range
    // takes their least and greatest values.
    CalvoORngRatedAsRead();
    _ff_32_OP1Mode__PVS_Mode();
    _fn_OOR_All();
    ConfStatus(2);
    _fn_Calvo_info__gen();
    return 0;
}

int _fn_Dump_EEPROM() {
    LogPrintf(_pgLog, "\tModbus read (dump) EEPROM\n");
    short w[R::BLOCK_WORDS] = {};
    if (_fn_Modbus_R(_vgID, 3, R::Type1, R::BLOCK_WORDS, _pgLog, w) < 0) {
        ConfStatus(3);
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION
                  " fn_Dump_EEPROM () : Modbus read 32 words fail \n\n");
        MessagePopup("Read From Device", "Modbus read fail, try again");
        return -1;
    }
    _fn_Log_Dump_EEPROM(w);
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;  // the read selects each channel in turn; it stays at 2
        showChannel(ch, w);
    }
    _ff_32_ORng__usr_fr_FILE_to_GUI(w[R::LLo_usr_1], w[R::ULo_usr_1]);
    _mf_32_Coeff__fr_File_to_GUI(w[R::A], w[R::B], w[R::C]);
    _mf_32_OP1Mode__SV(w[R::Mode]);
    _mf_32_SQRT__SV(w[R::SQRT]);
    ConfSetVal(_vgP1, P1_ID, static_cast<int>(w[R::ID]));
    ConfShowChoice(_vgP1, P1_BAUD, w[R::BR], false);
    // The filter ring is shown from firmware 3 on. From firmware 2 on it holds
    // the module's own value, shown or not, since the write sends it back
    // from firmware 2 on.
    if (_vgFW >= 3) ConfSetAttr(_vgP1, P1_FILTER, ATTR_VISIBLE, 1);
    if (_vgFW >= 2) ConfShowChoice(_vgP1, P1_FILTER, w[R::Filter], false);
    return 0;
}

void _fn_Log_Dump_EEPROM(const short* words) { ConfLogDump(kDump, words); }

int _fn_OOR_All() {
    int sum = _ff_32_ORng__usr_rat_OOL_OOR();
    sum += _mf_32_Coeff__OOR();
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;
        sum += CalvoIRngCheck(ch);
        sum += CalvoOSCheck(ch);
    }
    for (const int* counts : kCountFields)
        for (int i = 0; i < 2; i++)
            sum += _fn_OOR_other(_vgP1, counts[i], ConfGetInt(_vgP1, counts[i]), 0, OCAL_COUNT_MAX);
    sum += _fn_OOR_other(_vgP1, P1_ID, ConfGetInt(_vgP1, P1_ID), 1, 255);
    return sum;
}

// Read From Device: the block of 32 holding registers into both channels'
// fields, the dump, the range checks, the forbidden combination and the
// marks; and the dimming of the controls that start Modbus traffic.
#include <chrono>
#include <set>

#include "dorvik.h"
#include "dorvik_registers.h"
#include "panel.h"
#include "Modbus.h"
#include "older.h"
#include "ctrlset.h"
#include "log.h"
#include "userint.h"
#include "utility.h"

namespace {
namespace R = dorvik_reg;

const DumpLiterals kDump = {.source = "mG31.c",
                            .lastAddress = R::BLOCK_WORDS - 1,
                            .count = R::BLOCK_WORDS,
                            .nameFile = "parameter_Dorvik.dat"};

// Read, Write, measuring and the six output-calibration radios of page 0;
// the measuring toggle of page 1 (the input-calibration toggles follow).
const CtrlRef kModbus[] = {{&_vgP1, P1_READ},   {&_vgP1, P1_WRITE},  {&_vgP1, P1_MEASURE},
                           {&_vgP1, P1_RB1_4},  {&_vgP1, P1_RB1_20}, {&_vgP1, P1_RB1_NORMAL},
                           {&_vgP1, P1_RB2_4},  {&_vgP1, P1_RB2_20}, {&_vgP1, P1_RB2_NORMAL},
                           {&_vgP2, P2_MEASURE}};

// The controls of a channel that a read fills.
struct ReadControls {
    int typeRing, unitRing, dirSwitch, faultRing, count4Field, count20Field, caption;
    unsigned char* typeShown;
};
const ReadControls kChannels[2] = {
    {.typeRing = P1_TYPE1, .unitRing = P1_UNIT1, .dirSwitch = P1_DIR1, .faultRing = P1_FAULT1,
     .count4Field = P1_CNT1_4, .count20Field = P1_CNT1_20, .caption = P1_CAPTION1, .typeShown = &_vgType1},
    {.typeRing = P1_TYPE2, .unitRing = P1_UNIT2, .dirSwitch = P1_DIR2, .faultRing = P1_FAULT2,
     .count4Field = P1_CNT2_4, .count20Field = P1_CNT2_20, .caption = P1_CAPTION2, .typeShown = &_vgType2},
};

void showChannel(int ch, const short* w) {
    const ReadControls& c = kChannels[ch == 1 ? 0 : 1];
    const R::Channel& r = R::ChannelRegs(ch);
    _gvCH = ch;  // the read selects each channel in turn; it stays at 2
    const int type = w[r.type];
    if (DorvikShowChoice(c.typeRing, type, false)) {
        *c.typeShown = static_cast<unsigned char>(type);
    } else {
        // No caption names a type the module does not have.
        *c.typeShown = 255;
        ConfSetVal(_vgP1, c.caption, "");
    }
    DorvikShowChoice(c.unitRing, w[r.unit], false);
    DorvikIRngFromWords(ch, w[r.lo], w[r.hi]);
    DorvikOSFromWord(ch, w[r.offset]);
    DorvikShowChoice(c.dirSwitch, w[r.dir], true);
    DorvikShowChoice(c.faultRing, w[r.fault], false);
    ConfSetVal(_vgP1, c.count4Field, w[r.count4]);
    ConfSetVal(_vgP1, c.count20Field, w[r.count20]);
    _fn_Affected_by_Type_only_x(ch);
    _fn_Affected_by_Type_Unit_x(ch);
}
}  // namespace

// ---- fields holding a value their control cannot show -------------------------------------------
namespace {
// The selectors a read fills; one the module gave a value it cannot show
// refuses the whole write until the user sets it. The filter ring does so
// only where it is shown (firmware 3 on): hidden, the user cannot set it, and
// the write leaves register 29 out instead.
const int kSelectors[] = {P1_TYPE1, P1_UNIT1, P1_DIR1, P1_FAULT1, P1_TYPE2,
                          P1_UNIT2, P1_DIR2,  P1_FAULT2, P1_BAUD};
}  // namespace
bool DorvikShowChoice(int control, int value, bool isSwitch) {
    return ConfShowChoice(_vgP1, control, value, isSwitch);
}
bool DorvikFieldUnshown(int control) { return ConfFieldUnshown(_vgP1, control); }
bool DorvikAnyUnshown() {
    for (int c : kSelectors)
        if (ConfFieldUnshown(_vgP1, c)) return true;
    return _vgFW >= 3 && ConfFieldUnshown(_vgP1, P1_FILTER);
}
void DorvikFieldChosen(int control) { ConfFieldChosen(_vgP1, control); }
void DorvikUnshownReset() { ConfPanelReset(); }

// ---- button ---------------------------------------------------------------------------------------
int _ev31Read(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION " user click button Read From Device \n");
        LogPrintf(_pgLog, "mG31.c :: evOO1BT () \n\n");
        if (_fn_if_Device_replace() < 0) {
            ConfSetAttr(_vgP1, P1_WRITE, ATTR_DIMMED, 1);
            return -1;
        }
        _fn_Click_Button_Read();
        _fnModbus_Button_Toggle(1);
    }
    _fn_Help(event, "212_read_write_device.htm");
    return 0;
}

int _fn_Click_Button_Read() {
    ConfShowReading();
    if (_fn_Dump_EEPROM() < 0) return -1;
    LogPrintf(_pgLog, "OOR ALL check after R Dev\n");
    _fn_OOR_All();
    _fn_Forbidden();
    _fn_Highlight_Active_ERR_x(1);
    _fn_Highlight_Active_ERR_x(2);
    _fn_Highlight_Active_DIR_x(1);
    _fn_Highlight_Active_DIR_x(2);
    ConfStatus(2);
    _fn_Dorvik_info__gen();
    return 0;
}

int _fn_Dump_EEPROM() {
    static const BlockReadTexts kBlock = {
        .count = R::BLOCK_WORDS,
        .startLog = "\tModbus read (dump) EEPROM\n",
        .failLog = " fn_Dump_EEPROM () : Modbus read 32 words fail \n\n"};
    short w[R::BLOCK_WORDS] = {};
    if (ConfReadBlock(kBlock, w) < 0) return -1;
    _fn_Log_Dump_EEPROM(w);
    ConfSetVal(_vgP1, P1_ID, w[R::SlaveID]);
    DorvikShowChoice(P1_BAUD, w[R::BaudRate], false);
    for (int ch = 1; ch <= 2; ch++) showChannel(ch, w);
    // The filter ring is shown from firmware 3 on. From firmware 2 on it holds
    // the module's own value, shown or not, since the write sends it back as
    // register 29 from firmware 2 on.
    if (_vgFW >= 3) ConfSetAttr(_vgP1, P1_FILTER, ATTR_VISIBLE, 1);
    if (_vgFW >= 2) DorvikShowChoice(P1_FILTER, w[R::Filter], false);
    return 0;
}

void _fn_Log_Dump_EEPROM(const short* words) { ConfLogDump(kDump, words); }

int _fn_OOR_All() {
    int sum = 0;
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;
        sum += _mf_31_IRng__usr_OOR();
        sum += _mf_31_OS__usr_OOR();
    }
    for (int c : {P1_CNT1_4, P1_CNT1_20, P1_CNT2_4, P1_CNT2_20})
        sum += _fn_OOR_other(_vgP1, c, ConfGetInt(_vgP1, c), 0, 32767);
    sum += _fn_OOR_other(_vgP1, P1_ID, ConfGetInt(_vgP1, P1_ID), 1, 255);
    return sum;
}

void _fnModbus_Button_Toggle(int on) {
    // The input-calibration toggles go with them; while a point is on, only
    // its own toggle stays usable.
    static const ModbusControls kControls = {kModbus, static_cast<int>(std::size(kModbus)),
                                             &DorvikIcal()};
    ConfModbusButtonToggle(kControls, on == 0 ? 0 : 1);
}

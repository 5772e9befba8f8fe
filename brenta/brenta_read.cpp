// Read From Device: the block of 26 holding registers into the panel, the
// dump, the range checks; and the routines that bring dependent fields up
// to date.

#include "brenta.h"
#include "brenta_registers.h"
#include "Modbus.h"
#include "log.h"
#include "ctrlset.h"
#include "userint.h"
#include "utility.h"

namespace {
namespace R = brenta_reg;

const DumpLiterals kDump = {.source = "mG20.c",
                            .lastAddress = R::BLOCK_WORDS - 1,
                            .count = R::BLOCK_WORDS,
                            .nameFile = "parameter_Brenta.dat"};

// Items older firmware does not offer: the third fault-signal item below
// firmware 4 (the list then 31 high), the third and fourth output-1 modes
// below firmware 6.
const PruneRule kPrune[] = {
    {&_vgP1, P1_FAULT, 4, 2, 1, 31},
    {&_vgP1, P1_MODE, 6, 2, 2, 0},
};

// Marks beside the fault-signal items 0, 1, 2 and the output directions 0, 1.
const int kFaultMarks[] = {P1_FAULT_MARK0, P1_FAULT_MARK1, P1_FAULT_MARK2};
const int kDirMarks[] = {P1_DIR_MARK0, P1_DIR_MARK1};
// The highlight of each input type in the type list, by type code.
const int kTypeItems[13] = {P1_TYPE_ITEM0,  P1_TYPE_ITEM1,  P1_TYPE_ITEM2, P1_TYPE_ITEM3,
                            P1_TYPE_ITEM4,  P1_TYPE_ITEM5,  P1_TYPE_ITEM6, P1_TYPE_ITEM7,
                            P1_TYPE_ITEM8,  P1_TYPE_ITEM9,  P1_TYPE_ITEM10, P1_TYPE_ITEM11,
                            P1_TYPE_ITEM12};
const ChoiceMarks kFault = {&_vgP1, P1_FAULT, kFaultMarks, 3};
const ChoiceMarks kDir = {&_vgP1, P1_DIR, kDirMarks, 2};

void showChoice(int control, int value, bool isSwitch) {
    ConfShowChoice(_vgP1, control, value, isSwitch);
}
}  // namespace

// ---- button -----------------------------------------------------------------------------
int _ev20Read(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION " user click button Read From Device \n");
        _fnModbus_Button_Toggle_G20(0);
        if (_fn_if_Device_replace() >= 0) {
            _fn_Click_Button_Read();
            _fnModbus_Button_Toggle_G20(1);
        }
    }
    _fn_Help(event, "212_read_write_device.htm");
    return 0;
}

int _fn_Click_Button_Read() {
    ConfShowReading();
    if (_fn_Dump_EEPROM() < 0) return -1;
    _fn_Affected_by_Type_Unit();
    _fn_Affected_by_Type_only();
    _ff_20_Formula__Toggle_SQRT();
    _fn_Brenta_info__gen();
    _ff_20_OP1Mode__PVS_Mode();
    _fn_OOR_All();
    _fn_Highlight_Active_ERR(ConfGetInt(_vgP1, P1_FAULT));
    _fn_Highlight_Active_DIR(ConfGetInt(_vgP1, P1_DIR));
    ConfStatus(2);
    return 0;
}

int _fn_Dump_EEPROM() {
    LogPrintf(_pgLog, "\tModbus Read (dump) EEPROM 26 words \n");
    short w[R::BLOCK_WORDS] = {};
    int m = _fn_Modbus_R(_vgID, 3, R::InputType, R::BLOCK_WORDS, _pgLog, w);
    if (m < 0) {
        ConfStatus(3);
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION
                  " fn_Dump_EEPROM () : Modbus read 26 words fial \n\n");
        MessagePopup("Read From Device", "Modbus read fail, try again");
        return -1;
    }
    _fn_Log_Dump_EEPROM(w);

    // Items older firmware does not offer go first, so that a value the
    // module holds is judged against the list as the firmware has it.
    ConfPruneByFirmware(kPrune, 2, _vgFW);

    showChoice(P1_TYPE, w[R::InputType], false);
    showChoice(P1_UNIT, w[R::Unit], false);
    _mf_20_IRng__usr_fr_FILE_to_GUI(w[R::InputLowLimit], w[R::InputHighLimit]);
    for (int pv = 1; pv <= 2; pv++) {
        _gvCH = pv;  // the read selects each offset in turn; it stays at 2
        BrentaOSFromWord(pv, w[R::OffsetOf(pv)]);
    }
    showChoice(P1_DIR, w[R::OutputDirection], true);
    showChoice(P1_FAULT, w[R::FaultSignal], false);
    ConfSetVal(_vgP1, P1_CNT1_4, w[R::Out1Count_0_4mA]);
    ConfSetVal(_vgP2, P2_CNT1_4, w[R::Out1Count_0_4mA]);
    ConfSetVal(_vgP1, P1_CNT1_20, w[R::Out1Count_20mA]);
    ConfSetVal(_vgP2, P2_CNT1_20, w[R::Out1Count_20mA]);
    ConfSetVal(_vgP1, P1_CNT2_4, w[R::Out2Count_0_4mA]);
    ConfSetVal(_vgP2, P2_CNT2_4, w[R::Out2Count_0_4mA]);
    ConfSetVal(_vgP1, P1_CNT2_20, w[R::Out2Count_20mA]);
    ConfSetVal(_vgP2, P2_CNT2_20, w[R::Out2Count_20mA]);
    _mf_20_Coeff__fr_File_to_GUI(w[R::Coefficient_A], w[R::Coefficient_B], w[R::Coefficient_C]);
    showChoice(P1_MODE, w[R::Output1Mode], false);
    showChoice(P1_SQRT, w[R::SquareRoot], true);

    // The input pair stays as the module holds it; the rated output range
    // takes its least and greatest value.
    BrentaORngRatedAsRead();
    _ff_20_ORng__usr_fr_FILE_to_GUI(w[R::Output1LowLimit], w[R::Output1HighLimit]);

    if (_vgFW >= 5) {
        ConfSetAttr(_vgP1, P1_ID, ATTR_VISIBLE, 1);
        ConfSetAttr(_vgP1, P1_BAUD, ATTR_VISIBLE, 1);
        ConfSetVal(_vgP1, P1_ID, w[R::SlaveID]);
        showChoice(P1_BAUD, w[R::BaudRate], false);
    }
    if (_vgFW >= 11) {
        ConfSetAttr(_vgP1, P1_FILTER, ATTR_VISIBLE, 1);
        showChoice(P1_FILTER, w[R::Filter], false);
    }
    return 0;
}

void _fn_Log_Dump_EEPROM(const short* words) { ConfLogDump(kDump, words); }

int _fn_OOR_All() {
    int sum = _mf_20_IRng__usr_OOR();
    for (int pv = 1; pv <= 2; pv++) {
        _gvCH = pv;
        sum += BrentaOSCheck(pv);
    }
    sum += _mf_20_Coeff__OOR();
    if (_mf_20_OP1Mode__GV() == 1) sum += _ff_20_ORng__usr_rat_OOL_OOR();
    for (int c : {P1_CNT1_4, P1_CNT1_20, P1_CNT2_4, P1_CNT2_20})
        sum += _fn_OOR_other(_vgP1, c, ConfGetInt(_vgP1, c), 0, 32767);
    sum += _fn_OOR_other(_vgP1, P1_ID, ConfGetInt(_vgP1, P1_ID), 1, 255);
    return sum;
}

void _fn_Highlight_Active_Type() {
    for (int c : kTypeItems) {
        ConfSetAttr(_vgP1, c, ATTR_VISIBLE, 0);
        ConfSetAttr(_vgP1, c, ATTR_TEXT_COLOR, COLOR_BLACK);
    }
    ConfSetAttr(_vgP1, P1_TYPE, ATTR_ZPLANE_POSITION, 0);
    int type = _mf_20_Type__GV();
    if (type >= 0 && type <= 12) {
        ConfSetAttr(_vgP1, kTypeItems[type], ATTR_VISIBLE, 1);
        ConfSetAttr(_vgP1, kTypeItems[type], ATTR_ZPLANE_POSITION, 0);
    }
}

void _fn_Highlight_Active_Unit() {
    int type = _mf_20_Type__GV();
    int unit = _mf_20_Unit__GV();
    bool plain = type == 9 || type == 11 || type == 12;
    int picture = plain ? (unit == 0 ? 83 : 84) : (unit == 0 ? 81 : 82);
    ConfSetAttr(_vgP1, picture, ATTR_ZPLANE_POSITION, 0);
}

// ---- fields that follow the type and unit ------------------------------------------------------
void _fn_Affected_by_Type_only() {
    _mf_20_Type__GV();
    _fn_Highlight_Active_Type();
    _fn_Change_Type_Label();
    _ff_20_IRng__Set_Precision();
    _ff_20_ORng__Set_Precision();
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;
        _ff_20_OS__Set_Precision();
    }
}

void _fn_Affected_by_Type_Unit() {
    _fn_Highlight_Active_Unit();
    _ff_20_IRng__rat_MRiR();
    _ff_20_OS__rat_MRsR();
    _mf_20_US__Change_Unit_Symbol();
    _mf_20_IRng__usr_OOR();
    for (int ch = 1; ch <= 2; ch++) {
        _gvCH = ch;
        _mf_20_OS__usr_OOR();
    }
}

void _fn_Highlight_Active_ERR(int index) { ConfHighlightChoice(kFault, index); }
void _fn_Highlight_Active_DIR(int value) { ConfHighlightChoice(kDir, value); }

// Write To Device: the panel's fields, each only when its check passes and
// its value is one the module can hold, into Para_W_tmp.txt, then register by
// register to the module, the baud register last; the port then follows the
// module to the baud rate written.

#include "calvo.h"
#include "calvo2.h"
#include "calvo_registers.h"
#include "Modbus.h"
#include "ctrlset.h"
#include "log.h"
#include "panel.h"
#include "userint.h"
#include "utility.h"

int _giWpara = 0;

namespace {
namespace R = calvo_reg;

// What the last _fn_Write_Para_2 sent to the baud register: -1 nothing;
// whether it asked for another speed than the port runs at.
int g_baudWritten = -1;
bool g_baudChanged = false;

// The port is reopened by _fn_Re_open_COM, with its own log lines and popup.
const FollowBaudTexts kFollow = {
    .reopenLog = nullptr,
    .successLog = nullptr,
    .timeoutLog = nullptr,
    .popupTitle = "ev32Write()",
    .baudRing = {&_vgP1, P1_BAUD},
    .reopen = _fn_Re_open_COM,
};

bool shown(int control) { return !ConfFieldUnshown(_vgP1, control); }

// The lines of one channel: type, input range, offset, direction, fault signal.
void channelLines(FILE* f, int ch) {
    const R::Channel& r = R::ChannelRegs(ch);
    _gvCH = ch;  // the collection selects each channel in turn
    if (shown(ch == 1 ? P1_TYPE1 : P1_TYPE2)) ConfParaLine(f, r.type, CalvoType(ch));
    short lo = 0, hi = 0, os = 0;
    if (CalvoIRngToWords(ch, &lo, &hi) == 0) {
        ConfParaLine(f, r.lo, lo);
        ConfParaLine(f, r.hi, hi);
    }
    if (CalvoOSToWord(ch, &os) == 0) ConfParaLine(f, r.offset, os);
    if (shown(ch == 1 ? P1_DIR1 : P1_DIR2)) ConfParaLine(f, r.dir, CalvoDirGet(ch));
    if (shown(ch == 1 ? P1_ERR1 : P1_ERR2)) ConfParaLine(f, r.err, CalvoErrGet(ch));
}

void writeFail(const char* log, int code) {
    LogPrintf(_pgLog, "\t" MARK_FAULT MARK_FAULT MARK_FAULT "\t%s\n", log);
    LogPrintf(_pgLog, "err code : %d \n\n", code);
    ConfStatus(6);
}

// One register with up to three tries. 0 or the last code.
int writeRegister(unsigned char function, int reg, int value) {
    unsigned char reply[8] = {};
    return ConfTries(3, [&] {
        return _fn_Modbus_w(_vgID, function, static_cast<unsigned short>(reg), static_cast<short>(value),
                            _pgLog, reply);
    });
}
}  // namespace

int _ev32Write(int, int, int event, void*, int, int) {
    int r = 0;
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION "user click button Write To Device \n");
        LogPrintf(_pgLog, "mG32.c :: ev32Write () \n\n");
        ConfStatus(4);
        Delay(0.3);
        _fnModbus_Button_Toggle(0);
        r = CalvoWrite();
    }
    _fn_Help(event, "212_read_write_device.htm");
    return r;
}

int CalvoWrite() {
    // A failed write leaves the Modbus controls dimmed: the module may hold
    // part of the settings, and the technician scans again from the menu.
    if (_fn_Collect_Data_2() < 0) {
        // Nothing is sent: the registers of an older file never go out.
        ConfParaFailed("ev32Write()");
        return -3;
    }
    if (_fn_Write_Para_2() != 0) return -3;
    _fn_Calvo_info__gen();
    if (g_baudWritten < 0) {
        ConfStatus(5);
        _fnModbus_Button_Toggle(1);
        return 0;
    }
    int f = CalvoFollowBaud();
    if (f == -4 || f == -5) _fn_To_G1();
    // The module kept its old speed: the report shows the speed it runs at.
    if (f == CONF_BAUD_KEPT) _fn_Calvo_info__gen();
    // Every register was sent and the port is open again: the controls come
    // back; the status tells whether the module answers at the new speed.
    _fnModbus_Button_Toggle(1);
    if (f < 0) return -3;
    ConfStatus(5);
    return 0;
}

int _fn_Collect_Data_2() {
    FILE* f = ConfParaCreate();
    if (!f) return -1;
    if (_vgFW >= 2 && shown(P1_FILTER)) ConfParaLine(f, R::Filter, ConfGetInt(_vgP1, P1_FILTER));
    channelLines(f, 1);
    channelLines(f, 2);
    short lo = 0, hi = 0;
    if (_ff_32_ORng__usr_OOL_OOR() == 0 && _ff_32_ORng__usr_fr_GUI_to_FILE(&lo, &hi) == 0) {
        ConfParaLine(f, R::LLo_usr_1, lo);
        ConfParaLine(f, R::ULo_usr_1, hi);
    }
    if (_mf_32_Coeff__OOR() == 0) {
        short a = 0, b = 0, c = 0;
        _mf_32_Coeff__fr_GUI_to_File(&a, &b, &c);
        ConfParaLine(f, R::A, a);
        ConfParaLine(f, R::B, b);
        ConfParaLine(f, R::C, c);
    }
    if (shown(P1_MODE)) ConfParaLine(f, R::Mode, _mf_32_OP1Mode__GV());
    if (shown(P1_SQRT)) ConfParaLine(f, R::SQRT, _mf_32_SQRT__GV());
    int id = ConfGetInt(_vgP1, P1_ID);
    if (_fn_OOR_other(_vgP1, P1_ID, id, 1, 255) == 0) ConfParaLine(f, R::ID, id);
    if (shown(P1_BAUD)) ConfParaLine(f, R::BR, ConfGetInt(_vgP1, P1_BAUD));
    return ConfParaClose(f);
}

int _fn_Write_Para_2() {
    g_baudWritten = -1;
    g_baudChanged = false;
    FILE* f = ConfParaOpen();
    if (!f) {
        writeFail("Modbus write parameter fail", -1);
        MessagePopup("ev32Write()", "Modbus write parameter to device fail.");
        return -1;
    }
    unsigned char function = 5;
    int reg = 0, value = 0, line = 0;
    while ((line = ConfParaReadLine(f, &reg, &value)) == 1) {
        if (reg == R::BR) function = 6;
        if (reg == R::BR) {
            // Sent three times whatever the replies. At a new speed the module
            // answers at that speed, so no echo can be read at the old one: the
            // port follows and the module must answer there before the write
            // counts. At an unchanged speed one echo at least must come back.
            int m = -1, echoes = 0;
            for (int i = 0; i < 3; i++) {
                unsigned char reply[8] = {};
                m = _fn_Modbus_w(_vgID, function, R::BR, static_cast<short>(value), _pgLog, reply);
                if (m == 0) {
                    echoes++;
                } else {
                    LogPrintf(_pgLog, "Baud changed. aRx[] must be un-recognized.CRC must err.\n\n");
                }
            }
            g_baudWritten = value;
            g_baudChanged = value != _vgBR;
            if (g_baudChanged || echoes > 0) continue;
            writeFail("Modbus write parameter fail", m);
            MessagePopup("ev32Write()", "Modbus write parameter to device fail.");
            std::fclose(f);
            return -1;
        }
        int m = writeRegister(function, reg, value);
        if (m != 0) {
            writeFail("Modbus write parameter fail", m);
            MessagePopup("ev32Write()", "Modbus write parameter to device fail.");
            std::fclose(f);
            return -1;
        }
        if (reg == R::ID) _vgID = static_cast<unsigned char>(value & 0xFF);
    }
    std::fclose(f);
    if (line < 0) {
        writeFail("Para_W_tmp.txt holds a line that is no register and value", -1);
        MessagePopup("ev32Write()", "Modbus write parameter to device fail.");
        return -1;
    }
    return 0;
}

int CalvoFollowBaud() { return ConfFollowBaud(kFollow, g_baudChanged); }

// ---- the write test: the panel side of the write, without traffic -----------------------
int _evTEST(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    _giWpara = 0;
    SetCtrlAttribute(panel, P1_T_WPARA, ATTR_ENABLED, 1);
    return 0;
}

int _evTM_W_PARA(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    ConfSetVal(panel, P1_PV1, static_cast<double>(_giWpara));
    if (_giWpara == 0) {
        ConfStatus(4);
        _fnModbus_Button_Toggle(0);
    } else if (_giWpara == 1) {
        _fn_Collect_Data_2();
    } else if (_giWpara == 2) {
        ConfStatus(5);
        _fnModbus_Button_Toggle(1);
    }
    if (++_giWpara >= 5) SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    return 0;
}

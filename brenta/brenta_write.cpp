// Write To Device: the panel's fields, each only when its check passes, into
// Para_W_tmp.txt, then register by register to the module, the baud-rate
// register last.
#include "brenta.h"
#include "brenta_registers.h"
#include "Modbus.h"
#include "log.h"
#include "userint.h"

namespace {
namespace R = brenta_reg;

// Set by _fn_Write_Para_2 when register 20 asked for another speed than the
// port runs at: the module now answers at that speed.
bool g_baudChanged = false;

const FollowBaudTexts kFollow = {
    "Open COM\t -- re-open after write BAUD\n",
    "ev20Write () :: re-Open COM success\n\n",
    "Set COM Time-out vTM3: %f\n",
    "ev20Write()",
    {&_vgP1, P1_BAUD},
};

void exceptionNoBaud() {
    LogPrintf(_pgLog, "\t" MARK_EXCEPTION MARK_EXCEPTION MARK_EXCEPTION
              "\tException 20.0293 occurred when Modbus write parameters\n\n");
    MessagePopup("", "Exception 20.0293");
}
}  // namespace

int _ev20Write(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION "user click button Write To Device \n");
        LogPrintf(_pgLog, "mG20.c :: ev20Write () \n\n");
        _fn_W_para__click();
    }
    _fn_Help(event, "212_read_write_device.htm");
    return 0;
}

int _fn_Collect_Data_2() {
    // A file that cannot be written stops the write: the registers of an
    // older file are never sent.
    FILE* f = ConfParaCreate();
    if (!f) return -1;
    if (_vgFW >= 11 && !ConfFieldUnshown(_vgP1, P1_FILTER))
        ConfParaLine(f, R::Filter, ConfGetInt(_vgP1, P1_FILTER));
    if (!ConfFieldUnshown(_vgP1, P1_TYPE)) ConfParaLine(f, R::InputType, ConfGetInt(_vgP1, P1_TYPE));
    if (!ConfFieldUnshown(_vgP1, P1_UNIT)) ConfParaLine(f, R::Unit, ConfGetInt(_vgP1, P1_UNIT));
    short lo = 0, hi = 0;
    if (_mf_20_IRng__usr_fr_GUI_to_FILE(&lo, &hi) == 0) {
        ConfParaLine(f, R::InputLowLimit, lo);
        ConfParaLine(f, R::InputHighLimit, hi);
    }
    if (_ff_20_ORng__usr_fr_GUI_to_FILE(&lo, &hi) == 0) {
        ConfParaLine(f, R::Output1LowLimit, lo);
        ConfParaLine(f, R::Output1HighLimit, hi);
    }
    for (int pv = 1; pv <= 2; pv++) {
        _gvCH = pv;  // the collection selects each offset in turn
        short w = 0;
        if (BrentaOSToWord(pv, &w) == 0) ConfParaLine(f, R::OffsetOf(pv), w);
    }
    if (!ConfFieldUnshown(_vgP1, P1_DIR)) ConfParaLine(f, R::OutputDirection, ConfGetInt(_vgP1, P1_DIR));
    if (!ConfFieldUnshown(_vgP1, P1_FAULT)) ConfParaLine(f, R::FaultSignal, ConfGetInt(_vgP1, P1_FAULT));
    if (_mf_20_Coeff__OOR() == 0) {
        short a = 0, b = 0, c = 0;
        _mf_20_Coeff__fr_GUI_to_File(&a, &b, &c);
        ConfParaLine(f, R::Coefficient_A, a);
        ConfParaLine(f, R::Coefficient_B, b);
        ConfParaLine(f, R::Coefficient_C, c);
    }
    if (!ConfFieldUnshown(_vgP1, P1_MODE)) ConfParaLine(f, R::Output1Mode, ConfGetInt(_vgP1, P1_MODE));
    if (!ConfFieldUnshown(_vgP1, P1_SQRT)) ConfParaLine(f, R::SquareRoot, ConfGetInt(_vgP1, P1_SQRT));
    // Firmware below 5 has no address and baud registers on the panel.
    if (_vgFW >= 5) {
        int id = ConfGetInt(_vgP1, P1_ID);
        if (_fn_OOR_other(_vgP1, P1_ID, id, 1, 255) == 0) ConfParaLine(f, R::SlaveID, id);
        if (!ConfFieldUnshown(_vgP1, P1_BAUD)) ConfParaLine(f, R::BaudRate, ConfGetInt(_vgP1, P1_BAUD));
    }
    return ConfParaClose(f);
}

int _fn_Write_Para_2() {
    g_baudChanged = false;
    FILE* f = ConfParaOpen();
    if (!f) {
        exceptionNoBaud();
        return 3;
    }
    unsigned char function = 5;
    int reg = 0, value = 0;
    while (ConfParaReadLine(f, &reg, &value) == 1) {
        if (reg == R::BaudRate) function = 6;
        unsigned char reply[8] = {};
        if (reg == R::BaudRate && value != _vgBR) {
            // The module switches its speed at once, so its reply cannot be
            // read at the old speed: one try, judged after the port follows.
            int m = _fn_Modbus_w(_vgID, function, R::BaudRate, static_cast<short>(value), _pgLog, reply);
            if (m < 0) LogPrintf(_pgLog, "Baud changed. aRx[] must be un-recognized.CRC must err.\n\n");
            g_baudChanged = true;
            std::fclose(f);
            return 0;
        }
        int m = -1;
        for (int i = 0; i < 3; i++) {
            m = _fn_Modbus_w(_vgID, function, static_cast<unsigned short>(reg),
                             static_cast<short>(value), _pgLog, reply);
            if (m == 0) {
                if (reg == R::SlaveID) _vgID = static_cast<unsigned char>(value);
                break;
            }
        }
        if (m != 0) {
            LogPrintf(_pgLog, "\t" MARK_FAULT MARK_FAULT MARK_FAULT "\tModbus write parameter fail\n");
            LogPrintf(_pgLog, "err code : %d \n\n", m);
            ConfStatus(6);
            MessagePopup("ev20Write()", "Modbus write parameter to device fail.");
            std::fclose(f);
            return -1;
        }
        if (reg == R::BaudRate) {
            std::fclose(f);
            return 0;
        }
    }
    std::fclose(f);
    if (_vgFW < 5) return 0;  // no baud register to end the write
    exceptionNoBaud();
    return 3;
}

int _fn_W_para__click() {
    if (_fn_Collect_Data_2() < 0) {
        ConfParaFailed("ev20Write()");
        return -1;
    }
    ConfStatus(4);
    int r = _fn_Write_Para_2();
    if (r != 0) return r < 0 ? r : -3;
    _fn_Brenta_info__gen();
    if (_vgFW < 5) {
        // The port stays as it is: nothing changed its speed.
        ConfStatus(5);
        return 0;
    }
    int f = BrentaFollowBaud();
    // The module kept its old speed: the report shows the speed it runs at.
    if (f == CONF_BAUD_KEPT) _fn_Brenta_info__gen();
    if (f < 0) return f;
    ConfStatus(5);
    return 0;
}

int BrentaFollowBaud() { return ConfFollowBaud(kFollow, g_baudChanged); }

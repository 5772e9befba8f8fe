// Identity from HW.txt, the saved address and baud recovery, and the device
// check before each Read From Device.
#include <string>

#include "brenta.h"
#include "Modbus.h"
#include "log.h"
#include "rs232.h"
#include "ctrlset.h"
#include "userint.h"

namespace {
const RecoveryTexts kRecovery = {
    24,
    "\tModbus Read ID_b, BR_b\n",
    "mG20.c :: read ID_b, BAUD_b : fail.\n",
    "\tModbus Write ID_b to ID\n",
    "mG20.c :: Write ID_b to ID : fail.\n",
    "\tModbus Write BR_b to BR\n",
    "\tModbus try read 1 word\n",
    "mG20.c :: Try to read : fail\n\n",
    "fn_Read_0x0000_20 ()",
};

const char* modelName(int modelByte) {
    switch (modelByte) {
        case 0x20:
        case 0x21:
        case 0x22:
        case 0x25:
            return "Mardo-Brenta";
        case 0x23:
            return "Mardo-Brenta-S";
        case 0x24:
            return "Mardo-Brenta-D";
        default:
            return nullptr;
    }
}
}  // namespace

unsigned char _fn_HW_info() {
    int w[4];
    if (ConfReadHwFile(w) < 0) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION
                  " fn_HW_info () :: open file \"HW.txt\" fail");
        MessagePopup("", "Open file \"HW.txt\" fail");
        return 255;
    }
    int mcode = w[0] & 0xFFFF;
    _vgFW = static_cast<unsigned char>(mcode % 256);
    const char* name = modelName(mcode / 256);
    if (name) {
        ConfSetVal(_vgP1, P1_MODEL, name);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "20.1102 model 0x%02x", mcode / 256);
        MessagePopup("mG20.c", text);
        ConfSetVal(_vgP1, P1_MODEL, "");
    }
    ConfSetVal(_vgP1, P1_FW, ConfFirmwareText(_vgFW));
    ConfSetVal(_vgP1, P1_SERIAL, ConfSerialText(w[2], w[3]));
    return 0;
}

int _fn_Modbus_Read_ID_b_BAUD_b(short* words, FILE*) {
    if (ConfReadSavedPair(kRecovery, words) < 0) return -1;
    _vgID = static_cast<unsigned char>(words[0] & 0xFF);
    return 0;
}
int _fn_Modbus_Write_ID(int idB, FILE*) { return ConfWriteSavedId(kRecovery, idB); }
int _fn_Modbus_Write_BAUD(int idB, int baudB, FILE*) {
    return ConfWriteSavedBaud(kRecovery, idB, baudB);
}
int _fn_Read_0x0000_20(int slave, FILE*) { return ConfProbeRead(kRecovery, slave); }

int _fn_Modbus_Recovery_ID_BAUD() {
    short pair[2] = {0, 0};
    if (ConfReadSavedPair(kRecovery, pair) < 0) return -1;
    int idB = static_cast<unsigned short>(pair[0]);
    int baudB = static_cast<unsigned short>(pair[1]);
    // A saved pair that cannot be a module's address and speed is not
    // followed: the program stays at the address and speed it has.
    if (idB < 1 || idB > 255 || baudB > 3) {
        LogPrintf(_pgLog,
                  "mG20.c :: saved ID_b %d, BAUD_b %d out of range, recovery skipped\n\n", idB,
                  baudB);
        return 0;
    }
    _vgID = static_cast<unsigned char>(idB);
    long rate = ConfBaudOfIndex(baudB);
    ConfSetVal(_vgP1, P1_ID, idB);
    if (ConfWriteSavedId(kRecovery, idB) < 0) return -2;
    ConfWriteSavedBaud(kRecovery, idB, baudB);
    CloseCom(1);
    LogPrintf(_pgLog, "mG20.c :: Close COM\n\n");
    // The port opened at start, whatever COM.txt names by now.
    ConfPort port;
    ConfOpenedPort(&port);
    LogPrintf(_pgLog, "Currently COMx: %s \t", port.name.c_str());
    LogPrintf(_pgLog, "Baud = %ld bps \n\n", rate);
    LogPrintf(_pgLog, "Open COM\t -- re-open after ID_b, Baud_b\n\n");
    int r = ConfReopenCom(rate);
    if (r < 0) {
        LogPrintf(_pgLog, "Open COM fail, err code: %d\n\n", r);
        MessagePopup("fnMain_G20 () 9876", "Re-open COM port fail.\nProgram will return to scan device");
        return -4;
    }
    _vgBR = static_cast<unsigned char>(baudB);
    LogPrintf(_pgLog, "mG20.c :: re-Open COM success\n");
    SetComTime(1, 0.2);
    LogPrintf(_pgLog, "Set COM Time-out vTM2: %f\n\n", 0.2);
    LogPrintf(_pgLog, "mG20.c :: Try to read after re-open COM\n\n");
    if (ConfProbeRead(kRecovery, idB) < 0) return -1;
    return 0;
}

int _fn_Read_HW(short* words) {
    RetryTexts t{nullptr,
                 "Buttun Read From Device",
                 "Modbus has fail for 3 times, Program will try 3 more times",
                 "ev20Read : fail\nModbus read HW info' fail\n",
                 "",
                 "Modbus read hardware information fail"};
    return ConfReadIdentity(t, words);
}

int _fn_if_Device_replace() {
    LogPrintf(_pgLog, "\tModbus read HW info\n");
    short w[4] = {0, 0, 0, 0};
    if (_fn_Read_HW(w) < 0) {
        LogPrintf(_pgLog, "ev20Read() :: Modbus read HW info fail\n\n");
        ConfStatus(3);
        MessagePopup("button Read From Device", "Modbus read hardware information fail");
        ConfSetAttr(_vgP1, P1_READ, ATTR_DIMMED, 0);
        return -1;
    }
    int file[4];
    if (ConfReadHwFile(file) < 0) {
        LogPrintf(_pgLog, "Read HW.txt NG\n\n");
        MessagePopup("", "Read HW.txt NG. \nPlease re-scan device.");
        return -2;
    }
    // Another module of the same model is another module: the serial number
    // counts as well as the Mcode.
    if (!ConfSameModule(file, w)) {
        MessagePopup("", "Device has been changed.\n Please re-scan device.");
        LogPrintf(_pgLog, "Device has been changed. Please re-scan device.\n\n");
        LogPrintf(_pgLog, "Mcode = %d \t aRxW[0] = %d \n\n", file[0], static_cast<int>(w[0]));
        LogPrintf(_pgLog, "SN = %s \t aRxW[2,3] = %s \n\n", ConfSerialText(file[2], file[3]).c_str(),
                  ConfSerialText(w[2], w[3]).c_str());
        return -2;
    }
    _vgFW = static_cast<unsigned char>(w[0] & 0xFF);
    ConfSetVal(_vgP1, P1_FW, ConfFirmwareText(_vgFW));
    ConfSetVal(_vgP1, P1_SERIAL, ConfSerialText(w[2], w[3]));
    return 0;
}

// Identity from HW.txt with Dorvik's model names and the model Pellin, the
// recovery of the module's saved address and baud rate, and the device check
// before each Read From Device.
#include <string>

#include "dorvik.h"
#include "Modbus.h"
#include "ctrlset.h"
#include "log.h"
#include "rs232.h"
#include "userint.h"

unsigned char _vgPellin = 0;

namespace {
constexpr int kPellinModel = 0x3F;

const RecoveryTexts kRecovery = {
    30,
    "\tModbus read ID_b, BR_b\n",
    "mG31.c :: read ID_b, BAUD_b : fail.\n",
    "\tModbus write ID_b to ID\n",
    "mG31.c :: Write ID_b to ID : fail.\n",
    "\tModbus write BR_b to BR\n",
    "\tModbus try read\n",
    "mG31.c :: Try to read : fail\n\n",
    "fn_Modbus_Read_0x0000 ()",
};
}  // namespace

const char* DorvikModelName(int modelByte) {
    switch (modelByte) {
        case 0x31: return "Mardo-Dorvik";
        case 0x38: return "Mardo-Dorvik-C";
        case 0x39: return "Mardo-Dorvik-S";
        case 0x3A: return "Mardo-Dorvik-D";
        case kPellinModel: return "Pellin-C-T-S-M-C";
        default: return nullptr;
    }
}

unsigned char _fn_HW_info() {
    int w[4];
    if (ConfReadHwFile(w) < 0) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION
                  " fn_HW_info () :: open file \"HW.txt\" fail");
        MessagePopup("", "Open file \"HW.txt\" fail");
        return 255;
    }
    const int mcode = w[0] & 0xFFFF;
    const int model = mcode / 256;
    _vgFW = static_cast<unsigned char>(mcode % 256);
    if (const char* name = DorvikModelName(model)) {
        ConfSetVal(_vgP1, P1_MODEL, name);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "31.1102 model 0x%02x", model);
        MessagePopup("mG31.c", text);
    }
    ConfSetVal(_vgP1, P1_FW, ConfFirmwareText(_vgFW));
    ConfSetVal(_vgP1, P1_SERIAL, ConfSerialText(w[2], w[3]));
    if (model == kPellinModel) {
        _vgPellin = 1;
        _fn_is_Pellin();
    }
    return 0;
}

void _fn_is_Pellin() {
    SetPanelAttribute(_vhgG31, ATTR_TITLE, "Pellin");
    for (int ring : {P1_TYPE1, P1_TYPE2}) {
        ReplaceListItem(_vgP1, ring, 11, "0~300mV", 11);
        ReplaceListItem(_vgP1, ring, 12, "0~24mA", 12);
    }
    for (int detail : {55, 41}) {
        ConfSetVal(_vgP1, detail, "0~300mV");
        int left = 0;
        GetCtrlAttribute(_vgP1, detail, ATTR_LEFT, &left);
        SetCtrlAttribute(_vgP1, detail, ATTR_LEFT, left - 2);
    }
    for (int detail : {118, 42}) ConfSetVal(_vgP1, detail, "0~24mA");
    ConfSetVal(_vgP2, P2_V_LO, "0.00");
    ConfSetVal(_vgP2, P2_V_HI, "300.00");
    for (int picture : {P2_V_HI_PIC, P2_V_LO_PIC}) DisplayImageFile(_vgP2, picture, "rsc\\u04_mV.bmp");
}

// ---- the saved address and baud rate ----------------------------------------------------------
namespace {
// A saved pair a module can be at: an address 1..255 (low byte) and a baud
// code 0..3 (low byte).
bool pairUsable(const short* words) { return (words[0] & 0xFF) != 0 && (words[1] & 0xFF) <= 3; }
}  // namespace

int _fn_Modbus_Read_ID_b_BAUD_b(short* words, FILE*) {
    if (ConfReadSavedPair(kRecovery, words) < 0) return -1;
    // The program goes to the saved address only when the module can be there.
    if (pairUsable(words)) _vgID = static_cast<unsigned char>(words[0] & 0xFF);
    return 0;
}

int _fn_Modbus_Read_0x0000(int slave, FILE*) { return ConfProbeRead(kRecovery, slave); }

int _fn_Modbus_Recovery_IDb_BAUDb() {
    short pair[2] = {0, 0};
    if (_fn_Modbus_Read_ID_b_BAUD_b(pair, _pgLog) < 0) return -1;
    const int idB = pair[0] & 0xFF;
    const int baudB = pair[1] & 0xFF;
    // A saved pair that cannot be a module's address and speed is not
    // followed: the program stays at the address and speed it has.
    if (!pairUsable(pair)) {
        LogPrintf(_pgLog, "mG31.c :: saved ID_b %d, BAUD_b %d out of range, recovery skipped\n\n",
                  idB, baudB);
        return 0;
    }
    const long rate = ConfBaudOfIndex(baudB);
    ConfSetVal(_vgP1, P1_ID, idB);
    if (ConfWriteSavedId(kRecovery, idB) < 0) return -2;
    ConfWriteSavedBaud(kRecovery, idB, baudB);
    _vgBAUD = static_cast<unsigned char>(baudB);
    CloseCom(1);
    LogPrintf(_pgLog, "mG31.c :: Close COM\n\n");
    std::string name;
    int index = 0;
    if (ConfReadComFile(&name, &index) < 0) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Open file \"COM.txt\" fail \n\n");
        MessagePopup("", "Open file \"COM.txt\" fail");
        return -4;
    }
    LogPrintf(_pgLog, "Currently COMx: %s \t", name.c_str());
    LogPrintf(_pgLog, "Baud = %ld bps \n\n", rate);
    LogPrintf(_pgLog, "Open COM\t -- re-open after ID_b, Baud_b\n\n");
    int r = OpenComConfig(1, name.c_str(), rate, 0, 8, 1, 512, 512);
    if (r < 0) {
        LogPrintf(_pgLog, "Open COM fail, err code: %d\n\n", r);
        MessagePopup("fnMain_G31 () 9876", "Re-open COM port fail.\nProgram will return to scan device");
        return -4;
    }
    LogPrintf(_pgLog, "mG31.c :: re-Open COM success\n");
    SetComTime(1, 0.2);
    LogPrintf(_pgLog, "Set COM Time-out vTM: %f\n\n", 0.2);
    LogPrintf(_pgLog, "mG31.c :: Try to read after re-open COM\n\n");
    if (_fn_Modbus_Read_0x0000(idB, _pgLog) < 0) return -5;
    return 0;
}

// ---- the device check -------------------------------------------------------------------------
int _fn_Read_HW(short* words) {
    LogPrintf(_pgLog, "\tModbus read HW info\n");
    RetryTexts t{nullptr,
                 "Buttun Read From Device",
                 "Modbus has fail for 3 times, Program will try 3 more times",
                 "ev31Read : fail\nModbus read HW info' fail\n",
                 "",
                 "Modbus read hardware information fail"};
    short w[4] = {0, 0, 0, 0};
    if (ConfRetry2x3([&] { return _fn_Modbus_R(_vgID, 4, 0x1F00, 4, _pgLog, w); }, t) != 0)
        return -1;
    for (int i = 0; i < 4; i++) words[i] = w[i];
    return 0;
}

int _fn_if_Device_replace() {
    LogPrintf(_pgLog, "Modbus read HW info \n\n");
    short w[4] = {0, 0, 0, 0};
    if (_fn_Read_HW(w) < 0) {
        LogPrintf(_pgLog, "ev31Read() :: Modbus read HW info fail\n\n");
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
        ConfSetAttr(_vgP1, P1_READ, ATTR_DIMMED, 0);
        return -2;
    }
    _vgFW = static_cast<unsigned char>(w[0] & 0xFF);
    ConfSetVal(_vgP1, P1_FW, ConfFirmwareText(_vgFW));
    ConfSetVal(_vgP1, P1_SERIAL, ConfSerialText(w[2], w[3]));
    return 0;
}

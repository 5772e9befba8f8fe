// Identity from HW.txt with Dorvik's model names and the model Pellin, the
// recovery of the module's saved address and baud rate, and the device check
// before each Read From Device.
#include <cstdio>

#include "dorvik.h"
#include "dorvik_registers.h"
#include "Modbus.h"
#include "ctrlset.h"
#include "log.h"
#include "module_registers.h"
#include "savedpair.h"
#include "userint.h"

// Only _fn_HW_info sets this in this file, to 1, when the model byte is Pellin's.
unsigned char _vgPellin = 0;

namespace {
// DorvikModelName and _fn_HW_info both compare the model byte with this value.
constexpr int kPellinModel = 0x3F;

// Log texts and the saved-pair register shared by ConfReadSavedPair, ConfProbeRead and, through
// kSavedPair, ConfRecoverSavedPair.
const RecoveryTexts kRecovery = {
    .savedPairRegister = dorvik_reg::ID_b,
    .readLog = "\tModbus read ID_b, BR_b\n",
    .readSeriesLog = "mG31.c :: read ID_b, BAUD_b : fail.\n",
    .writeIdLog = "\tModbus write ID_b to ID\n",
    .writeIdSeriesLog = "mG31.c :: Write ID_b to ID : fail.\n",
    .writeBaudLog = "\tModbus write BR_b to BR\n",
    .probeLog = "\tModbus try read\n",
    .probeSeriesLog = "mG31.c :: Try to read : fail\n\n",
    .probeSeriesTitle = "fn_Modbus_Read_0x0000 ()",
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

// If HW.txt cannot be read, this logs, pops up and returns 255 before touching any control or
// _vgPellin. Otherwise it returns 0, even for an unknown model byte: the popup then shows the byte
// in hex, and firmware and serial are still filled.
unsigned char _fn_HW_info() {
    int w[4];
    if (ConfReadHwFile(w) < 0) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION
                  " fn_HW_info () :: open file \"HW.txt\" fail");
        MessagePopup("", "Open file \"HW.txt\" fail");
        return 255;
    }
    const int mcode = w[modreg::ID_MCODE];
    const int model = modreg::ModelOf(mcode);
    // _vgFW is set before ConfFirmwareText below reads it.
    _vgFW = static_cast<unsigned char>(modreg::FirmwareOf(mcode));
    if (const char* name = DorvikModelName(model)) {
        ConfSetVal(_vgP1, P1_MODEL, name);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "31.1102 model 0x%02x", model);
        MessagePopup("mG31.c", text);
    }
    ConfSetVal(_vgP1, P1_FW, ConfFirmwareText(_vgFW));
    ConfSetVal(_vgP1, P1_SERIAL, ConfSerialText(w[modreg::ID_SERIAL_HIGH], w[modreg::ID_SERIAL_LOW]));
    if (model == kPellinModel) {
        _vgPellin = 1;
        _fn_is_Pellin();
    }
    return 0;
}

// Items 11 and 12 of both Type rings get new texts but keep values 11 and 12, so the stored type
// codes do not change. Each call moves the type-11 details 2 left again, so a second call leaves
// them 4 left.
void _fn_is_Pellin() {
    SetPanelAttribute(_vhgG31, ATTR_TITLE, "Pellin");
    for (int ring : {P1_TYPE1, P1_TYPE2}) {
        ReplaceListItem(_vgP1, ring, 11, "0~300mV", 11);
        ReplaceListItem(_vgP1, ring, 12, "0~24mA", 12);
    }
    for (int detail : {P1_DETAIL1_11, P1_DETAIL2_11}) {
        ConfSetVal(_vgP1, detail, "0~300mV");
        int left = 0;
        GetCtrlAttribute(_vgP1, detail, ATTR_LEFT, &left);
        SetCtrlAttribute(_vgP1, detail, ATTR_LEFT, left - 2);
    }
    for (int detail : {P1_DETAIL1_12, P1_DETAIL2_12}) ConfSetVal(_vgP1, detail, "0~24mA");
    ConfSetVal(_vgP2, P2_V_LO, "0.00");
    ConfSetVal(_vgP2, P2_V_HI, "300.00");
    for (int picture : {P2_V_LO_PIC, P2_V_HI_PIC}) DisplayImageFile(_vgP2, picture, "rsc\\u04_mV.bmp");
}

// ---- the saved address and baud rate ----------------------------------------------------------
namespace {
const ReopenTexts kReopen = {
    .closeLog = "mG31.c :: Close COM\n\n",
    .failTitle = "fnMain_G31 () 9876",
    .successLog = "mG31.c :: re-Open COM success\n",
    .timeoutLog = "Set COM Time-out vTM: %f\n\n",
};
// The port opened at start, at the saved baud code: never a port that
// COM.txt names by now.
int reopen() { return ConfReopenPort(kReopen); }
const SavedPairRecovery kSavedPair = {.texts = &kRecovery,
                                      .source = "mG31.c",
                                      .idPage = &_vgP1,
                                      .idControl = P1_ID,
                                      .reopen = reopen,
                                      .probeFail = -5,
                                      .wholeSpeedWord = false};
}  // namespace

// Only the low byte of the first word is the address: 0x0105 gives 5. A low byte of 0 leaves _vgID
// as it was, and 0 is still returned.
int _fn_Modbus_Read_ID_b_BAUD_b(short* words, FILE*) {
    if (ConfReadSavedPair(kRecovery, words) < 0) return -1;
    // The address is the low byte of the word; the program goes there only
    // when a module can be there (0 is no module's address).
    const int idB = static_cast<unsigned short>(words[0]) & 0xFF;
    if (idB != 0) _vgID = static_cast<unsigned char>(idB);
    return 0;
}

int _fn_Modbus_Read_0x0000(int slave, FILE*) { return ConfProbeRead(kRecovery, slave); }

int _fn_Modbus_Recovery_IDb_BAUDb() { return ConfRecoverSavedPair(kSavedPair); }

// ---- the device check -------------------------------------------------------------------------
int _fn_Read_HW(short* words) {
    LogPrintf(_pgLog, "\tModbus read HW info\n");
    const RetryTexts t{.seriesLog = nullptr,
                       .seriesTitle = "Buttun Read From Device",
                       .seriesText = "Modbus has fail for 3 times, Program will try 3 more times",
                       .finalLog = "ev31Read : fail\nModbus read HW info' fail\n",
                       .finalTitle = "",
                       .finalText = "Modbus read hardware information fail"};
    return ConfReadIdentity(t, words);
}

// Built once, on the first call. It names the Read button and the firmware and serial controls
// that ConfDeviceCheck works with, and reads the identity through _fn_Read_HW.
int _fn_if_Device_replace() {
    static const DeviceCheckTexts kCheck = {"Modbus read HW info \n\n",
                                            "ev31Read() :: Modbus read HW info fail\n\n",
                                            {&_vgP1, P1_READ},
                                            {&_vgP1, P1_FW},
                                            {&_vgP1, P1_SERIAL},
                                            true};
    return ConfDeviceCheck(kCheck, _fn_Read_HW);
}

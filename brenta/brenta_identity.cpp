// Identity from HW.txt, the saved address and baud recovery, and the device
// check before each Read From Device.
#include <string>

#include "brenta.h"
#include "brenta_registers.h"
#include "Modbus.h"
#include "log.h"
#include "module_registers.h"
#include "rs232.h"
#include "savedpair.h"
#include "startup.h"
#include "ctrlset.h"
#include "userint.h"

namespace {
// Supplies Brenta's log strings, register and page ids to the shared routines for saved address
// and baud recovery, the identity read and the device check. _fn_HW_info reads four words from the
// hardware info file, splits the model code into model and firmware, and fills the model, firmware
// and serial controls. Reading the saved pair updates _vgID only when the saved address is
// nonzero. kSavedPair ties the recovery texts, the ID control and the port reopen together for
// _fn_Modbus_Recovery_ID_BAUD.
const RecoveryTexts kRecovery = {
    .savedPairRegister = brenta_reg::ID_b,
    .readLog = "\tModbus Read ID_b, BR_b\n",
    .readSeriesLog = "mG20.c :: read ID_b, BAUD_b : fail.\n",
    .writeIdLog = "\tModbus Write ID_b to ID\n",
    .writeIdSeriesLog = "mG20.c :: Write ID_b to ID : fail.\n",
    .writeBaudLog = "\tModbus Write BR_b to BR\n",
    .probeLog = "\tModbus try read 1 word\n",
    .probeSeriesLog = "mG20.c :: Try to read : fail\n\n",
    .probeSeriesTitle = "fn_Read_0x0000_20 ()",
};
const ReopenTexts kReopen = {
    .closeLog = "mG20.c :: Close COM\n\n",
    .failTitle = "fnMain_G20 () 9876",
    .successLog = "mG20.c :: re-Open COM success\n",
    .timeoutLog = "Set COM Time-out vTM2: %f\n\n",
};
// Wraps the reopen in a plain function so it fits the recovery's reopen pointer.
int reopen() { return ConfReopenPort(kReopen); }
const SavedPairRecovery kSavedPair = {.texts = &kRecovery,
                                      .source = "mG20.c",
                                      .idPage = &_vgP1,
                                      .idControl = P1_ID,
                                      .reopen = reopen,
                                      .probeFail = -1,
                                      .wholeSpeedWord = true};

// Four model bytes share the base name, and each of two others has its own variant; any other byte
// gives nullptr.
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
    // If the file cannot be read, 255 is returned and no control is touched.
    if (ConfHwInfoFile(w) < 0) return 255;
    const int mcode = w[modreg::ID_MCODE];
    const int model = modreg::ModelOf(mcode);
    // The firmware byte is stored even when the model is unknown.
    _vgFW = static_cast<unsigned char>(modreg::FirmwareOf(mcode));
    const char* name = modelName(model);
    if (name) {
        ConfSetVal(_vgP1, P1_MODEL, name);
    } else {
        char text[32];
        // An unknown model raises a popup and blanks the model field; firmware and serial are
        // still filled and 0 is returned.
        std::snprintf(text, sizeof text, "20.1102 model 0x%02x", model);
        MessagePopup("mG20.c", text);
        ConfSetVal(_vgP1, P1_MODEL, "");
    }
    ConfSetVal(_vgP1, P1_FW, ConfFirmwareText(_vgFW));
    ConfSetVal(_vgP1, P1_SERIAL, ConfSerialText(w[modreg::ID_SERIAL_HIGH], w[modreg::ID_SERIAL_LOW]));
    return 0;
}

int _fn_Modbus_Read_ID_b_BAUD_b(short* words, FILE*) {
    if (ConfReadSavedPair(kRecovery, words) < 0) return -1;
    // The address is the low byte of the word; 0 is no module's address.
    const int idB = static_cast<unsigned short>(words[0]) & 0xFF;
    // For example, word 0x1203 gives address 3 and updates _vgID, while 0x0500 gives 0 and leaves
    // it unchanged.
    if (idB != 0) _vgID = static_cast<unsigned char>(idB);
    return 0;
}
int _fn_Modbus_Write_ID(int idB, FILE*) { return ConfWriteSavedId(kRecovery, idB); }
int _fn_Modbus_Write_BAUD(int idB, int baudB, FILE*) {
    return ConfWriteSavedBaud(kRecovery, idB, baudB);
}
int _fn_Read_0x0000_20(int slave, FILE*) { return ConfProbeRead(kRecovery, slave); }

int _fn_Modbus_Recovery_ID_BAUD() { return ConfRecoverSavedPair(kSavedPair); }

int _fn_Read_HW(short* words) {
    // Positional retry texts; the first is left null and the fifth empty.
    RetryTexts t{nullptr,
                 "Buttun Read From Device",
                 "Modbus has fail for 3 times, Program will try 3 more times",
                 "ev20Read : fail\nModbus read HW info' fail\n",
                 "",
                 "Modbus read hardware information fail"};
    return ConfReadIdentity(t, words);
}

int _fn_if_Device_replace() {
    static const DeviceCheckTexts kCheck = {"\tModbus read HW info\n",
                                            "ev20Read() :: Modbus read HW info fail\n\n",
                                            {&_vgP1, P1_READ},
                                            {&_vgP1, P1_FW},
                                            {&_vgP1, P1_SERIAL}};
    // The shared check reads identity through _fn_Read_HW and compares it using the Read button,
    // firmware and serial controls.
    return ConfDeviceCheck(kCheck, _fn_Read_HW);
}

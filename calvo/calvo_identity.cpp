// Identity from HW.txt, the recovery of the module's saved address and baud
// rate at every start, the reopening of the port at a baud code, and the
// device check before each Read From Device.
#include <cstdio>
#include <string>

#include "calvo.h"
#include "calvo_registers.h"
#include "Modbus.h"
#include "ctrlset.h"
#include "log.h"
#include "module_registers.h"
#include "savedpair.h"
#include "startup.h"
#include "userint.h"

namespace {
// Log texts and the first register of the saved address/baud pair (ID_b). The read, write and
// probe helpers below share them, and kSavedPair points to them for the start-up recovery.
const RecoveryTexts kRecovery = {
    .savedPairRegister = calvo_reg::ID_b,
    .readLog = "\tModbus read ID_b, BR_b\n",
    .readSeriesLog = "mG32.c :: read ID_b, BAUD_b : fail.\n",
    .writeIdLog = "\tModbus write ID_b to ID\n",
    .writeIdSeriesLog = "mG32.c :: Write ID_b to ID : fail.\n",
    .writeBaudLog = "\tModbus write BR_b to BR\n",
    .probeLog = "\tModbus try read\n",
    .probeSeriesLog = "mG32.c :: Try to read : fail\n\n",
    .probeSeriesTitle = "fn_Modbus_Read_0x0000 ()",
};
const ReopenTexts kReopen = {
    .closeLog = "mG32.c :: Close COM\n\n",
    .failTitle = "G32.9876",
    .successLog = "mG32.c :: re-Open COM success\n",
    .timeoutLog = "Set COM Time-out vTM: %f\n\n",
};
// Bundles the recovery texts with _fn_Re_open_COM as the hook that reopens the port. No panel or
// control is given for the ID (null page, control 0), and -5 is passed as probeFail.
const SavedPairRecovery kSavedPair = {
    .texts = &kRecovery,
    .source = "mG32.c",
    .idPage = nullptr,
    .idControl = 0,
    .reopen = _fn_Re_open_COM,
    .probeFail = -5,
    .wholeSpeedWord = false,
};

// Maps the model byte to its display name, for example 0x34 gives "Mardo-Calvo-C". Any byte not
// listed gives an empty name.
const char* modelName(int modelByte) {
    switch (modelByte) {
        case 0x32: return "Mardo-Calvo";
        case 0x34: return "Mardo-Calvo-C";
        case 0x35: return "Mardo-Calvo-S";
        case 0x36: return "Mardo-Calvo-D";
        default: return "";
    }
}

}  // namespace

// Reads four identity words from HW.txt. If that read fails it returns 255 and leaves the panel
// and _vgFW untouched. Otherwise it splits the model/firmware word, shows the model, keeps the
// firmware in _vgFW (the read of the register block tests it against 2 and 3), and shows the
// serial number built from the high and low words. It returns 0.
unsigned char _fn_HW_info() {
    int w[4];
    if (ConfHwInfoFile(w) < 0) return 255;
    const int mcode = w[modreg::ID_MCODE];
    ConfSetVal(_vgP1, P1_MODEL, modelName(modreg::ModelOf(mcode)));
    _vgFW = static_cast<unsigned char>(modreg::FirmwareOf(mcode));
    ConfSetVal(_vgP1, P1_FW, ConfFirmwareText(_vgFW));
    ConfSetVal(_vgP1, P1_SERIAL, ConfSerialText(w[modreg::ID_SERIAL_HIGH], w[modreg::ID_SERIAL_LOW]));
    return 0;
}

int _fn_Modbus_Recovery_ID_BAUD() { return ConfRecoverSavedPair(kSavedPair); }

// Fills words from the saved pair and returns -1 if that read fails.
int _fn_Modbus_Read_ID_b_BAUD_b(short* words, FILE*) {
    if (ConfReadSavedPair(kRecovery, words) < 0) return -1;
    // The address is the low byte of the word; 0 is no module's address.
    const int idB = static_cast<unsigned short>(words[0]) & 0xFF;
    // Only a nonzero address replaces _vgID. A low byte of 7 sets _vgID to 7; a low byte of 0
    // keeps the previous _vgID.
    if (idB != 0) _vgID = static_cast<unsigned char>(idB);
    return 0;
}
int _fn_Modbus_Write_ID(int idB, FILE*) { return ConfWriteSavedId(kRecovery, idB); }
// The baud write is sent to whatever address _vgID holds at the call, so the module that receives
// it depends on any earlier ID read or write.
int _fn_Modbus_Write_BAUD(int baudB, FILE*) { return ConfWriteSavedBaud(kRecovery, _vgID, baudB); }
int _fn_Re_open_COM() { return ConfReopenPort(kReopen); }
int _fn_Modbus_Read_0x0000(int slave, FILE*) { return ConfProbeRead(kRecovery, slave); }

// Logs, then reads the identity words with these retry texts; _fn_if_Device_replace passes this
// function to ConfDeviceCheck as its reader.
int _fn_Modbus_Read_HW(short* words) {
    const RetryTexts t{.seriesLog = nullptr,
                       .seriesTitle = "Buttun Read From Device",
                       .seriesText = "Modbus has fail for 3 times, Program will try 3 more times",
                       .finalLog = "ev32Read : fail\nModbus read HW info' fail\n",
                       .finalTitle = "",
                       .finalText = "Modbus read hardware information fail"};
    LogPrintf(_pgLog, "\tModbus read HW info\n");
    return ConfReadIdentity(t, words);
}

// _ev32Read skips the whole read when this returns a negative value. The check is given the Read
// button, the firmware field and the serial field of page 1.
int _fn_if_Device_replace() {
    static const DeviceCheckTexts kCheck = {
        .startLog = "Determine if device replaced. \n\nModbus read HW info \n\n",
        .readFailLog = "ev001BT() :: Modbus read HW info fail\n\n",
        .readButton = {&_vgP1, P1_READ},
        .firmware = {&_vgP1, P1_FW},
        .serial = {&_vgP1, P1_SERIAL},
        .changedUndimsRead = true,
    };
    return ConfDeviceCheck(kCheck, _fn_Modbus_Read_HW);
}

// Sondrel (mG1), the Start-button scan: the ports that open, one holding
// register at 4800 bit/s on each, then address 1 and 19200 bit/s forced at
// each speed and a read at 19200.
#include "mG1.h"

#include <vector>

#include "Modbus.h"
#include "datafile.h"
#include "log.h"
#include "mG1_local.h"
#include "mG1_registers.h"
#include "rs232.h"
#include "userint.h"

using namespace g1;

void _fnDetectCOM() {
    FILE* out = DataFileOpen(kComExist, "w");
    Log("Detect available COM port: \n");
    // Each press lists the ports afresh.
    ClearListCtrl(_vhgG1, G1_LIST);
    std::vector<bool> present = PresentPorts();
    // Walks upward, so G1_LIST is in ascending port order. Each item's value is its name string,
    // which _fn_Sondrel11 reads back with GetValueFromIndex.
    for (int n = 1; n <= kMaxPorts; ++n) {
        if (!present[n]) continue;  // no device: the open would fail
        char name[16];
        std::snprintf(name, sizeof name, "COM%d", n);
        if (OpenCom(n, name) == 0) {
            Log("%s\n", name);
            if (out) std::fprintf(out, "%d\n", n);
            InsertListItem(_vhgG1, G1_LIST, -1, name, name);
        }
        CloseCom(n);
    }
    Log("\n");
    if (out) std::fclose(out);
}

int _fn_Read_0x0000_1() {
    Log("\tModbus try read 1 word\n");
    int m = -2000;
    // Up to three tries of function 3 at slave 1. It returns 0 on the first answer, else the last
    // try's result.
    for (int t = 0; t < 3; ++t) {
        m = _fn_Modbus_r(kSlave, 3, kProbeRegister, 1, _pgLog);
        if (m == 0) break;
    }
    return m;
}

void _fn_Force_Write_ID_BAUD() {
    // Each broadcast write has its own three tries, and the second write is sent even if the first
    // never succeeded.
    for (int t = 0; t < 3; ++t)
        if (_fn_Modbus_W(kBroadcast, 5, REG_ID, kForcedID, _pgLog) == 0) break;
    for (int t = 0; t < 3; ++t)
        if (_fn_Modbus_W(kBroadcast, 6, REG_BR, kForcedBR, _pgLog) == 0) break;
}

// Tries each of the four speeds in turn: open on handle 1, force, close, reopen at 19200, read.
// Returns 1 with handle 1 still open at 19200. Returns 0 once all four fail, and a speed that does
// not open moves on to the next.
int _fnScanBaud(const char* portName) {
    static const long kBauds[4] = {4800, 9600, 19200, 38400};
    for (long baud : kBauds) {
        Log("\tBaud = %ld bps \n", baud);
        Log("Open COM\t--scan baud\n");
        int r = OpenComConfig(1, portName, baud, 0, 8, 1, 512, 512);
        if (r < 0) {
            Log("Open COM fail, er code: %d\n", r);
            LogPrintf(_pgLog, "%s%s%s Exception 1.10001, shouldn't open fail\n\n", MARK_EXCEPTION,
                      MARK_EXCEPTION, MARK_EXCEPTION);
            continue;
        }
        SetComTime(1, kScanTimeout);
        Log("Set COM Time-out vTM2 : %f\n\n", kScanTimeout);
        SetCtrlVal(_vhgG1, G1_BAUD, static_cast<int>(baud));
        Log("Force write ID=1 and BAUD=19200 \n\n");
        _fn_Force_Write_ID_BAUD();
        CloseCom(1);
        Log("Close COM\t--scan baud\n\n\n");
        Log("Open COM\t--Baud: 19200bps");
        Log(" try read after force write\n");
        r = OpenComConfig(1, portName, 19200, 0, 8, 1, 512, 512);
        if (r < 0) {
            Log("Open COM fail. err code: %d\n", r);
            LogPrintf(_pgLog, "%s%s%s Exception 1.10002\n\n", MARK_EXCEPTION, MARK_EXCEPTION,
                      MARK_EXCEPTION);
            continue;
        }
        SetComTime(1, kScanTimeout);
        Log("Set COM Time-out vTM3 : %f\n\n", kScanTimeout);
        if (_fn_Read_0x0000_1() == 0) return 1;
        CloseCom(1);
        Log("Close COM\t--scan baud\n\n\n");
    }
    return 0;
}

int _fn_Sondrel11() {
    int count = 0;
    GetNumListItems(_vhgG1, G1_LIST, &count);

    // Solution 235: one holding register at 4800 bit/s.
    Log("--------------- (1) Communication Solution 235 : \n");
    Log("\tsuit for old product ( Felsk-M, Felsk-R ) \n");
    Log("\talso suit for new product ( Brenta, Dorvik, Calvo ) \n\n");
    SetCtrlVal(_vhgG1, G1_BAUD, 4800);
    // The list is walked from its last index, so with the ascending order of _fnDetectCOM the
    // highest port is tried first. Every port is tried at 4800 before any forcing starts.
    for (int index = count - 1; index >= 0; --index) {
        char name[64] = "";
        if (GetValueFromIndex(_vhgG1, G1_LIST, index, name, sizeof name) < 0) continue;
        SetCtrlVal(_vhgG1, G1_PORT, name);
        Log("\t%s\t", name);
        Log("BAUD = 4800 bps\n");
        int r = OpenComConfig(1, name, 4800, 0, 8, 1, 512, 512);
        if (r < 0) {
            // A port that does not open is skipped; the next one is tried.
            Log("open COM fail, err code= %d \n\n", r);
            LogPrintf(_pgLog, "%s%s%s exception 1989\n", MARK_EXCEPTION, MARK_EXCEPTION, MARK_EXCEPTION);
            continue;
        }
        SetComTime(1, kScanTimeout);
        Log("Set COM Time-out : %f\n\n", kScanTimeout);
        if (_fn_Read_0x0000_1() == 0) {
            // Handle 1 stays open after the answer, and COM.txt records code 0 (4800 bit/s).
            if (_fn_Write_COM_txt(name, kBR4800) != 0) {
                CloseCom(1);
                return -1;
            }
            return 1;
        }
        Log("Close %s \n\n", name);
        CloseCom(1);
    }

    // Solution 802: force address 1 and 19200 bit/s at each baud, read at 19200.
    Log("--------------- (2) Communication Solution 802 : \n");
    Log("\tsuit for new product ( Brenta, Dorvik, Calvo ) \n\n ");
    for (int index = count - 1; index >= 0; --index) {
        char name[64] = "";
        if (GetValueFromIndex(_vhgG1, G1_LIST, index, name, sizeof name) < 0) continue;
        Log("\t%s\n", name);
        SetCtrlVal(_vhgG1, G1_PORT, name);
        if (_fnScanBaud(name) == 1) {
            Log("Current COMx store in file \"COM.txt\"\n\n");
            // The code written is 19200's, since the read succeeded after reopening at 19200
            // whatever speed the forcing used.
            if (_fn_Write_COM_txt(name, kBR19200) != 0) {
                CloseCom(1);
                return -1;
            }
            return 1;
        }
    }
    return 0;
}

int _fn_Scan() {
    _fn_G1_Status(1);
    // Returns 1 when a module was found, -1 when COM.txt failed, and 0 otherwise. Only 1 leads to
    // identification; -1 is logged as not found. Status goes to 2 in every case.
    int r = _fn_Sondrel11();
    if (r == 1) {
        Log("mG1.c :: Device Found \n\n");
        Log("mG1.c :: Begin identify HW\n\n");
        Log("Modbus read HW info' from ADDR 0x1f00\n\n");
        _fnIdentifyHW();
    } else {
        Log("mG1.c :: Device Not Found \n\n");
    }
    _fn_G1_Status(2);
    return 0;
}

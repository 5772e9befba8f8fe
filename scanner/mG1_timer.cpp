// Sondrel (mG1), the timer-driven scan page: Auto Scan and the specific-port
// scan advance one port or baud step per tick of T235 and T802, with the
// progress bar and the "Current Use" table.
#include "mG1.h"

#include "Modbus102.h"
#include "datafile.h"
#include "log.h"
#include "mG1_local.h"
#include "mG1_registers.h"
#include "rs232.h"
#include "userint.h"

using namespace g1;

namespace g1 {

namespace {
// Counts every number parsed, in range or not, so a pass reads at most 256 numbers.
int gF1Lines = 0;  // lines of COM__Exist.txt read by the running timer scan
}  // namespace
void OpenF1() {
    // Closing first makes each pass start at the file's beginning. A missing file leaves _gpF1
    // null, and NextF1Port then returns 0 at once.
    CloseF1();
    _gpF1 = DataFileOpen(kComExist, "r");
    gF1Lines = 0;
}
int NextF1Port(int* n) {
    while (_gpF1 && gF1Lines < kMaxPorts) {
        int v = 0;
        // Example: a file holding 300 then 5 counts 300, skips it, and returns 5.
        if (std::fscanf(_gpF1, "%d", &v) != 1) return 0;
        ++gF1Lines;
        if (v >= 1 && v <= kMaxPorts) {
            *n = v;
            return 1;
        }
    }
    return 0;
}

}  // namespace g1

// Worked codes: 0 gives 4800, 1 gives 9600, 2 gives 19200, 3 gives 38400.
long _fn_BR_to_Baud(int baudCode) { return 4800L << baudCode; }

int _fn_HHCC_Progress(int* panel, int* control) {
    *panel = _gvtpScan;
    *control = SCAN_PROGRESS;
    return 0;
}
int _fn_Set_Progress_Max(int n) {
    int p, c;
    _fn_HHCC_Progress(&p, &c);
    return SetCtrlAttribute(p, c, ATTR_MAX_VALUE, n);
}
int _fn_Set_Progress_Value(int v) {
    int p, c;
    _fn_HHCC_Progress(&p, &c);
    return SetCtrlVal(p, c, v);
}
int _fn_Get_Progress_Value() {
    int p, c, v = 0;
    _fn_HHCC_Progress(&p, &c);
    GetCtrlVal(p, c, &v);
    return v;
}
int _fn_Inc_Progress() { return _fn_Set_Progress_Value(_fn_Get_Progress_Value() + 1); }

int _fn_Get_COM_Amount() {
    FILE* f = DataFileOpen(kComExist, "r");
    if (!f) return -1;
    int count = 0, v = 0;
    while (count < kMaxPorts && std::fscanf(f, "%d", &v) == 1) ++count;
    std::fclose(f);
    // Each port gets one tick of T235 and up to four of T802, hence 5 steps. Example: 3 ports give
    // a maximum of 15. A missing file returns -1 and leaves the maximum unchanged.
    _fn_Set_Progress_Max(5 * count);
    return 0;
}

int _fn_Stop_Txxx() {
    // Closing the stream and disabling both timers here lets every start and stop path share one
    // cleanup. No two passes ever read _gpF1 at once.
    CloseF1();
    SetCtrlAttribute(_gvtpScan, SCAN_TABLE, ATTR_DIMMED, 1);
    SetCtrlAttribute(_gvtpScan, SCAN_T235, ATTR_ENABLED, 0);
    SetCtrlAttribute(_gvtpScan, SCAN_T802, ATTR_ENABLED, 0);
    return 0;
}

int _fn_Open_Com_Dev(int port, int baudCode, int parity, int dataBits, int stopBits, int show) {
    // Each setting within its range, else a popup naming it; the first one
    // out of range stops the opening.
    const struct {
        int value, lo, hi;
        const char* title;
        const char* text;
    } checks[] = {
        {.value = port, .lo = 1, .hi = kMaxPorts,
         .title = "fn_Open_Com()", .text = "COM port number out of range"},
        {.value = baudCode, .lo = 0, .hi = 10,
         .title = "fn_Open_Com :: Baud Rate Sequence", .text = "BR out of range"},
        {.value = parity, .lo = 0, .hi = 4,
         .title = "fn_Open_Com :: Parity Bit", .text = "vPB out of range"},
        {.value = dataBits, .lo = 5, .hi = 8,
         .title = "fn_Open_Com :: Data Bit", .text = "vDB out of range"},
        {.value = stopBits, .lo = 1, .hi = 2,
         .title = "fn_Open_Com :: Stop Bit", .text = "vSB out of range"},
    };
    // Checks run in order: port, baud code, parity, data bits, stop bits. Example: parity 5 shows
    // "vPB out of range" and returns -1 without opening.
    for (const auto& c : checks) {
        if (c.value < c.lo || c.value > c.hi) {
            MessagePopup(c.title, c.text);
            return -1;
        }
    }
    char name[16];
    std::snprintf(name, sizeof name, "COM%d", port);
    long baud = _fn_BR_to_Baud(baudCode);
    Log("Open COM ( P%d, %-6s, %6ld, %d, %d, %d ) \t", 1, name, baud, parity, dataBits, stopBits);
    if (show == 1) {
        // The table shows texts: the parity by the name of its setting.
        static const char* const kParity[5] = {"None", "Odd", "Even", "Mark", "Space"};
        char cell[3][16];
        std::snprintf(cell[0], sizeof cell[0], "%ld", baud);
        std::snprintf(cell[1], sizeof cell[1], "%d", dataBits);
        std::snprintf(cell[2], sizeof cell[2], "%d", stopBits);
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 1), name);
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 2), cell[0]);
        // The check above limits parity to 0..4, so the index is in range.
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 3), kParity[parity]);
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 4), cell[1]);
        SetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, 5), cell[2]);
    }
    // Every port opens on handle 1, whatever its number, with queue sizes 0. A SetComTime failure
    // below only shows a popup; the function still returns 0.
    int r = OpenComConfig(1, name, baud, parity, dataBits, stopBits, 0, 0);
    if (r < 0) return r;
    if (SetComTime(1, kPageTimeout) < 0) {
        char title[32];
        std::snprintf(title, sizeof title, "%d", LOC_SETCOMTIME);
        MessagePopup(title, "SetComTime err");
    }
    Log("Set Com Time (s) : %f\n", kPageTimeout);
    return 0;
}

int _fn_err_Open_COM(int location, int error) {
    char text[128];
    std::snprintf(text, sizeof text, "Open COM NG :: err code : %d", error);
    ReportG1Failure(location, text);
    return 0;
}

int _fn_Force_Write_ID_BR() {
    Log("\tForce write ID and BR\n");
    // Neither result is checked; both broadcasts are always sent.
    _fn_Modbus_W_103(_pgLog, 3, 1, kBroadcast, 5, REG_ID, kForcedID);
    _fn_Modbus_W_103(_pgLog, 3, 1, kBroadcast, 6, REG_BR, kForcedBR);
    return 0;
}

namespace {
// Starts the T235 pass over the ports of COM__Exist.txt.
void StartTimerScan(const char* logLine) {
    _fn_Set_Progress_Value(0);
    _fn_G1_Status_1116(1);
    OpenF1();
    SetCtrlAttribute(_gvtpScan, SCAN_TABLE, ATTR_DIMMED, 0);
    // -1 makes the first T802 tick take a new port rather than continue a baud sequence.
    _gvBRi = -1;
    LogMarks(MARK_TIMER_ON, 1);
    Log("%s", logLine);
    SetCtrlAttribute(_gvtpScan, SCAN_T235, ATTR_ENABLED, 1);
}

// A module answered on port n at the given code: COM.txt, identification.
int Found(int n, int baudCode, const char* timerOffLine) {
    // The timers stop before COM.txt and identification, so no tick runs meanwhile. On success
    // handle 1 stays open for _fnIdentifyHW, and callers ignore the return.
    _fn_Stop_Txxx();
    LogMarks(MARK_TIMER_OFF, 1);
    Log("%s", timerOffLine);
    char name[16];
    std::snprintf(name, sizeof name, "COM%d", n);
    if (_fn_Write_COM_txt(name, baudCode) != 0) {
        CloseCom(1);
        return -1;
    }
    _fnIdentifyHW();
    return 0;
}

void ShowFound(unsigned short mcode) {
    Log("Mcode(HW+FW) : 0x%04x \n", mcode);
    SetCtrlVal(_gvtpScan, SCAN_STATUS, "Device was found");
}
}  // namespace

int _evBT12(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    _fn_Stop_Txxx();
    LogPrintf(_pgLog, "%s Usr click button Scan Device \n\n", MARK_ACTION);
    // The listing rewrites COM__Exist.txt and the progress maximum before T235 walks it.
    _mf_1_ComList__Search_WIN32API_Prolific();
    StartTimerScan(" T235 on by button Scan \n\n");
    return 0;
}

int _evLST(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_LEFT_DOUBLE_CLICK) return 0;
    int n = 0;
    // On an empty list nothing is stopped, so any running scan continues.
    if (GetCtrlVal(panel, control, &n) < 0) return 0;  // empty list
    _fn_Stop_Txxx();
    // Only the chosen port is written, so the pass covers that one port and the progress maximum
    // becomes 5.
    if (FILE* f = DataFileOpen(kComExist, "w")) {
        std::fprintf(f, "%d\n", n);
        std::fclose(f);
    }
    _fn_Get_COM_Amount();
    StartTimerScan(" T235 on by button Scan Specific Port \n\n");
    return 0;
}

int _ScanSpecific(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    _fn_Stop_Txxx();
    _fn_Get_COM_Amount();
    // Scans whatever COM__Exist.txt already holds, without listing again.
    StartTimerScan(" T235 on by button Scan Specific Port \n\n");
    return 0;
}

int _evBT13(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    _fn_Stop_Txxx();
    _fn_G1_Status_1116(0);
    return 0;
}

int _evProgress(int, int, int, void*, int, int) { return 0; }

int _evMBT(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    // Fixed port 3 at 19200 bit/s with the table shown. The Mcode read result is ignored.
    if (_fn_Open_Com_Dev(3, kBR19200, 0, 8, 1, 1) < 0) {
        MessagePopup("", "open com NG");
        return -1;
    }
    short w[1] = {0};
    _fn_Modbus_R_103(_pgLog, 3, 1, kSlave, 4, IR_MCODE, 1, w);
    CloseCom(1);  // the next listing must find the port
    return 0;
}

int _evT235(int, int, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    int n = 0;
    // At the end of the list, T235 hands over to T802: the stream reopens at the start, and the
    // baud index is reset so T802 begins with a port.
    if (!NextF1Port(&n)) {
        _fn_Stop_Txxx();
        LogMarks(MARK_TIMER_OFF, 1);
        Log(" T235 off (self) \n\n");
        LogMarks(MARK_TIMER_ON, 1);
        Log(" T802 on after T235 \n\n");
        OpenF1();
        _gvBRi = -1;
        SetCtrlAttribute(_gvtpScan, SCAN_TABLE, ATTR_DIMMED, 0);
        SetCtrlAttribute(_gvtpScan, SCAN_T802, ATTR_ENABLED, 1);
        return -1;
    }
    int r = _fn_Open_Com_Dev(n, kBR4800, 0, 8, 1, 1);
    // One port that fails to open stops the whole scan, with status 4.
    if (r < 0) {
        _fn_err_Open_COM(LOC_T235_OPEN, r);
        _fn_G1_Status_1116(4);
        _fn_Stop_Txxx();
        return -1;
    }
    _fn_Inc_Progress();
    short w[1] = {0};
    if (_fn_Modbus_R_103(_pgLog, 3, 1, kSlave, 4, IR_MCODE, 1, w) != 0) {
        // No answer: the port is closed and the next tick takes the next port.
        CloseCom(1);
        return -1;
    }
    ShowFound(static_cast<unsigned short>(w[0]));
    Found(n, kBR4800, " T235 off (self) \n\n");
    return 0;
}

int _evT802(int, int, int event, void*, int, int) {
    if (event != EVENT_TIMER_TICK) return 0;
    // _gvBRi -1 means take the next port; 0..3 are the baud codes still to try on _gvCOMx. At the
    // end of the list, status becomes 2 and the scan stops.
    if (_gvBRi == -1) {
        _gvBRi = 0;
        if (!NextF1Port(&_gvCOMx)) {
            _fn_G1_Status_1116(2);
            _fn_Stop_Txxx();
            return 0;
        }
    }
    int r = _fn_Open_Com_Dev(_gvCOMx, _gvBRi, 0, 8, 1, 1);
    if (r < 0) {
        _fn_err_Open_COM(LOC_T802_OPEN, r);
        _fn_G1_Status_1116(4);
        _fn_Stop_Txxx();
        return -1;
    }
    _fn_Inc_Progress();
    _fn_Force_Write_ID_BR();
    CloseCom(1);
    // Passing 0 keeps the table showing the forcing speed rather than 19200.
    r = _fn_Open_Com_Dev(_gvCOMx, kBR19200, 0, 8, 1, 0);
    if (r < 0) {
        // One message, and the scan stops: the next tick would fail the same way.
        _fn_err_Open_COM(LOC_T802_REOPEN, r);
        _fn_G1_Status_1116(4);
        _fn_Stop_Txxx();
        return -1;
    }
    Log("\tTry read Mcode(HW+FW)\n");
    short w[1] = {0};
    if (_fn_Modbus_R_103(_pgLog, 3, 1, kSlave, 4, IR_MCODE, 1, w) != 0) {
        // Example: port 5 takes four ticks with codes 0, 1, 2 and 3. After code 3 fails, -1 sends
        // the next tick to the next port.
        if (++_gvBRi == 4) _gvBRi = -1;
        CloseCom(1);
        return -1;
    }
    ShowFound(static_cast<unsigned short>(w[0]));
    Found(_gvCOMx, kBR19200, " T802 off (self) \n\n");
    return 0;
}

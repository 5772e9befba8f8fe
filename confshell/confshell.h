// The pieces every configuration program (Brenta, Calvo, Dorvik, Felsk_R,
// Felsk_M) carries around its own work, written once:
//  - the program-wide globals they share by name (_vgP1, _vgID, _vgFW ...);
//  - the start-up frame: the port COM.txt names opened once, return to the scanner,
//    the main-panel callback with the close event, Esc and the log hot keys,
//    the notice timer, the focus order of the two main tab pages;
//  - the retry pattern (two series of three tries) and the identity, saved
//    address and baud steps built on it;
//  - the block dump to dump_EEPROM.txt with the register-name list, the red
//    and white range marking of plain fields, and Para_W_tmp.txt.
//
// Each program fills one ConfProgram with its literals and installs it at
// start (ConfInstall); one program runs per process. Routines whose names are
// the same in every program keep that name here (_fn_Open_COM, _fn_To_G1,
// _fn_OOR_other ...); the program's own names are thin entries in its code.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "progshell.h"

// ---- program-wide state shared by name ------------------------------------
extern int _vgP1, _vgP2, _vgPLOG;   // tab pages 0, 1, 2 of the main tab control
extern FILE* _pFg_CAo;              // CALIBRATION_o.txt
extern FILE* _pFg_CAi;              // CALIBRATION_i.txt
extern unsigned char _vgLGG;        // language 1..3
extern int _gvUser;                 // access level 0..3
extern int _vgExit;                 // double-Esc countdown (2 idle)
extern unsigned char _vgFW;         // firmware byte
extern unsigned char _vgID;         // slave address of every request
extern unsigned char _vgBR;         // baud index 0..3 the port runs at now
extern int _gvCH;                   // selector of the per-field helpers

// A control on one of the program's pages (the page handle is read when used).
struct CtrlRef {
    int* panel;   // &_vgP1, &_vgP2 ...; nullptr: no such control
    int control;
};

// ---- literals of one program ----------------------------------------------
struct ConfProgram {
    // The program shell: help files, _vgLGG, _vgExit (exitInt), the main
    // panel, its Esc timer and colours, the exit routine (_fn_Exit_G20 ...),
    // the text loader. The configuration programs take their main panel, Esc
    // timer and exit routine from here.
    ProgShell shell;
    int* menuBar;                   // the program's _vhgMenu20 ...
    int statusControl;              // status text on page 0 (74)
    int noticeControl;              // notice hidden by _evT88 (112), 0: none
    int noticeTimer;                // the main panel's timer that hides it (4), 0: none
    int quitCode;                   // QuitUserInterface code of the exit (20)
    const char* comMissingPopup;    // popup when COM.txt cannot be read
    const char* portFailException;  // "20.1001"
    const char* portFailText;       // "G20 open COM port fail, ..."
    const char* timeoutLogLine;     // "Set COM Time-out vTM5: %f\n\n"
    const char* closeEventLog;      // after the action mark; nullptr: none
    // Focus order (0x400 key) of the configuration and calibration pages.
    std::vector<int> focusP1;
    std::vector<int> focusP2;
    // Further keys of the main panel (Felsk_R's Ctrl+Shift+U); 1 when handled.
    int (*extraKey)(int keyCode);
};
// The shell of a configuration program: the program's own fields (help
// files, main panel, exit routine, text loader, optional hooks) with what all
// of them have alike: _vgLGG, _vgExit kept as an int, Esc timer 3, magenta
// after the first Esc and the panel colour restored by the timer.
constexpr ProgShell ConfShell(ProgShell own) {
    own.language = &_vgLGG;
    own.exitByte = nullptr;
    own.exitInt = &_vgExit;
    own.escTimer = 3;
    own.armedColour = 0xFF00FF;
    own.idleColour = 0xECE9D8;
    return own;
}
// Installs the program's literals and its shell (ShellInstall).
void ConfInstall(const ConfProgram* program);
const ConfProgram* ConfInstalled();

// How the process ends (_fn_Exit_Gxx, _fn_To_G1). The default is exit(code);
// tests install a hook that unwinds instead. The hook must not return. A stop
// signal noted before (endsignal.h) ends the process by the signal instead.
using ConfEndHook = void (*)(int code);
void ConfSetEndHook(ConfEndHook hook);
[[noreturn]] void ConfEndProcess(int code);

// ---- COM.txt ----------------------------------------------------------------
constexpr std::size_t kComNameMax = 7;  // "COM256" and the like
// Reads the port name (one word of at most 7 characters) and the baud index.
// Returns 0, or -1 when the file is missing or no regular file, the name is
// empty or longer, or the index is not 0..3.
int ConfReadComFile(std::string* name, int* index);
// The port _fn_Open_COM opened at start: the name COM.txt gave and the device
// it stood for then.
struct ConfPort {
    std::string name;
    std::string device;
};
// false before _fn_Open_COM opened a port.
bool ConfOpenedPort(ConfPort* port);
// Closes port 1 and opens the device opened at start again at the rate (8N1,
// 512-byte queues): a reopen after an address or speed change never follows
// COM.txt or the port map to another port that a second scan may have named
// meanwhile. The OpenComConfig result; kComErrUnknownName before _fn_Open_COM.
int ConfReopenCom(long rate);
// 2400 doubled (index + 1) times: 0 -> 4800 ... 3 -> 38400.
long ConfBaudOfIndex(int index);

// ---- the shell ---------------------------------------------------------------
// The exit (_fn_Exit_G20 ...): QuitUserInterface with the program's code,
// port 1 closed, the calibration streams and the log closed, the menu bar and
// the main panel discarded, the process ended with 0. A stop signal noted
// before ends the program by the signal instead (endsignal.h), its line the
// last of the log.
[[noreturn]] void ConfExit();
// Opens port 1 as COM.txt says; on failure returns to the scanner.
void _fn_Open_COM();
// Closes the port and the log, discards the panel, starts Sondrel, ends. A
// stop signal noted before ends the program by the signal and starts nothing.
[[noreturn]] void _fn_To_G1();
// Main-panel callback body: close event, Esc, log hot keys.
int ConfMainPanelEvent(int panel, int event, int keyCode);
// Notice timer: hides the notice on the first tick and stops itself.
int _evT88(int panel, int control, int event, void* callbackData, int eventData1,
           int eventData2);
// Shows the notice on page 0 again and starts the notice timer afresh, so
// that its next tick hides it again. Nothing when the program has no notice.
void ConfNoticeShow();
// Hides the notice and stops the notice timer.
void ConfNoticeHide();
// Empty menu item shared by the configuration programs.
void _evM41(int menuBar, int menuItem, void* callbackData, int panel);
// The log switch of the log page.
int _evLogTG(int panel, int control, int event, void* callbackData, int eventData1,
             int eventData2);
// Focus order of the two main pages on the 0x400 key. Returns 0.
int _fn_Tab_Next_Ctrl(int event, int keyCode, int panel, int control);
// Tab order through tab_order.txt (Calvo and Dorvik at start): each list is
// written with "%d " per id, read back with "%d", and the controls get tab
// positions 0, 1, 2 ... in list order; the file is deleted at the end.
// Returns the result of the deletion.
int ConfSetTabPosition(int panel1, const std::vector<int>& order1, int panel2,
                       const std::vector<int>& order2);
// language.txt as the configuration programs read it at start: 1..3, or 0
// when the file cannot be opened (anything but 1, 2, 3 counts as 1).
int ConfReadLanguage();
// Status text of the installed program's status control on page 0. The
// result of an operation ("Read Success", "Read Fail", "Write Success",
// "Write Fail") hides the notice: it never stands beside a result.
void ConfStatus(int state);
// Status state 1 ("Reading"), shown for 0.1 s before a read blocks the loop.
void ConfShowReading();

// ---- retry pattern -------------------------------------------------------------
struct RetryTexts {
    const char* seriesLog;    // log line after each failed series (nullptr: none)
    const char* seriesTitle;  // popup after each failed series (nullptr: none)
    const char* seriesText;
    const char* finalLog;     // log lines after the last failed series (nullptr: none)
    const char* finalTitle;   // final popup (nullptr: none)
    const char* finalText;
    // The series popup after the first failed series only (Felsk_M's
    // identity read); otherwise after each.
    bool seriesPopupOnce = false;
};
// Two series of up to three tries of one exchange. Each failed try logs
// "\tm=%d\n". Returns 0 at the first success, else the last (negative) code.
int ConfRetry2x3(const std::function<int()>& exchange, const RetryTexts& texts);
// One series of up to `tries` tries, no messages. Returns 0 or the last code.
int ConfTries(int tries, const std::function<int()>& exchange);
// The identity words (input registers 0x1F00..0x1F03, function 4) at _vgID in
// ConfRetry2x3 series. 0 with the words, or -1 (words untouched).
int ConfReadIdentity(const RetryTexts& texts, short words[4]);

// ---- identity ---------------------------------------------------------------------
// The first four numbers of HW.txt. Returns 0, or -1 when the file is missing
// or holds fewer than four numbers.
int ConfReadHwFile(int words[4]);
// The device check before each Read From Device: the identity words read
// (`readHw`, the program's _fn_Read_HW ...) against HW.txt. The module is
// known by its Mcode alone (model and firmware byte, compared as 16-bit
// words): a module of the same model and firmware with another serial number
// is read on, and its serial number is shown. 0 with _vgFW, the firmware and
// the serial text taken from the words read; -1 the module does not answer
// (status "Read Fail", popup, the Read button undimmed); -2 HW.txt unreadable
// or another Mcode (popup, log lines).
struct DeviceCheckTexts {
    const char* startLog;     // "\tModbus read HW info\n"
    const char* readFailLog;  // "ev20Read() :: Modbus read HW info fail\n\n"
    CtrlRef readButton, firmware, serial;
    // Another module found: the Read button is undimmed too (Dorvik).
    bool changedUndimsRead = false;
    // The popup when the module does not answer.
    const char* readFailText = "Modbus read hardware information fail";
};
int ConfDeviceCheck(const DeviceCheckTexts& t, int (*readHw)(short words[4]));
std::string ConfFirmwareText(unsigned char firmware);   // "V08", "V38", "V123"
std::string ConfSerialText(int high, int low);          // signed 32-bit decimal

// ---- saved address and baud (newer families) -----------------------------------------
struct RecoveryTexts {
    unsigned short savedPairRegister;  // ID_b register (24 Brenta, 30 Calvo/Dorvik)
    const char* readLog;               // "\tModbus Read ID_b, BR_b\n"
    const char* readSeriesLog;         // "mG20.c :: read ID_b, BAUD_b : fail.\n"
    const char* writeIdLog;            // "\tModbus Write ID_b to ID\n"
    const char* writeIdSeriesLog;      // "mG20.c :: Write ID_b to ID : fail.\n"
    const char* writeBaudLog;          // "\tModbus Write BR_b to BR\n"
    const char* probeLog;              // "\tModbus try read 1 word\n"
    const char* probeSeriesLog;        // "mG20.c :: Try to read : fail\n\n"
    const char* probeSeriesTitle;      // "fn_Read_0x0000_20 ()"
};
// Reads ID_b and BAUD_b at slave 1 (function 3, 2 words) in two series of
// three tries. Returns 0 (words filled) or -1. Does not touch _vgID.
int ConfReadSavedPair(const RecoveryTexts& t, short words[2]);
// Writes ID_b into register 19 at slave 1 with function 5. 0 or -1.
int ConfWriteSavedId(const RecoveryTexts& t, int idB);
// Writes BAUD_b into register 20 at slave idB with function 6, up to 4 tries
// with the raw reply. 0 clean echo at 19200, 1 something came back, 2 nothing.
int ConfWriteSavedBaud(const RecoveryTexts& t, int idB, int baudB);
// One-word read of register 0 at the slave in two series of three tries. 0 or -1.
int ConfProbeRead(const RecoveryTexts& t, int slave);

// ---- block dump ---------------------------------------------------------------------
struct DumpLiterals {
    const char* source;    // "mG20.c"
    int lastAddress;       // 0x19; -1: no address line (Felsk_R)
    int count;             // 26
    const char* nameFile;  // "parameter_Brenta.dat"
    // The older family: a name list shorter than the block repeats its last
    // name on the remaining lines (otherwise they stay without a name).
    bool repeatLastName = false;
};
// Register names, one word each, at most 19 characters kept; missing names
// are empty. Returns false when the file cannot be opened.
bool ConfReadRegisterNames(const char* file, int count, std::vector<std::string>* names);
// Appends one dump to dump_EEPROM.txt; a dump file that cannot be opened
// (a link, a FIFO ...) is skipped with the log line of DataFileOpenOrLog.
void ConfLogDump(const DumpLiterals& d, const short* words);

// ---- range marking -------------------------------------------------------------------
// Compares as signed 16-bit numbers; background white and 0 inside, red and -1 outside.
int _fn_OOR_other(int panel, int control, int value, int min, int max);

// ---- Para_W_tmp.txt --------------------------------------------------------------------
constexpr const char* kParaFile = "Para_W_tmp.txt";
// Creates Para_W_tmp.txt anew for one write; nullptr when it cannot be
// written (a file of another account, a read-only file, anything but a
// regular file). Then the write stops: an older file is never sent.
FILE* ConfParaCreate();
// Closes the file written; 0, or -1 when not every line reached it.
int ConfParaClose(FILE* f);
// Opens Para_W_tmp.txt for the register writes; nullptr when it cannot be read.
FILE* ConfParaOpen();
// The write stops before anything is sent: a log line, status "Write Fail"
// and a popup with the title that names the file.
void ConfParaFailed(const char* popupTitle);
void ConfParaLine(FILE* f, int reg, int value);  // "%04x\t%d\n"
// Reads one line: 1 with reg and value, 0 at the end, -1 for a malformed line.
int ConfParaReadLine(FILE* f, int* reg, int* value);

// ---- the port after a write of the baud register -------------------------------------------
struct FollowBaudTexts {
    const char* reopenLog;   // "Open COM\t -- re-open after write BAUD\n"
    const char* successLog;  // "ev20Write () :: re-Open COM success\n\n"
    const char* timeoutLog;  // "Set COM Time-out vTM3: %f\n"
    const char* popupTitle;  // "ev20Write()"
    CtrlRef baudRing;        // the baud index the module was told
    // The program's own reopen of port 1 at _vgBR, with its own log lines and
    // popup (Calvo's _fn_Re_open_COM): 0, or negative. nullptr: the reopen
    // here, with the three log lines above.
    int (*reopen)() = nullptr;
};
// After the register writes: port 1 closed and the port opened at start
// opened again (never another port that COM.txt may name by now) at the
// speed of the baud ring; _vgBR follows. A program with its own reopen
// (`reopen`) gets _vgBR set to the ring's index and that routine called;
// when it fails, _vgBR goes back and the result is -5 (the routine has shown
// its popup; the program returns to the scanner). When the baud
// write asked for another speed than the port ran at (`changed`), the module
// must answer a read at the new speed. When it does not, the port goes back
// to the old speed (_vgBR at entry) and is read there: a module that answers
// there did not take the new speed, so _vgBR and the baud ring go back to the
// old index, the status shows "Write Fail" and a popup says the speed was not
// changed; the program stays usable at the old speed.
// Returns 0; -4 no port was opened at start (the log line and popup still
// name COM.txt), -5 the port cannot be opened again (both leave the port
// closed); -6 the module answers at neither speed (the port
// runs at the new speed); CONF_BAUD_KEPT (-7) the module kept the old speed.
int ConfFollowBaud(const FollowBaudTexts& t, bool changed);
constexpr int CONF_BAUD_KEPT = -7;

// ---- small control helpers -------------------------------------------------------------
int ConfGetInt(int panel, int control);
double ConfGetDouble(int panel, int control);
std::string ConfGetText(int panel, int control);
// Label of the selected item of a ring or list ("" when none).
std::string ConfGetSelectedLabel(int panel, int control);

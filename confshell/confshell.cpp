/*
 * Runs the shell that the configuration programs share. ConfInstall stores the program's
 * ConfProgram table, and most handlers read it through g_program. At start _fn_Open_COM reads
 * COM.txt, opens port 1 and records that device, so later speed changes through ConfReopenCom and
 * ConfFollowBaud reopen the same device. Modbus exchanges are wrapped in ConfTries or
 * ConfRetry2x3. Around them sit the status and notice display, the tab order, the identity check
 * against HW.txt, the saved address and baud recovery, register dumps and the parameter file's
 * line format. Both _fn_To_G1 and ConfExit finish in ConfEndProcess, which runs the end hook,
 * flushes and exits.
 */
#include "confshell.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "Modbus.h"
#include "common_adapter.h"
#include "ctrlset.h"
#include "datafile.h"
#include "endsignal.h"
#include "log.h"
#include "module_registers.h"
#include "progshell.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

// These are the panel handles of the two pages and the log page. _vgP1 hosts the status and notice
// controls, and _vgP1 and _vgP2 carry the Enter focus lists.
int _vgP1 = 0, _vgP2 = 0, _vgPLOG = 0;
FILE* _pFg_CAo = nullptr;
FILE* _pFg_CAi = nullptr;
unsigned char _vgLGG = 1;
int _gvUser = 0;
int _vgExit = 2;
// Set by ConfDeviceCheck from the identity's Mcode, and shown through ConfFirmwareText.
unsigned char _vgFW = 0;
unsigned char _vgID = 1;
// The baud index of the port as it is opened now. ConfBaudOfIndex turns it into bps, and
// ConfFollowBaud moves it forward and back.
unsigned char _vgBR = 2;
int _gvCH = 1;

namespace {
// Set by ConfInstall. Most handlers return early or skip their program-specific steps while it is
// null.
const ConfProgram* g_program = nullptr;
ConfEndHook g_endHook = nullptr;

// The port opened at start (_fn_Open_COM).
ConfPort g_opened;
// Becomes true only when _fn_Open_COM has opened a port. Until then ConfOpenedPort and
// ConfReopenCom report that there is no port.
bool g_haveOpened = false;
}  // namespace

void ConfInstall(const ConfProgram* program) {
    g_program = program;
    // The shell part of the table is installed as well; a null program clears it.
    ShellInstall(program ? &program->shell : nullptr);
}
const ConfProgram* ConfInstalled() { return g_program; }

void ConfSetEndHook(ConfEndHook hook) { g_endHook = hook; }
void ConfEndProcess(int code) {
    // The last check: a stop signal that came during the exit ends the
    // process by the signal, and so does one that comes from here on.
    EndSignalsLastCheck();
    // The hook runs before the flush, so anything it writes through stdio reaches its file before
    // exit.
    if (g_endHook) g_endHook(code);
    std::fflush(nullptr);
    std::exit(code);
}

// ---- COM.txt ---------------------------------------------------------------------
int ConfReadComFile(std::string* name, int* index) {
    FILE* f = DataFileOpen("COM.txt", "r");
    if (!f) return -1;
    char word[kComNameMax + 1];
    const std::size_t length = DataFileReadWord(f, word, sizeof word);
    int idx = -1;
    // A longer word is no port name of the suite; cut, it could name another port.
    const bool haveName = length > 0 && length <= kComNameMax;
    // The index follows the name in the file. Without a usable name the index is not read at all.
    int n = haveName ? std::fscanf(f, "%d", &idx) : 0;
    std::fclose(f);
    // Only indexes 0..3 are accepted, which ConfBaudOfIndex maps to 4800..38400 bps.
    if (!haveName || n != 1 || idx < 0 || idx > 3) return -1;
    *name = word;
    *index = idx;
    return 0;
}

bool ConfOpenedPort(ConfPort* port) {
    if (!g_haveOpened) return false;
    if (port) *port = g_opened;
    return true;
}

int ConfReopenCom(long rate) {
    CloseCom(1);
    // The port is closed even when none was ever opened. In that case it stays closed and
    // kComErrUnknownName is returned.
    if (!g_haveOpened) return kComErrUnknownName;
    // Uses the same settings as the first open: parity 0, 8 data bits, 1 stop bit and 512-byte
    // queues.
    return OpenComConfig(1, g_opened.device.c_str(), rate, 0, 8, 1, 512, 512);
}

long ConfBaudOfIndex(int index) {
    long rate = 2400;
    // The rate doubles once per index step: 0 gives 4800, 1 gives 9600, 2 gives 19200 and 3 gives
    // 38400. A negative index gives 2400.
    for (int i = 0; i <= index; i++) rate *= 2;
    return rate;
}

// ---- the shell ---------------------------------------------------------------------
void _fn_Open_COM() {
    const ConfProgram* p = g_program;
    std::string name;
    int index = 0;
    // _fn_To_G1 ends the process through ConfEndProcess. So the code below runs only when COM.txt
    // was readable and, further on, only when the port opened.
    if (ConfReadComFile(&name, &index) < 0) {
        LogPrintf(_pgLog, "Open file \"COM.txt\" fail\n\n");
        MessagePopup("", p->comMissingPopup);
        _fn_To_G1();
    }
    long rate = ConfBaudOfIndex(index);
    LogPrintf(_pgLog, "Open %s\t  %ld bps\n\n", name.c_str(), rate);
    int r = OpenComConfig(1, name.c_str(), rate, 0, 8, 1, 512, 512);
    if (r < 0) {
        LogPrintf(_pgLog, "open COM fail, err code= %d \n\n", r);
        LogPrintf(_pgLog, MARK_EXCEPTION MARK_EXCEPTION MARK_EXCEPTION "\tException %s\n",
                  p->portFailException);
        MessagePopup(p->portFailException, p->portFailText);
        _fn_To_G1();
    }
    // Later reopens take this very device, whatever COM.txt names by then.
    g_opened = ConfPort{name, ComDevicePath(1)};
    // If the library gives no device path, the port name itself is kept for reopening.
    if (g_opened.device.empty()) g_opened.device = name;
    g_haveOpened = true;
    // The index read from COM.txt becomes the current baud index.
    _vgBR = static_cast<unsigned char>(index);
    // Sets a 0.2 s reply timeout for every later exchange; the program's log line records the same
    // value.
    SetComTime(1, 0.2);
    LogPrintf(_pgLog, p->timeoutLogLine, 0.2);
}

void _fn_To_G1() {
    // A stop signal that came before ends the program here, with its line in
    // the log, and the scanner is not started.
    EndIfSignalled();
    const ConfProgram* p = g_program;
    CloseCom(1);
    LogClose();
    // The > 0 tests skip ids that were never loaded. Setting the ids to 0 afterwards keeps a
    // second pass from discarding them again.
    if (p && p->menuBar && *p->menuBar > 0) DiscardMenuBar(*p->menuBar);
    if (p && p->shell.mainPanel && *p->shell.mainPanel > 0) DiscardPanel(*p->shell.mainPanel);
    if (p && p->menuBar) *p->menuBar = 0;
    if (p && p->shell.mainPanel) *p->shell.mainPanel = 0;
    // A failed launch is only reported; the process still ends with code 0.
    if (LaunchExecutable("Sondrel.exe") != 0) MessagePopup("", "Launch Sondrel.exe fail");
    ConfEndProcess(0);
}

void ConfExit() {
    // A stop signal that came before: the program ends by it, log line first.
    EndIfSignalled();
    const ConfProgram* p = g_program;
    // The UI loop is told to quit with the program's quit code before the port and the files are
    // closed. The process itself then exits with 0.
    QuitUserInterface(p ? p->quitCode : 0);
    CloseCom(1);
    if (_pFg_CAo) std::fclose(_pFg_CAo);
    if (_pFg_CAi) std::fclose(_pFg_CAi);
    _pFg_CAo = _pFg_CAi = nullptr;
    LogClose();
    if (p && p->menuBar && *p->menuBar > 0) DiscardMenuBar(*p->menuBar);
    if (p && p->shell.mainPanel && *p->shell.mainPanel > 0) DiscardPanel(*p->shell.mainPanel);
    if (p && p->menuBar) *p->menuBar = 0;
    if (p && p->shell.mainPanel) *p->shell.mainPanel = 0;
    ConfEndProcess(0);
}

int ConfMainPanelEvent(int /*panel*/, int event, int keyCode) {
    const ConfProgram* p = g_program;
    if (!p) return 0;
    if (event == EVENT_CLOSE) {
        if (p->closeEventLog) LogPrintf(_pgLog, MARK_ACTION "%s", p->closeEventLog);
        if (p->shell.exitProgram) p->shell.exitProgram();
        return 0;
    }
    // Only key presses go further. ESC goes to the shell, then the log's hot keys are tried, and
    // any other key reaches the program's extraKey.
    if (event != EVENT_KEYPRESS) return 0;
    if (keyCode == KEY_ESC) {
        ShellEscEsc();
        return 0;
    }
    if (LogHotKey(keyCode)) return 0;
    if (p->extraKey) p->extraKey(keyCode);
    return 0;
}

int _evT88(int panel, int control, int event, void*, int, int) {
    const ConfProgram* p = g_program;
    // Each tick hides the notice and disables this timer control, so the timer fires once for each
    // ConfNoticeShow.
    if (event != EVENT_TIMER_TICK || !p) return 0;
    ConfNoticeHide();
    SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    return 0;
}

namespace {
int noticeTimerPanel(const ConfProgram* p) {
    // Returns 0 when the program has no notice timer or no main panel pointer, and both callers
    // then leave the timer alone.
    return p->noticeTimer && p->shell.mainPanel ? *p->shell.mainPanel : 0;
}
}  // namespace

void ConfNoticeShow() {
    const ConfProgram* p = g_program;
    if (!p || !p->noticeControl) return;
    SetCtrlAttribute(_vgP1, p->noticeControl, ATTR_VISIBLE, 1);
    // The timer stopped itself after its last tick: started again, with a
    // fresh interval, it hides the notice once more.
    if (const int panel = noticeTimerPanel(p); panel > 0) {
        // Disabling and then enabling the timer restarts its interval.
        SetCtrlAttribute(panel, p->noticeTimer, ATTR_ENABLED, 0);
        SetCtrlAttribute(panel, p->noticeTimer, ATTR_ENABLED, 1);
    }
}

void ConfNoticeHide() {
    const ConfProgram* p = g_program;
    if (!p || !p->noticeControl) return;
    SetCtrlAttribute(_vgP1, p->noticeControl, ATTR_VISIBLE, 0);
    if (const int panel = noticeTimerPanel(p); panel > 0)
        SetCtrlAttribute(panel, p->noticeTimer, ATTR_ENABLED, 0);
}

void _evM41(int, int, void*, int) {}

int _evLogTG(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (ConfGetInt(panel, control) == 0) SetCtrlAttribute(_vgPLOG, 5, ATTR_1237, 1);
    return 0;
}

int _fn_Tab_Next_Ctrl(int event, int keyCode, int panel, int control) {
    const ConfProgram* p = g_program;
    if (!p || event != EVENT_KEYPRESS || keyCode != KEY_ENTER) return 0;
    const std::vector<int>* list = nullptr;
    if (panel == _vgP1) list = &p->focusP1;
    else if (panel == _vgP2) list = &p->focusP2;
    if (!list || list->empty()) return 0;
    // Enter moves the focus to the next id in the page's list, wrapping from the last id to the
    // first. A control that is not in the list keeps the focus.
    for (std::size_t i = 0; i < list->size(); i++) {
        if ((*list)[i] == control) {
            SetActiveCtrl(panel, (*list)[(i + 1) % list->size()]);
            break;
        }
    }
    return 0;
}

int ConfSetTabPosition(int panel1, const std::vector<int>& order1, int panel2,
                       const std::vector<int>& order2) {
    const std::pair<int, const std::vector<int>*> pages[2] = {{panel1, &order1}, {panel2, &order2}};
    for (const auto& [panel, order] : pages) {
        // Each page's order makes a round trip through tab_order.txt: written as space-separated
        // ids, read back, and given tab positions counting up from 0.
        FILE* f = DataFileOpenOrLog("tab_order.txt", "w");
        if (!f) continue;
        for (int id : *order) std::fprintf(f, "%d ", id);
        std::fclose(f);
        f = DataFileOpen("tab_order.txt", "r");
        if (!f) continue;
        int id = 0, position = 0;
        // At most 1000 ids are placed per page.
        while (position < 1000 && std::fscanf(f, "%d", &id) == 1)
            SetCtrlAttribute(panel, id, ATTR_CTRL_TAB_POSITION, position++);
        std::fclose(f);
    }
    // The file is deleted after both pages are done, and the result of the deletion is returned.
    return CVI_DeleteFile("tab_order.txt");
}

int ConfReadLanguage() {
    FILE* f = DataFileOpen("language.txt", "r");
    // With no file the result is 0. A file without a number, or with a number outside 1..3, gives
    // 1.
    if (!f) return 0;
    int lang = 1;
    if (std::fscanf(f, "%d", &lang) != 1) lang = 1;
    std::fclose(f);
    if (lang < 1 || lang > 3) lang = 1;
    return lang;
}

void ConfStatus(int state) {
    if (!g_program) return;
    _fn_Status_TEXT(state, _vgP1, g_program->statusControl);
    // "Reading the device, please wait ..." goes as soon as a result shows:
    // "Read Success", "Read Fail", "Write Success", "Write Fail". The states
    // of an operation under way keep it, and so does "Configuration", which
    // the texts show at start before the first read.
    if (state == 2 || state == 3 || state == 5 || state == 6) ConfNoticeHide();
}

void ConfShowReading() {
    // The pause of 0.1 s lets the panel show "Reading" before the exchange
    // blocks the loop; the redraw is part of it.
    ConfStatus(1);
    auto shown = std::chrono::steady_clock::now();
    ProcessSystemEvents();
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - shown).count();
    // For example, a redraw that takes 0.03 s is followed by a 0.07 s delay; a redraw of 0.1 s or
    // longer adds no delay.
    if (spent < 0.1) Delay(0.1 - spent);
}

// ---- retry pattern ----------------------------------------------------------------------
int ConfTries(int tries, const std::function<int()>& exchange) {
    // Stops at the first 0. Otherwise the last exchange's code is returned, or -1 when tries is 0
    // or less.
    int m = -1;
    for (int i = 0; i < tries; i++) {
        m = exchange();
        if (m == 0) return 0;
    }
    return m;
}

// Runs up to two series of three exchanges. Each failed exchange logs its code. After each failed
// series the log line is written and the popup may show; the second series shows it only when
// seriesPopupOnce is false.
int ConfRetry2x3(const std::function<int()>& exchange, const RetryTexts& t) {
    int m = -1;
    for (int series = 0; series < 2; series++) {
        for (int i = 0; i < 3; i++) {
            m = exchange();
            if (m == 0) return 0;
            LogPrintf(_pgLog, "\tm=%d\n", m);
        }
        if (t.seriesLog) LogPrintf(_pgLog, "%s", t.seriesLog);
        if (t.seriesTitle && (series == 0 || !t.seriesPopupOnce)) MessagePopup(t.seriesTitle, t.seriesText);
    }
    if (t.finalLog) LogPrintf(_pgLog, "%s", t.finalLog);
    if (t.finalTitle) MessagePopup(t.finalTitle, t.finalText);
    // A negative last code is passed on, and a positive one becomes -1.
    return m < 0 ? m : -1;
}

int ConfReadIdentity(const RetryTexts& texts, short words[4]) {
    short w[4] = {0, 0, 0, 0};
    int m = ConfRetry2x3(
        [&] { return _fn_Modbus_R(_vgID, 4, modreg::IR_IDENTITY, modreg::IDENTITY_WORDS, _pgLog, w); }, texts);
    if (m != 0) return -1;
    for (int i = 0; i < 4; i++) words[i] = w[i];
    return 0;
}

// ---- identity ---------------------------------------------------------------------------
int ConfReadHwFile(int words[4]) {
    FILE* f = DataFileOpen("HW.txt", "r");
    if (!f) return -1;
    int w[4] = {0, 0, 0, 0};
    int n = std::fscanf(f, "%d %d %d %d", &w[0], &w[1], &w[2], &w[3]);
    std::fclose(f);
    // Fewer than four numbers counts the same as no file, and words stays untouched.
    if (n != 4) return -1;
    for (int i = 0; i < 4; i++) words[i] = w[i];
    return 0;
}

// Returns -1 when the module cannot be read, -2 when HW.txt is unreadable or names another module,
// and 0 when the Mcodes match.
int ConfDeviceCheck(const DeviceCheckTexts& t, int (*readHw)(short words[4])) {
    LogPrintf(_pgLog, "%s", t.startLog);
    short w[4] = {0, 0, 0, 0};
    if (readHw(w) < 0) {
        LogPrintf(_pgLog, "%s", t.readFailLog);
        ConfStatus(3);
        MessagePopup("button Read From Device", t.readFailText);
        if (t.readButton.panel) ConfSetAttr(*t.readButton.panel, t.readButton.control, ATTR_DIMMED, 0);
        return -1;
    }
    int file[4];
    if (ConfReadHwFile(file) < 0) {
        LogPrintf(_pgLog, "Read HW.txt NG\n\n");
        MessagePopup("", "Read HW.txt NG. \nPlease re-scan device.");
        return -2;
    }
    // The module is known by its Mcode: a technician swaps modules of one
    // model and firmware on the bench and reads each, and the serial number
    // shown (and the report written under it) follows the module read.
    const int fileMcode = file[modreg::ID_MCODE];
    const int mcode = w[modreg::ID_MCODE];
    // The Mcodes are compared as 16-bit values, so a file number of 65535 matches the word -1 read
    // from the module.
    if (static_cast<unsigned short>(fileMcode) != static_cast<unsigned short>(mcode)) {
        MessagePopup("", "Device has been changed.\n Please re-scan device.");
        LogPrintf(_pgLog, "Device has been changed. Please re-scan device.\n\n");
        LogPrintf(_pgLog, "Mcode = %d \t aRxW[0] = %d \n\n", fileMcode, mcode);
        if (t.changedUndimsRead && t.readButton.panel)
            ConfSetAttr(*t.readButton.panel, t.readButton.control, ATTR_DIMMED, 0);
        return -2;
    }
    // Firmware and serial number are shown only after the Mcode matches.
    _vgFW = static_cast<unsigned char>(modreg::FirmwareOf(mcode));
    if (t.firmware.panel) ConfSetVal(*t.firmware.panel, t.firmware.control, ConfFirmwareText(_vgFW));
    if (t.serial.panel)
        ConfSetVal(*t.serial.panel, t.serial.control,
                   ConfSerialText(w[modreg::ID_SERIAL_HIGH], w[modreg::ID_SERIAL_LOW]));
    return 0;
}

std::string ConfFirmwareText(unsigned char firmware) {
    // Two digits at least; a firmware of 100 and more keeps all its digits.
    char text[8];
    // For example, 5 gives V05 and 123 gives V123.
    std::snprintf(text, sizeof text, "V%02u", static_cast<unsigned>(firmware));
    return text;
}

std::string ConfSerialText(int high, int low) {
    // The high word fills the top 16 bits. For example, high 1 and low 2 give 65538.
    unsigned int v = ((static_cast<unsigned int>(high) & 0xFFFFu) << 16) |
                     (static_cast<unsigned int>(low) & 0xFFFFu);
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
    return text;
}

// ---- saved address and baud -------------------------------------------------------------
int ConfReadSavedPair(const RecoveryTexts& t, short words[2]) {
    LogPrintf(_pgLog, "%s", t.readLog);
    // Only the log lines come from t. The popup texts of both series are fixed here.
    RetryTexts rt{t.readSeriesLog,
                  "Read ID_b, BAUD_b",
                  "Modbus has fail for 3 times, Program will try 3 more times",
                  nullptr,
                  "",
                  "Modbus has read fail for 6 times. \nProgram will return to scan device."};
    short w[2] = {0, 0};
    // Always slave 1 and function 3, reading two registers from t.savedPairRegister.
    int m = ConfRetry2x3([&] { return _fn_Modbus_R(1, 3, t.savedPairRegister, 2, _pgLog, w); },
                         rt);
    if (m != 0) return -1;
    words[0] = w[0];
    words[1] = w[1];
    return 0;
}

int ConfWriteSavedId(const RecoveryTexts& t, int idB) {
    LogPrintf(_pgLog, "%s", t.writeIdLog);
    RetryTexts rt{t.writeIdSeriesLog,
                  "Write ID_b to ID",
                  "Modbus write fail for 3 times.\nProgram will try 3 more times.",
                  nullptr,
                  "",
                  "Modbus has write fail for 6 times. \nProgram will return to scan device."};
    int m = ConfRetry2x3(
        [&] { return _fn_Modbus_W(1, 5, 19, static_cast<short>(idB), _pgLog); }, rt);
    return m == 0 ? 0 : -1;
}

int ConfWriteSavedBaud(const RecoveryTexts& t, int idB, int baudB) {
    LogPrintf(_pgLog, "%s", t.writeBaudLog);
    // At index 2 (19200 bps by ConfBaudOfIndex) the reply is expected to be readable. At any other
    // index the reply comes back at a speed the port is not set to.
    if (baudB == 2)
        LogPrintf(_pgLog, "\tBaud == 19200, aRx[] must be recognized\n");
    else
        LogPrintf(_pgLog, "\tBaud != 19200, aRx[] must be un-recognized, CRC must err\n");
    // Makes up to four writes with function 6 to register 20. It returns 0 once a write at index 2
    // is confirmed, 1 once any reply with a nonzero first byte arrives at another index, and 2
    // otherwise.
    for (int i = 0; i < 4; i++) {
        unsigned char reply[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        int m = _fn_Modbus_w(static_cast<unsigned char>(idB), 6, 20, static_cast<short>(baudB),
                             _pgLog, reply);
        if (baudB == 2) {
            if (m == 0) return 0;
        } else if (reply[0] != 0) {
            return 1;
        }
    }
    return 2;
}

int ConfProbeRead(const RecoveryTexts& t, int slave) {
    LogPrintf(_pgLog, "%s", t.probeLog);
    RetryTexts rt{t.probeSeriesLog,
                  t.probeSeriesTitle,
                  "Modbus has fail for 3 times, Program will try 3 more times",
                  nullptr,
                  "",
                  "Modbus has write fail for 6 times. \nProgram will return to scan device."};
    int m = ConfRetry2x3(
        [&] { return _fn_Modbus_r(static_cast<unsigned char>(slave), 3, 0, 1, _pgLog); }, rt);
    return m == 0 ? 0 : -1;
}

// ---- block dump -------------------------------------------------------------------------
bool ConfReadRegisterNames(const char* file, int count, std::vector<std::string>* names) {
    // names always gets count entries, left empty where the file has no word, so the dump can
    // index every register.
    names->assign(static_cast<std::size_t>(count > 0 ? count : 0), std::string());
    FILE* f = DataFileOpen(file, "r");
    if (!f) return false;
    char word[20];  // a name keeps at most 19 characters
    // Reading stops at the first empty word or after count names.
    for (int i = 0; i < count && DataFileReadWord(f, word, sizeof word) > 0; i++)
        (*names)[static_cast<std::size_t>(i)] = word;
    std::fclose(f);
    return true;
}

void ConfLogDump(const DumpLiterals& d, const short* words) {
    // The dump file is opened before the names are read, so a missing name file is reported even
    // when the dump cannot be written.
    FILE* f = DataFileOpenOrLog("dump_EEPROM.txt", "a");
    std::vector<std::string> names;
    if (!ConfReadRegisterNames(d.nameFile, d.count, &names)) {
        std::string text = std::string("Open file \"") + d.nameFile + "\" fail";
        MessagePopup("", text.c_str());
    }
    if (!f) return;
    if (d.repeatLastName) {
        std::string last;
        // An empty name takes the last name before it: A, empty, B, empty becomes A, A, B, B.
        // Empty names before the first name stay empty.
        for (std::string& n : names) {
            if (n.empty()) n = last;
            else last = n;
        }
    }
    std::fprintf(f, "===================================================\n");
    std::fprintf(f, "%s\tfnLog_Dump_EEPROM() open this file\n", d.source);
    std::fprintf(f, "===================================================\n\n");
    // A negative lastAddress leaves out the address range line.
    if (d.lastAddress >= 0) std::fprintf(f, "addr 0x0000 ~ 0x%04x \n", d.lastAddress);
    for (int i = 0; i < d.count; i++)
        std::fprintf(f, "0x00%02x \t%6d \t\t%s\n", i, static_cast<int>(words[i]),
                     names[static_cast<std::size_t>(i)].c_str());
    std::fclose(f);
}

// ---- range marking ----------------------------------------------------------------------
int _fn_OOR_other(int panel, int control, int value, int min, int max) {
    // The whole value counts: 65537 lies outside 1..255, it is not 1.
    bool in = value >= min && value <= max;
    // Inside the range the background is white and 0 is returned; outside it is red and -1 is
    // returned, for example for 0 against 1..255.
    ConfSetAttr(panel, control, ATTR_TEXT_BGCOLOR, in ? COLOR_WHITE : COLOR_RED);
    return in ? 0 : -1;
}

// ---- Para_W_tmp.txt ---------------------------------------------------------------------
FILE* ConfParaCreate() { return DataFileOpen(kParaFile, "w"); }

int ConfParaClose(FILE* f) {
    if (!f) return -1;
    // The error flag is checked before fclose. The result is -1 for a null file, a write error or
    // a failed close.
    const bool written = std::ferror(f) == 0;
    return std::fclose(f) == 0 && written ? 0 : -1;
}

FILE* ConfParaOpen() { return DataFileOpen(kParaFile, "r"); }

void ConfParaFailed(const char* popupTitle) {
    LogPrintf(_pgLog, "\t" MARK_FAULT MARK_FAULT MARK_FAULT "\t\"%s\" cannot be written, nothing sent\n\n",
              kParaFile);
    // State 6 shows Write Fail.
    ConfStatus(6);
    std::string text = std::string("\"") + kParaFile +
                       "\" cannot be written.\nNothing was written to the device.";
    MessagePopup(popupTitle, text.c_str());
}

void ConfParaLine(FILE* f, int reg, int value) {
    // The register is written as four hex digits, then a tab, then the decimal value: register 16
    // with value -5 gives 0010, a tab, -5.
    if (f) std::fprintf(f, "%04x\t%d\n", reg & 0xFFFF, value);
}

int ConfParaReadLine(FILE* f, int* reg, int* value) {
    char line[64];
    if (!f || !std::fgets(line, sizeof line, f)) return 0;
    // A line with no newline that is not the last line of the file is refused, rather than read in
    // pieces.
    if (!std::strchr(line, '\n') && !std::feof(f)) return -1;  // overlong line
    unsigned int r = 0;
    int v = 0;
    // Both fields must parse and the register must fit in 16 bits; hex 10000 is refused.
    if (std::sscanf(line, "%x\t%d", &r, &v) != 2 || r > 0xFFFF) return -1;
    *reg = static_cast<int>(r);
    *value = v;
    return 1;
}

// ---- the port after a write of the baud register ---------------------------------------
namespace {
int openPort(long rate) {
    int r = ConfReopenCom(rate);
    // The 0.2 s timeout is set only on a port that opened.
    if (r >= 0) SetComTime(1, 0.2);
    return r;
}
int probe() {
    // Makes up to three reads of register 0 at the current address, returning 0 as soon as one is
    // answered.
    return ConfTries(3, [] { return _fn_Modbus_r(_vgID, 3, 0, 1, _pgLog); });
}

// Port 1 opened again at the ring's speed with the texts of the table: 0,
// -4 no port was opened at start, -5 it cannot be opened again (the port is
// back at the old speed where it can be).
int reopenAtRate(const FollowBaudTexts& t, long rate, int oldIndex) {
    LogPrintf(_pgLog, "Close COM\n\n");
    CloseCom(1);
    LogPrintf(_pgLog, "Baud = %ld bps \n\n", rate);
    // The port opened at start, not what COM.txt names by now: a second scan
    // may have named another module's port.
    ConfPort port;
    if (!ConfOpenedPort(&port)) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Open file \"COM.txt\" fail \n\n");
        MessagePopup("", "Open file \"COM.txt\" fail");
        return -4;
    }
    LogPrintf(_pgLog, "Currently COMx: %s \n", port.name.c_str());
    LogPrintf(_pgLog, "%s", t.reopenLog);
    // ConfReopenCom reopens the device recorded at start.
    int o = ConfReopenCom(rate);
    if (o < 0) {
        LogPrintf(_pgLog, "Open COM fail, err code: %d \n\n", o);
        // Never a program without a port: back to the speed it ran at.
        const long oldRate = ConfBaudOfIndex(oldIndex);
        LogPrintf(_pgLog, "Open COM\t -- back to %ld bps\n", oldRate);
        if (openPort(oldRate) < 0) LogPrintf(_pgLog, "Open COM fail at %ld bps too\n\n", oldRate);
        MessagePopup(t.popupTitle, "re-open COM fail.");
        return -5;
    }
    LogPrintf(_pgLog, "%s", t.successLog);
    SetComTime(1, 0.2);
    LogPrintf(_pgLog, t.timeoutLog, 0.2);
    return 0;
}
}  // namespace

int ConfFollowBaud(const FollowBaudTexts& t, bool changed) {
    // The index the port ran at before the change, kept for falling back.
    const int oldIndex = _vgBR;
    const int panel = t.baudRing.panel ? *t.baudRing.panel : 0;
    const int index = ConfGetInt(panel, t.baudRing.control);
    const long rate = ConfBaudOfIndex(index);
    if (t.reopen) {
        // The hook runs with _vgBR already at the new index. If the hook fails, the old index is
        // put back and -5 is returned.
        _vgBR = static_cast<unsigned char>(index);
        if (t.reopen() < 0) {
            _vgBR = static_cast<unsigned char>(oldIndex);
            return -5;
        }
    } else {
        const int r = reopenAtRate(t, rate, oldIndex);
        if (r < 0) return r;
    }
    _vgBR = static_cast<unsigned char>(index);
    // When no baud write went to the module, reopening the port is all there is to do.
    if (!changed) return 0;

    // The baud write went out unconfirmed; the module must now answer at the
    // new speed before the write counts as done.
    int m = probe();
    if (m == 0) return 0;
    LogPrintf(_pgLog, "\t" MARK_FAULT MARK_FAULT MARK_FAULT
              "\tno answer at %ld bps after the baud change, err code : %d \n\n", rate, m);
    // A lost baud frame leaves the module at its old speed: look there.
    const long oldRate = ConfBaudOfIndex(oldIndex);
    CloseCom(1);
    LogPrintf(_pgLog, "Open COM\t -- back to %ld bps\n", oldRate);
    // If the module answers at the old speed, the ring and _vgBR go back to the old index and
    // CONF_BAUD_KEPT is returned.
    if (openPort(oldRate) >= 0) {
        if (probe() == 0) {
            _vgBR = static_cast<unsigned char>(oldIndex);
            ConfSetVal(panel, t.baudRing.control, oldIndex);
            LogPrintf(_pgLog, "\t" MARK_FAULT MARK_FAULT MARK_FAULT
                      "\tthe module answers at %ld bps: baud rate not changed \n\n", oldRate);
            ConfStatus(6);
            MessagePopup(t.popupTitle,
                         "The module did not take the new baud rate.\n"
                         "The baud rate was not changed.");
            return CONF_BAUD_KEPT;
        }
        CloseCom(1);
    }
    // Silent at both speeds: the port follows the speed the module was told.
    LogPrintf(_pgLog, "Open COM\t -- %ld bps again\n", rate);
    // _vgBR already holds the new index, and -6 is returned whether or not this reopen works.
    if (openPort(rate) >= 0) _vgBR = static_cast<unsigned char>(index);
    ConfStatus(6);
    MessagePopup(t.popupTitle,
                 "The module does not answer at the new baud rate.\n"
                 "Check the module, then Read From Device.");
    return -6;
}

// ---- small control helpers --------------------------------------------------------------
int ConfGetInt(int panel, int control) {
    int v = 0;
    // v starts at 0, and that value is returned if GetCtrlVal does not write it.
    GetCtrlVal(panel, control, &v);
    return v;
}

double ConfGetDouble(int panel, int control) {
    double v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}

std::string ConfGetText(int panel, int control) {
    std::string s;
    // Returns an empty string when the read fails.
    if (GetCtrlVal(panel, control, &s) < 0) return std::string();
    return s;
}

std::string ConfGetSelectedLabel(int panel, int control) {
    int index = -1;
    // Returns an empty string when the call fails or nothing is selected.
    if (GetCtrlIndex(panel, control, &index) < 0 || index < 0) return std::string();
    char label[256] = "";
    if (GetLabelFromIndex(panel, control, index, label) < 0) return std::string();
    return label;
}

/*
 * Runs a module's measuring mode from a panel switch. The start writes the command code to the
 * command register with up to three tries, opens Measure.txt and enables the poll timer. Each
 * timer tick then reads a block of input registers, passes the words to the display callbacks and
 * logs its Modbus traffic to that file. ConfMeasureStop turns the timer off, closes the stream and
 * restores the buttons and traffic controls. Start, tick and stop share the stream _pFg_PV and the
 * flag g_measuring, and every GUI step is skipped for a control whose panel pointer is null.
 */
#include "measure.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "Modbus.h"
#include "confshell.h"
#include "log.h"
#include "module_registers.h"
#include "userint.h"

FILE* _pFg_PV = nullptr;

namespace {
bool g_measuring = false;

// A control without a panel pointer maps to handle 0; the callers here test b.panel before using
// it.
int pageOf(const CtrlRef& c) { return c.panel ? *c.panel : 0; }

void setButtons(const MeasureLiterals& m, int value) {
    for (const CtrlRef& b : m.buttons)
        if (b.panel) SetCtrlVal(pageOf(b), b.control, value);
}
void undimButtons(const MeasureLiterals& m) {
    for (const CtrlRef& b : m.buttons)
        if (b.panel) SetCtrlAttribute(pageOf(b), b.control, ATTR_DIMMED, 0);
}
void setTimer(const MeasureLiterals& m, int on) {
    if (m.timer.panel) SetCtrlAttribute(pageOf(m.timer), m.timer.control, ATTR_ENABLED, on);
}
// Only a stream that was opened is ever closed.
void closeStream() {
    if (_pFg_PV) std::fclose(_pFg_PV);
    _pFg_PV = nullptr;
}

int start(const MeasureLiterals& m) {
    for (const char* line : m.startLog)
        if (line) LogPrintf(_pgLog, "%s", line);
    closeStream();
    // Opened with "w", so each start truncates the previous run's traffic; the stream of an
    // earlier start is closed first, so only one stream is open at a time.
    _pFg_PV = LogStreamOpen("Measure.txt", "w");
    // Without the file the values are still shown; the traffic is then only lost.
    if (!_pFg_PV) LogPrintf(_pgLog, "Open file \"Measure.txt\" fail\n\n");
    // With dimBeforeCommand the buttons already show on and the traffic controls are dimmed while
    // the command is still being written; a failed write below turns both back.
    if (m.dimBeforeCommand) {
        if (m.modbusButtons) m.modbusButtons(0);
        undimButtons(m);
        setButtons(m, 1);
    }
    if (m.statusAtStart >= 0) ConfStatus(m.statusAtStart);
    if (m.commandLog) LogPrintf(_pgLog, m.commandLog, m.commandCode);
    // Function 5 writes commandCode to commandRegister; a negative result after the tries leaves
    // measuring off, resets the buttons and closes the stream.
    int r = ConfTries(3, [&] {
        return _fn_Modbus_W(_vgID, 5, m.commandRegister, m.commandCode, _pgLog);
    });
    if (r < 0) {
        MessagePopup("Read PV", "Modbus write Set Calibration Flag fail");
        setButtons(m, 0);
        if (m.modbusButtons) m.modbusButtons(1);
        closeStream();
        g_measuring = false;
        return -1;
    }
    if (m.statusAfterCommand >= 0) ConfStatus(m.statusAfterCommand);
    if (m.modbusButtons) m.modbusButtons(0);
    undimButtons(m);
    setButtons(m, 1);
    // The flag is set before the timer is enabled, so ConfMeasuring already reports true when the
    // first tick arrives.
    g_measuring = true;
    setTimer(m, 1);
    if (m.prepareDisplay) m.prepareDisplay();
    return 0;
}
}  // namespace

void ConfMeasureStop(const MeasureLiterals& m) {
    // The timer goes off before the stream is closed, because every tick hands _pFg_PV to the read
    // as its traffic log.
    setTimer(m, 0);
    closeStream();
    if (m.recordFolder) {
        // The folder's scratch file goes; the working folder itself never
        // moves. Only a real folder: a link in its place would have a file
        // elsewhere removed.
        struct stat st {};
        if (lstat(m.recordFolder, &st) == 0 && S_ISDIR(st.st_mode)) {
            std::string tmp = std::string(m.recordFolder) + "/tmp.txt";
            std::remove(tmp.c_str());
        }
    }
    if (m.modbusButtons) m.modbusButtons(1);
    setButtons(m, 0);
    g_measuring = false;
    if (m.colourEnd) m.colourEnd();
}

// Any value other than 1 stops, so a switch reading 0 runs the full stop even when measuring never
// started.
int ConfMeasureReadPV(const MeasureLiterals& m, int panel, int control) {
    int on = 0;
    GetCtrlVal(panel, control, &on);
    if (on == 1) return start(m);
    ConfMeasureStop(m);
    return 0;
}

int ConfMeasureTick(const MeasureLiterals& m, int event) {
    if (event != EVENT_TIMER_TICK) return 0;
    short words[16] = {};
    // The count is clamped to the 16-word buffer: words 0 gives 1, words 20 gives 16.
    short n = m.words < 1 ? 1 : m.words > 16 ? 16 : m.words;
    int r = _fn_Modbus_R(_vgID, 4, modreg::IR_MEASURED, n, _pFg_PV, words);
    // A failed read returns -1 but leaves the timer enabled, so the next tick reads again.
    if (r < 0) {
        ConfStatus(3);
        return -1;
    }
    if (m.statusOnGoodTick >= 0) ConfStatus(m.statusOnGoodTick);
    if (m.showWords) m.showWords(words);
    return 0;
}

bool ConfMeasuring() { return g_measuring; }

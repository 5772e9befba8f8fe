/*
 * Runs a configuration program's start-up from a table of literals and callbacks, plus small start
 * helpers. ConfStartup installs signal handling, reopens the log, writes the banner, installs the
 * program, loads panel and menu bar and opens the port. Identity, optional recovery and first read
 * follow, with the main panel displayed at one of three points. The other functions load language,
 * access level, panel size, scan start and the HW file, relying on globals such as _pgLog, _vgLGG
 * and _gvUser.
 */
#include "startup.h"

#include <string>

#include "access.h"
#include "log.h"
#include "measure.h"
#include "userint.h"

namespace {

void identityAndRecovery(const ConfStartupSteps& s) {
    const int hw = s.identity();
    // With Is255, hw 0 or 7 passes and 255 fails; with NonZero, both 7 and 255 fail and only 0
    // passes.
    const bool failed = s.identityFail == ConfIdentityFail::Is255 ? hw == 255 : hw != 0;
    if (failed) _fn_To_G1();
    // The recovery is skipped when none is given or the firmware is below the threshold, e.g.
    // threshold 8 and _vgFW 7; the identity failure above still went to _fn_To_G1 first.
    if (s.recovery == nullptr || _vgFW < s.recoveryFromFirmware) return;
    if (s.recoveryBeginLog) LogPrintf(_pgLog, "%s", s.recoveryBeginLog);
    const int r = s.recovery();
    // The end line is logged whatever the recovery returned, before its result is judged.
    if (s.recoveryEndLog) LogPrintf(_pgLog, "%s", s.recoveryEndLog);
    if (r < 0) _fn_To_G1();
}

void firstRead(const ConfStartupSteps& s) {
    if (s.readLog) LogPrintf(_pgLog, "%s", s.readLog);
    // The read's result is not checked here.
    s.read();
}

}  // namespace

void ConfStartup(const ConfStartupSteps& s) {
    // SIGTERM, SIGINT and SIGHUP end the program in order, with the
    // calibration and measuring logs closed after the log's last line.
    LogEndOnSignals({&_pFg_CAo, &_pFg_CAi, &_pFg_PV});
    // A FIFO or a device under the name is not waited on.
    LogClose();
    // With openLog false the log stays closed after LogClose, and the banner lines below go to
    // that closed log.
    if (s.openLog) _pgLog = LogOpenFile("log.txt", "a");
    const std::string rule(48, '=');
    LogPrintf(_pgLog, "%s\n", rule.c_str());
    LogPrintf(_pgLog, "%s", s.activateLine);
    LogPrintf(_pgLog, "\n%s\n\n", rule.c_str());

    ConfInstall(s.program);
    if (s.reset) s.reset();
    if (s.registerCallbacks) s.registerCallbacks();

    // A reference, so the loaded handle lands in the program's shell where its other code reads
    // it.
    int& panel = *s.program->shell.mainPanel;
    panel = LoadPanel(0, s.panelFile, 1);
    if (panel < 0) {
        const std::string text = std::string(s.panelFile) + ": " + UILastError();
        MessagePopup(s.sourceName, text.c_str());
        // Zeroed before ending so the exit path does not treat the negative error code as a panel.
        panel = 0;  // nothing for the exit to discard
        ConfEndProcess(1);
    }
    *s.program->menuBar = LoadMenuBar(panel, s.panelFile, 1);
    _fn_Open_COM();
    if (s.init) s.init();

    // show takes exactly one of three values, so the panel is displayed once among these steps.
    if (s.show == ConfShowPanel::BeforeIdentity) DisplayPanel(panel);
    identityAndRecovery(s);
    if (s.show == ConfShowPanel::BeforeRead) DisplayPanel(panel);
    firstRead(s);
    if (s.show == ConfShowPanel::AfterRead) DisplayPanel(panel);
}

void ConfStartLanguage() {
    int lang = ConfReadLanguage();
    if (lang == 0) {
        LogPrintf(_pgLog, "Open file \"lanugage.txt\" fail \n\n");
        MessagePopup("", "Open file \"language.txt\" fail");
        // Any result of 0 falls back to language 1; non-zero values are used as read.
        lang = 1;
    }
    _vgLGG = static_cast<unsigned char>(lang);
    const ConfProgram* p = ConfInstalled();
    // Texts load only when a program is installed and it supplies loadTexts.
    if (p && p->shell.loadTexts) p->shell.loadTexts();
}

int ConfAccessLevel(int mainPanel, int tabControl) {
    _gvUser = _fn_Key_check_Lock_1();
    // Levels 1 and above get tab access 1, level 0 or negative gets 0.
    SetCtrlAttribute(mainPanel, tabControl, ATTR_TAB_ACCESS, _gvUser >= 1 ? 1 : 0);
    return _gvUser;
}

int ConfFitPanelToTab(int panel, int tab) {
    int top = 0, height = 0, left = 0, width = 0;
    GetCtrlAttribute(panel, tab, ATTR_TOP, &top);
    GetCtrlAttribute(panel, tab, ATTR_HEIGHT, &height);
    GetCtrlAttribute(panel, tab, ATTR_LEFT, &left);
    GetCtrlAttribute(panel, tab, ATTR_WIDTH, &width);
    // A tab at top 10 with height 300 and at left 5 with width 400 gives a 310 by 405 panel.
    SetPanelAttribute(panel, ATTR_HEIGHT, top + height);
    SetPanelAttribute(panel, ATTR_WIDTH, left + width);
    return width;
}

void ConfScanStart(const char* sourceName) {
    LogPrintf(_pgLog, MARK_ACTION " user click menu Scan \\ Start \n");
    LogPrintf(_pgLog, "%s :: evM31 () \n\n", sourceName);
    _fn_To_G1();
}

int ConfHwInfoFile(int words[4]) {
    // Any non-zero result from ConfReadHwFile becomes -1 after the log line and popup.
    if (ConfReadHwFile(words) == 0) return 0;
    LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " fn_HW_info () :: open file \"HW.txt\" fail");
    MessagePopup("", "Open file \"HW.txt\" fail");
    return -1;
}

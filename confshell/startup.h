// The start-up of a configuration program (_fn_Startup, Felsk_R's
// FelskRStartup): one sequence written once, driven by a table of the
// program's literals, its own steps and where its main panel is shown.
#pragma once

#include "confshell.h"

// Where the main panel is shown among the steps after the initialisation.
enum class ConfShowPanel {
    BeforeIdentity,  // show, identity, recovery, read (Brenta, Calvo, Dorvik)
    BeforeRead,      // identity, show, read (Felsk_M)
    AfterRead,       // identity, read, show (Felsk_R)
};

// What the identity step returns when it failed.
enum class ConfIdentityFail {
    Is255,    // 255 fails, anything else passes
    NonZero,  // anything but 0 fails
};

// A program's table fills what it has; the rest stays as given here.
struct ConfStartupSteps {
    const ConfProgram* program = nullptr;  // installed first; gives the panel and menu-bar handles
    bool openLog = false;                  // log.txt appended to at start; false: the log stays closed
    const char* activateLine = "";         // "mG31.c main () :: Dorvik activate", between two rules
    void (*reset)() = nullptr;             // the program's run state before the panel loads
    void (*registerCallbacks)() = nullptr;
    const char* panelFile = "";            // "G31.uir": panel 1 and menu bar 1
    const char* sourceName = "";           // "mG31.c": title of the popup when the panel cannot load
    void (*init)() = nullptr;              // _fn_init
    int (*identity)() = nullptr;           // _fn_HW_info ...
    ConfIdentityFail identityFail = ConfIdentityFail::Is255;
    int (*recovery)() = nullptr;           // the saved address and speed; nullptr: none
    int recoveryFromFirmware = 0;          // the recovery runs when _vgFW is at least this
    const char* recoveryBeginLog = nullptr;  // log lines around the recovery (nullptr: none)
    const char* recoveryEndLog = nullptr;
    const char* readLog = nullptr;         // log line before the first read (nullptr: none)
    int (*read)() = nullptr;               // _fn_Click_Button_Read
    ConfShowPanel show = ConfShowPanel::BeforeIdentity;
};

// The start-up up to the event loop:
//  1. log.txt opened for appending as a data file (or the log left closed),
//     and the banner: 48 '=', the program's line, 48 '=' (dropped when the
//     log is closed);
//  2. the program installed, its run state reset, its callbacks registered;
//  3. panel 1 and menu bar 1 loaded from the panel file; a panel that cannot
//     load shows "<file>: <error>" titled with the source name and ends the
//     process with 1;
//  4. _fn_Open_COM, the program's initialisation;
//  5. the identity (a failure returns to the scanner), the recovery from its
//     firmware on (a negative result returns to the scanner) and the first
//     Read From Device, with the main panel shown where the table says.
void ConfStartup(const ConfStartupSteps& steps);

// language.txt at start (in the initialisation): _vgLGG from it, English when
// it cannot be opened (with the log line and the popup "Open file
// \"language.txt\" fail"); then the installed program's texts.
void ConfStartLanguage();

// The access level (in the initialisation): _gvUser from the key file
// access.key, and the main panel's tab control giving the technician its
// calibration page from level 1 on (below, its first page only). Returns
// the level.
int ConfAccessLevel(int mainPanel, int tabControl);

// The panel sized to hold its tab control: height top + height, width left +
// width of the control. Returns the control's width.
int ConfFitPanelToTab(int panel, int tab);

// Scan \ Start (_evM31): the log lines, with the source name ("mG32.c"),
// and the way back to the scanner.
[[noreturn]] void ConfScanStart(const char* sourceName);

// HW.txt as the identity step reads it: 0 with the four words, or -1 after the
// log line and the popup "Open file \"HW.txt\" fail" when it cannot be read.
int ConfHwInfoFile(int words[4]);

// The program shell every program of the suite carries: File > Exit, the
// language menu and language.txt, right-click help, the empty About item and
// the double-Esc exit with its reset timer.
//
// The routines are written once. Each program fills one ProgShell with its own
// literals and hooks, installs it at start (ShellInstall) and keeps the names
// its panel file and its own code use as thin entries, for example
//
//   const ProgShell kSondrelShell = {
//       .helpFiles = {"rsc\\SCAN_E.chm::", "rsc\\SCAN_T.chm::", "rsc\\SCAN_S.chm::"},
//       .language = &_vgLGG,
//       .exitByte = &_vgExit,             // Sondrel keeps its countdown as a byte
//       .mainPanel = &_vhgG1,
//       .escTimer = G1_T99,
//       .armedColour = 0xECE9C0,
//       .idleColour = 0xECE9D8,
//       .exitProgram = _fn_Exit_G1,
//       .loadTexts = [] { _fnLanguage1(); },
//   };                                    // the optional hooks stay nullptr
//   ShellInstall(&kSondrelShell);
//   int _fn_Help(int event, const char* topic) { return ShellHelp(event, topic); }
//   int _fn_Esc_Esc_Exit() { return ShellEscEsc(); }
//   RegisterCallbacks(...program's own entries..., then ShellCallbackEntries())
//
// A configuration program writes only its own fields inside ConfShell({...})
// (confshell.h), which adds what they all share, and ConfStartup installs it.
//
// One program runs per process, so one shell is installed at a time. All
// routines do nothing (and return 0) when no shell is installed.
#pragma once
#include <initializer_list>
#include <vector>

#include "userint.h"

struct ProgShell {
    // Help file prefixes by language 1, 2, 3 ("rsc\\SCAN_E.chm::" ...); the
    // topic file name is appended.
    const char* helpFiles[3];
    unsigned char* language = nullptr;      // the program's _vgLGG (1 English, 2 Big5, 3 GB2312)
    // The program's _vgExit double-Esc countdown (2 idle, 1 armed, 0 exit):
    // exactly one of the two is set, as the program keeps it as a byte or an int.
    unsigned char* exitByte = nullptr;
    int* exitInt = nullptr;
    int* mainPanel = nullptr;               // the program's main-panel handle (_vhgG1, _vhgG20 ...)
    int escTimer = 0;                       // timer control of the main panel that closes the Esc window
    int armedColour = 0;                    // background after the first Esc (Sondrel 0xECE9C0, others 0xFF00FF)
    int idleColour = 0;                     // background restored by the timer (0xECE9D8)
    void (*exitProgram)() = nullptr;        // _fn_Exit_G1, _fn_Exit_G20(0) ...: second Esc, File > Exit
    void (*loadTexts)() = nullptr;          // _fnLanguage1, _fnLanguageG20, _fn_Language ...
    // Optional hooks (nullptr: not used):
    void (*beforeLanguage)() = nullptr;     // run by the language items before the language is stored
    void (*exitMenu)() = nullptr;           // File > Exit in place of exitProgram (own log lines first)
    void (*clickMenuLanguage)() = nullptr;  // the program's own form of _fn_click_menu_language
};

void ShellInstall(const ProgShell* shell);  // nullptr uninstalls
const ProgShell* ShellInstalled();

// _fn_Help (event, topic): on a right click (event 5) shows the topic of the
// help file of the current language, then the contents. Returns the event when
// it is not a right click, else the last ShowHtmlHelp result. A language
// outside 1..3 shows nothing.
int ShellHelp(int event, const char* topic);
// A control callback that only opens its help topics, in turn, on a right
// click (a caption or a section head), under the name its panel file binds:
//   SHELL_HELP_ONLY(_ev101TM, "211_device_info.htm")
#define SHELL_HELP_ONLY(name, ...)                                      \
    int name(int, int, int event, void*, int, int) {                    \
        for (const char* topic : {__VA_ARGS__}) ShellHelp(event, topic); \
        return 0;                                                       \
    }
// _fn_click_menu_language (): writes the language number to language.txt
// ("%d", no newline) and reloads the texts (or runs the program's own form).
int ShellClickMenuLanguage();
// Body of the language items _evM21/_evM22/_evM23: language = lang, the
// beforeLanguage hook, then _fn_click_menu_language.
void ShellSetLanguage(int lang);
// _fn_Esc_Esc_Exit (): lowers the countdown; at 1 tints the main panel with
// armedColour, at 0 runs exitProgram; otherwise enables the Esc timer.
int ShellEscEsc();
// _evT99 body: on a timer tick, countdown = 2, the callback's panel back to
// idleColour, the callback's timer disabled. Returns 0.
int ShellT99(int panel, int control, int event);
// File > Exit (_evM11): exitMenu when set, else exitProgram.
void ShellExitMenu();
// The version text every program of the suite shows on its menu bar's item
// `item`.
void ShellShowVersion(int menuBar, int item);

// Help > Content: the contents page of the current language's help file.
// Returns the ShowHtmlHelp result (0 when the language is outside 1..3).
int ShellHelpContents();

// Ready callbacks on the installed shell, with the names the panel files bind:
// "_evM11" (File > Exit), "_evM21", "_evM22", "_evM23" (languages),
// "_evM31", "_evAbout" (empty items), "_evT99" (Esc timer). A program with its
// own form of one of them registers its entry in place of the shell's.
void Shell_evM11(int menuBar, int menuItem, void* callbackData, int panel);
void Shell_evM21(int menuBar, int menuItem, void* callbackData, int panel);
void Shell_evM22(int menuBar, int menuItem, void* callbackData, int panel);
void Shell_evM23(int menuBar, int menuItem, void* callbackData, int panel);
void Shell_evEmpty(int menuBar, int menuItem, void* callbackData, int panel);
int Shell_evT99(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
// The entries above. Names listed in `except` are left out.
std::vector<CallbackEntry> ShellCallbackEntries(const std::vector<const char*>& except = {});

// language.txt: the language number as the shell stores it.
// Writes "%d" without newline; 0 or -1 when the file cannot be written.
int ShellWriteLanguageFile(int lang);

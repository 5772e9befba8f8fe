// The program shell, written once for every program (see progshell.h).
#include "progshell.h"

#include <cstdio>
#include <string_view>

#include "datafile.h"
#include "htmlhelp.h"

namespace {
// Every Shell function that reads this does nothing and returns 0 while it is null, except that
// ShellHelp still hands back a non-right-click event unchanged.
const ProgShell* gShell = nullptr;

// The byte counter is read first, then the int counter; with neither supplied the count reads 2 on
// every call.
int exitCount(const ProgShell& s) {
    if (s.exitByte) return *s.exitByte;
    if (s.exitInt) return *s.exitInt;
    return 2;
}
// Both counters are written when both are supplied; the byte counter keeps only the low 8 bits.
void setExitCount(const ProgShell& s, int v) {
    if (s.exitByte) *s.exitByte = static_cast<unsigned char>(v);
    if (s.exitInt) *s.exitInt = v;
}
}  // namespace

void ShellInstall(const ProgShell* shell) { gShell = shell; }
const ProgShell* ShellInstalled() { return gShell; }

int ShellWriteLanguageFile(int lang) {
    FILE* f = DataFileOpen("language.txt", "w");
    if (!f) return -1;
    std::fprintf(f, "%d", lang);
    return std::fclose(f) == 0 ? 0 : -1;
}

// For a right click with language 2, the topic is joined to helpFiles[1], that topic is opened,
// and then the contents are shown; the second call's result is returned.
int ShellHelp(int event, const char* topic) {
    if (event != EVENT_RIGHT_CLICK) return event;
    if (!gShell || !gShell->language || !topic) return 0;
    int lang = *gShell->language;
    if (lang < 1 || lang > 3 || !gShell->helpFiles[lang - 1]) return 0;
    char path[100];
    // The path is cut at the buffer's end rather than overrun; every topic
    // name of the suite fits.
    std::snprintf(path, sizeof path, "%s%s", gShell->helpFiles[lang - 1], topic);
    ShowHtmlHelp(path, HH_DISPLAY_TOPIC, nullptr);
    return ShowHtmlHelp(path, HH_DISPLAY_TOC, nullptr);
}

void ShellShowVersion(int menuBar, int item) {
    SetMenuBarAttribute(menuBar, item, ATTR_ITEM_NAME, "Ver.2017-11-22.A");
}

int ShellHelpContents() {
    if (!gShell || !gShell->language) return 0;
    int lang = *gShell->language;
    if (lang < 1 || lang > 3 || !gShell->helpFiles[lang - 1]) return 0;
    return ShowHtmlHelp(gShell->helpFiles[lang - 1], HH_DISPLAY_TOC, nullptr);
}

// A program's own language handler replaces both default steps, which save the language to
// language.txt and then reload the texts.
int ShellClickMenuLanguage() {
    if (!gShell) return 0;
    if (gShell->clickMenuLanguage) {
        gShell->clickMenuLanguage();
        return 0;
    }
    if (gShell->language) ShellWriteLanguageFile(*gShell->language);
    if (gShell->loadTexts) gShell->loadTexts();
    return 0;
}

// The language is stored before beforeLanguage runs, so that hook and the text reload both see the
// new value.
void ShellSetLanguage(int lang) {
    if (!gShell) return;
    if (gShell->language) *gShell->language = static_cast<unsigned char>(lang);
    if (gShell->beforeLanguage) gShell->beforeLanguage();
    ShellClickMenuLanguage();
}

// From the idle count 2, the first Esc gives 1, colours the panel armedColour and starts escTimer;
// a second Esc before that timer ticks gives 0 and runs exitProgram.
int ShellEscEsc() {
    if (!gShell) return 0;
    const ProgShell& s = *gShell;
    int n = exitCount(s) - 1;
    setExitCount(s, n);
    int panel = s.mainPanel ? *s.mainPanel : 0;
    if (n == 1) SetPanelAttribute(panel, ATTR_BACKCOLOR, s.armedColour);
    if (n == 0) {
        // The exit discards the panel; nothing may touch it afterwards.
        if (s.exitProgram) s.exitProgram();
        return 0;
    }
    SetCtrlAttribute(panel, s.escTimer, ATTR_ENABLED, 1);
    return 0;
}

// A tick of escTimer resets the count to 2, restores idleColour and stops the timer, so both
// presses must come within one timer period.
int ShellT99(int panel, int control, int event) {
    if (event != EVENT_TIMER_TICK || !gShell) return 0;
    setExitCount(*gShell, 2);
    SetPanelAttribute(panel, ATTR_BACKCOLOR, gShell->idleColour);
    SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    return 0;
}

void ShellExitMenu() {
    if (!gShell) return;
    if (gShell->exitMenu)
        gShell->exitMenu();
    else if (gShell->exitProgram)
        gShell->exitProgram();
}

void Shell_evM11(int, int, void*, int) { ShellExitMenu(); }
void Shell_evM21(int, int, void*, int) { ShellSetLanguage(1); }
void Shell_evM22(int, int, void*, int) { ShellSetLanguage(2); }
void Shell_evM23(int, int, void*, int) { ShellSetLanguage(3); }
void Shell_evEmpty(int, int, void*, int) {}
int Shell_evT99(int panel, int control, int event, void*, int, int) {
    return ShellT99(panel, control, event);
}

// Names in except drop their default entries: passing {"_evM11"} returns the other six; null names
// in except match nothing.
std::vector<CallbackEntry> ShellCallbackEntries(const std::vector<const char*>& except) {
    std::vector<CallbackEntry> all = {
        {"_evM11", Shell_evM11},   {"_evM21", Shell_evM21},   {"_evM22", Shell_evM22},
        {"_evM23", Shell_evM23},   {"_evM31", Shell_evEmpty}, {"_evAbout", Shell_evEmpty},
        {"_evT99", Shell_evT99},
    };
    std::vector<CallbackEntry> out;
    for (const CallbackEntry& e : all) {
        bool skip = false;
        for (const char* x : except)
            if (x && std::string_view(x) == e.name) skip = true;
        if (!skip) out.push_back(e);
    }
    return out;
}

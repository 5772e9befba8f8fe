// A small program in the programs' own style, for the automation tests: its
// Start button counts, the third count shows a popup, Esc or File > Exit end
// it with their own codes, F7 with 40 + the page its tab control shows; F8
// paints its greeting red, and takes its panel away and ends with 8 in the
// same callback, as a program that hands over to the next one does.
//
// Panel 2 of the file is its child panel, never shown. Its arguments put
// panels and controls out of the user's reach at start, as a program does
// (a bench without access, a busy program):
//   no-access       tab control 18 lets the user open its first page only (2202 = 0)
//   show-page:N     the program shows page N of tab control 18
//   hide:ID dim:ID  control ID of the main panel hidden, dimmed
//   hide-page:N dim-page:N   page N of tab control 18 hidden, dimmed
//   dim-menu:ID     menu (or item) ID of the menu bar dimmed
//   dim-panel       the main panel dimmed
//   hide-panel      the main panel never shown
//   show-child      the child panel shown
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "userint.h"

static int _vhgMain = 0;
static int _vhgMenu = 0;
static int _vhgChild = 0;
static int _vgCount = 0;

static int CtrlCb(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT && panel == _vhgMain && control == 7) {
        ++_vgCount;
        SetCtrlVal(_vhgMain, 2, _vgCount);
        char text[32];
        std::snprintf(text, sizeof text, "Count %d", _vgCount);
        SetCtrlVal(_vhgMain, 5, text);
        if (_vgCount == 3) MessagePopup("", "Three");
    }
    return 0;
}

static int PanelCb(int, int, int event, void*, int key, int) {
    if (event == EVENT_KEYPRESS && key == KEY_ESC) QuitUserInterface(5);
    if (event == EVENT_KEYPRESS && key == KEY_F7) {
        int page = -1;
        GetActiveTabPage(_vhgMain, 18, &page);
        QuitUserInterface(40 + page);
    }
    if (event == EVENT_KEYPRESS && key == KEY_F1 + 7 * 0x100) {
        SetCtrlVal(_vhgMain, 5, "Leaving");
        SetCtrlAttribute(_vhgMain, 5, ATTR_TEXT_BGCOLOR, COLOR_RED);
        QuitUserInterface(8);
        DiscardMenuBar(_vhgMenu);
        DiscardPanel(_vhgMain);
        _vhgMenu = 0;
        _vhgMain = 0;
    }
    if (event == EVENT_CLOSE) QuitUserInterface(6);
    return 0;
}

static int Quiet(int, int, int, void*, int, int) { return 0; }

static void MenuCb(int, int item, void*, int) {
    if (item == 3) QuitUserInterface(7);
}

// One start-up argument; false when it is not known.
static bool Apply(const char* arg, bool* show) {
    auto num = [arg](const char* head, int* n) {
        const std::size_t len = std::strlen(head);
        if (std::strncmp(arg, head, len) != 0 || !arg[len]) return false;
        char* end = nullptr;
        *n = static_cast<int>(std::strtol(arg + len, &end, 10));
        return *end == 0;
    };
    int n = 0;
    if (std::strcmp(arg, "no-access") == 0) return SetCtrlAttribute(_vhgMain, 18, ATTR_TAB_ACCESS, 0) == 0;
    if (std::strcmp(arg, "dim-panel") == 0) return SetPanelAttribute(_vhgMain, ATTR_DIMMED, 1) == 0;
    if (std::strcmp(arg, "hide-panel") == 0) {
        *show = false;
        return true;
    }
    if (std::strcmp(arg, "show-child") == 0) return DisplayPanel(_vhgChild) == 0;
    if (num("show-page:", &n)) return SetActiveTabPage(_vhgMain, 18, n) == 0;
    if (num("hide:", &n)) return SetCtrlAttribute(_vhgMain, n, ATTR_VISIBLE, 0) == 0;
    if (num("dim:", &n)) return SetCtrlAttribute(_vhgMain, n, ATTR_DIMMED, 1) == 0;
    if (num("hide-page:", &n)) return SetTabPageAttribute(_vhgMain, 18, n, ATTR_VISIBLE, 0) == 0;
    if (num("dim-page:", &n)) return SetTabPageAttribute(_vhgMain, 18, n, ATTR_DIMMED, 1) == 0;
    if (num("dim-menu:", &n)) return SetMenuBarAttribute(_vhgMenu, n, ATTR_DIMMED, 1) == 0;
    return false;
}

int main(int argc, char** argv) {
    RegisterCallbacks({{"CtrlCb", CtrlCb}, {"PanelCb", PanelCb}, {"PageCb", Quiet}, {"TimerCb", Quiet}, {"MenuCb", MenuCb}});
    _vhgMain = LoadPanel(0, "UiTest.uir", 1);
    if (_vhgMain < 0) {
        std::fprintf(stderr, "%s\n", UILastError());
        return 2;
    }
    _vhgMenu = LoadMenuBar(_vhgMain, "UiTest.uir", 1);
    _vhgChild = LoadPanel(_vhgMain, "UiTest.uir", 2);
    bool show = true;
    for (int i = 1; i < argc; ++i)
        if (!Apply(argv[i], &show)) {
            std::fprintf(stderr, "ui_demo: cannot apply \"%s\"\n", argv[i]);
            return 2;
        }
    if (show) DisplayPanel(_vhgMain);
    int code = RunUserInterface();
    if (_vhgMenu) DiscardMenuBar(_vhgMenu);
    if (_vhgMain) DiscardPanel(_vhgMain);
    return code;
}

// A small program in the programs' own style, for the automation tests: its
// Start button counts, the third count shows a popup, Esc or File > Exit end
// it with their own codes, F7 with 40 + the page its tab control shows; F8
// paints its greeting red, and takes its panel away and ends with 8 in the
// same callback, as a program that hands over to the next one does.
#include <cstdio>

#include "userint.h"

static int _vhgMain = 0;
static int _vhgMenu = 0;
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

int main() {
    RegisterCallbacks({{"CtrlCb", CtrlCb}, {"PanelCb", PanelCb}, {"PageCb", Quiet}, {"TimerCb", Quiet}, {"MenuCb", MenuCb}});
    _vhgMain = LoadPanel(0, "UiTest.uir", 1);
    if (_vhgMain < 0) {
        std::fprintf(stderr, "%s\n", UILastError());
        return 2;
    }
    _vhgMenu = LoadMenuBar(_vhgMain, "UiTest.uir", 1);
    DisplayPanel(_vhgMain);
    int code = RunUserInterface();
    if (_vhgMenu) DiscardMenuBar(_vhgMenu);
    if (_vhgMain) DiscardPanel(_vhgMain);
    return code;
}

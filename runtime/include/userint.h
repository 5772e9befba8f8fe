// Panels, controls, menus, timers and popups on Qt 6 Widgets.
//
// Panel files are our own JSON format (data/panels/README.md). Programs keep
// their historic file names: LoadPanel(0, "G20.uir", 1) reads
// data/panels/G20.json (looked up in $KELMORA_PANEL_DIR, then in "panels"
// beside the program, then in the working folder's "panels" folder).
// Controls are addressed by panel handle and the numeric control id of the
// panel file.
//
// Every function returns 0 (or a handle > 0) on success and a negative UI error
// on failure; a call on a discarded panel or an unknown control changes nothing.
//
// Texts that programs set are bytes in the panel's character set (default,
// Big5 136, GB2312 134); the layer converts them for display and back when a
// program reads a text.
#pragma once
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

// ---- events (callback "event" argument)
enum : int {
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_RIGHT_CLICK = 5,
    EVENT_KEYPRESS = 7,       // eventData1 = key code
    EVENT_GOT_FOCUS = 8,
    EVENT_LOST_FOCUS = 9,
    EVENT_CLOSE = 11,
    EVENT_TIMER_TICK = 15,
    EVENT_LEFT_DOUBLE_CLICK = 34,  // double click on a list item
};

// ---- key codes (EVENT_KEYPRESS eventData1)
enum : int {
    KEY_BACKSPACE = 0x100,
    KEY_TAB = 0x200,
    KEY_ESC = 0x300,
    KEY_ENTER = 0x400,
    KEY_UP = 0x600,
    KEY_DOWN = 0x700,
    KEY_LEFT = 0x800,
    KEY_RIGHT = 0x900,
    KEY_F1 = 0x1000,  // F1..F12 = KEY_F1 + (n-1) * 0x100; F5 = 0x1400, F7 = 0x1600
    KEY_F5 = 0x1400,
    KEY_F7 = 0x1600,
    KEY_MOD_SHIFT = 0x10000,
    KEY_MOD_CTRL = 0x40000,
    KEY_MOD_MASK = 0xFF0000,
};
// Letters and digits: their character code plus the modifiers
// (Ctrl+Shift+D = 0x50044, Ctrl+P = 0x40050).

// ---- colours (0xRRGGBB)
enum : int {
    COLOR_BLACK = 0x000000,
    COLOR_WHITE = 0xFFFFFF,
    COLOR_RED = 0xFF0000,
    COLOR_BLUE = 0x0000FF,
    COLOR_MAGENTA = 0xFF00FF,
    COLOR_YELLOW = 0xFFFF00,
    COLOR_GRAY = 0xA0A0A0,
    COLOR_PANEL = 0xECE9D8,
    COLOR_TRANSPARENT = 0x1000000,
};

// ---- character sets
enum : int { CHARSET_DEFAULT = -1, CHARSET_BIG5 = 136, CHARSET_GB2312 = 134 };

// ---- attributes (by role; the numbered ones keep the numbers programs use)
enum : int {
    ATTR_DIMMED = 1,
    ATTR_VISIBLE = 2,
    ATTR_TEXT_COLOR = 3,
    ATTR_TEXT_BGCOLOR = 4,
    ATTR_LABEL_TEXT = 5,
    ATTR_LABEL_COLOR = 6,
    ATTR_ON_TEXT = 7,
    ATTR_OFF_TEXT = 8,
    ATTR_ON_COLOR = 9,
    ATTR_OFF_COLOR = 10,
    ATTR_PRECISION = 11,
    ATTR_TOP = 12,
    ATTR_LEFT = 13,
    ATTR_HEIGHT = 14,
    ATTR_WIDTH = 15,
    ATTR_ZPLANE_POSITION = 16,     // 0 brings the control to the front
    ATTR_CTRL_TAB_POSITION = 17,
    ATTR_ENABLED = 18,             // timer enabled
    ATTR_INTERVAL = 19,            // timer interval, seconds (double)
    ATTR_TITLE = 20,               // panel title
    ATTR_BACKCOLOR = 21,           // panel or control background
    ATTR_MENU_NAME = 22,           // menu bar: name of a menu
    ATTR_ITEM_NAME = 23,           // menu bar: name of an item
    ATTR_MIN_VALUE = 24,
    ATTR_MAX_VALUE = 25,
    ATTR_CHECKED = 26,             // menu item check mark
    ATTR_LABEL_VISIBLE = 27,
    ATTR_CHARSET = 28,             // panel character set (SetPanelAttribute)
    ATTR_DATA_TYPE = 29,           // read only: 0 int, 1 double, 2 string
    ATTR_NUM_ROWS = 30,            // table rows (read)
    ATTR_NUM_COLUMNS = 31,         // table columns (read)
    ATTR_CELL_TYPE = 32,           // table cell kind
    ATTR_CTRL_VAL = 33,            // alias of the control value
    ATTR_COLUMN_LABEL = 34,        // SetTableColumnAttribute
    ATTR_ROW_LABEL = 35,           // SetTableRowAttribute
    ATTR_FRAME_COLOR = 36,
    ATTR_LABEL_TOP = 37,           // place and size of a control's label
    ATTR_LABEL_LEFT = 38,
    ATTR_LABEL_WIDTH = 39,
    ATTR_LABEL_HEIGHT = 40,

    ATTR_CELL_DIMMED = 1581,       // table cell dimmed
    ATTR_MENU_CHARSET = 1021,      // character set of a menu (SetMenuBarAttribute)
    ATTR_CTRL_TEXT = 630,          // text of a text message
    ATTR_TAB_ACCESS = 2202,        // tab control: 1 = all pages reachable, 0 = only the first
    ATTR_1290 = 1290,              // tab control presentation (accepted, kept)
    ATTR_742 = 742,                // ring: incdec arrows shown (0 hides them)
    ATTR_1237 = 1237,              // switch: acknowledges the log switch (kept)
    ATTR_550 = 550,                // table frame colour
    ATTR_1513 = 1513,              // table background colour
    ATTR_1919 = 1919,              // table: 1 the table draws its cell cursor
    ATTR_1522 = 1522,              // table: scroll bars (kept)
    ATTR_1524 = 1524,              // table: grid lines visible
};

// ---- table cells
struct Point {
    int x = 0;  // column, from 1
    int y = 0;  // row, from 1
};
inline Point MakePoint(int x, int y) { return Point{x, y}; }
enum : int { CELL_NUMERIC = 0, CELL_STRING = 1, CELL_RING = 2, CELL_BUTTON = 3 };
// InsertTableRows: the new cells take the kind of their column.
enum : int { CELL_USE_COLUMN = -1 };

// ---- UI errors
enum : int {
    UIE_BAD_HANDLE = -1001,
    UIE_BAD_CONTROL = -1002,
    UIE_BAD_ATTRIBUTE = -1003,
    UIE_BAD_VALUE = -1004,
    UIE_FILE_NOT_FOUND = -1005,
    UIE_BAD_FILE = -1006,          // bad JSON, unknown kind, duplicate id, missing field
    UIE_UNKNOWN_CALLBACK = -1007,  // the panel file names a callback the program lacks
    UIE_INDEX = -1008,             // list index or table cell outside the control
    UIE_TOO_SMALL = -1009,         // the caller's buffer cannot hold the text
    UIE_NO_UI = -1010,             // no QApplication could be made
};
// The message of the last failed LoadPanel/LoadMenuBar (file and place).
const char* UILastError();

// ---- callbacks
using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
using MenuCallbackPtr = void (*)(int menuBar, int menuItem, void* callbackData, int panel);

struct CallbackEntry {
    const char* name;
    CtrlCallbackPtr ctrl = nullptr;  // control, panel and timer callbacks
    MenuCallbackPtr menu = nullptr;  // menu item callbacks
    CallbackEntry(const char* n, CtrlCallbackPtr c) : name(n), ctrl(c) {}
    CallbackEntry(const char* n, MenuCallbackPtr m) : name(n), menu(m) {}
};
// Each program registers its callbacks once, before LoadPanel.
void RegisterCallbacks(const std::vector<CallbackEntry>& table);
void ClearCallbacks();

// ---- panels and menu bars
int LoadPanel(int parentPanel, const char* fileName, int panelResourceId);
int LoadMenuBar(int panel, const char* fileName, int menuBarResourceId);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);
int DiscardMenuBar(int menuBar);
int RunUserInterface();
int QuitUserInterface(int returnCode);
int MessagePopup(const char* title, const char* message);
// Runs pending UI work without blocking (redraws, queued events). Inside a
// callback it only draws what the callback set so far: user input, timer
// ticks and other callbacks wait until the callback returns.
int ProcessSystemEvents();
// The desktop's bell.
void CVI_Beep();

int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, const char* value);
int GetPanelAttribute(int panel, int attribute, int* value);
int GetPanelAttribute(int panel, int attribute, char* buffer, std::size_t size);  // ATTR_TITLE
template <std::size_t N> int GetPanelAttribute(int panel, int attribute, char (&buffer)[N]) {
    return GetPanelAttribute(panel, attribute, buffer, N);
}
int SetPanelCharacterSet(int panel, int charset);

int SetMenuBarAttribute(int menuBar, int menuOrItemId, int attribute, int value);
int SetMenuBarAttribute(int menuBar, int menuOrItemId, int attribute, const char* value);
int GetMenuBarAttribute(int menuBar, int menuOrItemId, int attribute, char* buffer,
                        std::size_t size);
template <std::size_t N>
int GetMenuBarAttribute(int menuBar, int menuOrItemId, int attribute, char (&buffer)[N]) {
    return GetMenuBarAttribute(menuBar, menuOrItemId, attribute, buffer, N);
}
// ATTR_DIMMED, ATTR_CHECKED, ATTR_MENU_CHARSET
int GetMenuBarAttribute(int menuBar, int menuOrItemId, int attribute, int* value);

// ---- tab controls
int GetPanelHandleFromTabPage(int panel, int tabControl, int pageIndex, int* pagePanel);
int SetActiveTabPage(int panel, int tabControl, int pageIndex);
int GetActiveTabPage(int panel, int tabControl, int* pageIndex);
int SetTabPageAttribute(int panel, int tabControl, int pageIndex, int attribute, int value);
int SetTabPageAttribute(int panel, int tabControl, int pageIndex, int attribute,
                        const char* value);
int GetTabPageAttribute(int panel, int tabControl, int pageIndex, int attribute, int* value);
int GetTabPageAttribute(int panel, int tabControl, int pageIndex, int attribute, char* buffer,
                        std::size_t size);

// ---- control values
int SetCtrlValInt(int panel, int control, long long value);
int SetCtrlValDouble(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char* value);
inline int SetCtrlVal(int panel, int control, const std::string& v) {
    return SetCtrlVal(panel, control, v.c_str());
}
inline int SetCtrlVal(int panel, int control, char* value) {
    return SetCtrlVal(panel, control, static_cast<const char*>(value));
}
template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
int SetCtrlVal(int panel, int control, T value) {
    if constexpr (std::is_floating_point_v<T>)
        return SetCtrlValDouble(panel, control, static_cast<double>(value));
    else
        return SetCtrlValInt(panel, control, static_cast<long long>(value));
}

int GetCtrlValInt(int panel, int control, long long* value);
int GetCtrlValDouble(int panel, int control, double* value);
int GetCtrlVal(int panel, int control, char* buffer, std::size_t size);  // bounded, terminated
int GetCtrlVal(int panel, int control, std::string* value);
template <std::size_t N> int GetCtrlVal(int panel, int control, char (&buffer)[N]) {
    return GetCtrlVal(panel, control, buffer, N);
}
// Numbers of any arithmetic type (char buffers take the text overloads).
template <typename T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, char>, int> = 0>
int GetCtrlVal(int panel, int control, T* value) {
    if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        int r = GetCtrlValDouble(panel, control, &d);
        if (r >= 0) *value = static_cast<T>(d);
        return r;
    } else {
        long long v = 0;
        int r = GetCtrlValInt(panel, control, &v);
        if (r >= 0) *value = static_cast<T>(v);
        return r;
    }
}

// ---- control attributes
int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* value);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);
int GetCtrlAttribute(int panel, int control, int attribute, double* value);
int GetCtrlAttribute(int panel, int control, int attribute, char* buffer, std::size_t size);
template <std::size_t N>
int GetCtrlAttribute(int panel, int control, int attribute, char (&buffer)[N]) {
    return GetCtrlAttribute(panel, control, attribute, buffer, N);
}
int SetActiveCtrl(int panel, int control);
int GetActiveCtrl(int panel);  // control id or negative

// ---- rings and lists (index from 0; value is int or text per the control's data type)
int InsertListItem(int panel, int control, int index, const char* label, int value);
int InsertListItem(int panel, int control, int index, const char* label, const char* value);
int ReplaceListItem(int panel, int control, int index, const char* label, int value);
int ReplaceListItem(int panel, int control, int index, const char* label, const char* value);
int DeleteListItem(int panel, int control, int index, int count);  // count -1: to the end
int ClearListCtrl(int panel, int control);
int GetNumListItems(int panel, int control, int* count);
int GetCtrlIndex(int panel, int control, int* index);  // -1 when empty
int SetCtrlIndex(int panel, int control, int index);
int GetLabelFromIndex(int panel, int control, int index, char* buffer, std::size_t size);
template <std::size_t N>
int GetLabelFromIndex(int panel, int control, int index, char (&buffer)[N]) {
    return GetLabelFromIndex(panel, control, index, buffer, N);
}
int GetValueFromIndex(int panel, int control, int index, int* value);
int GetValueFromIndex(int panel, int control, int index, char* buffer, std::size_t size);
int GetIndexFromValue(int panel, int control, int* index, int value);
int GetIndexFromValue(int panel, int control, int* index, const char* value);

// ---- tables
int SetTableCellVal(int panel, int control, Point cell, int value);
int SetTableCellVal(int panel, int control, Point cell, double value);
int SetTableCellVal(int panel, int control, Point cell, const char* value);
int GetTableCellVal(int panel, int control, Point cell, int* value);
int GetTableCellVal(int panel, int control, Point cell, double* value);
int GetTableCellVal(int panel, int control, Point cell, char* buffer, std::size_t size);
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value);
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, const char* value);
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, int* value);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const char* value);
int SetTableRowAttribute(int panel, int control, int row, int attribute, const char* value);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value);
int SetTableRowAttribute(int panel, int control, int row, int attribute, int value);
int SetActiveTableCell(int panel, int control, Point cell);
int GetActiveTableCell(int panel, int control, Point* cell);
int InsertTableRows(int panel, int control, int index, int count, int cellType);  // index -1: append
int DeleteTableRows(int panel, int control, int index, int count);               // count -1: to the end
int GetNumTableRows(int panel, int control, int* rows);
// Ring cells: items of a ring cell (index -1 appends). The value of a ring
// cell is the label of its selected item; SetTableCellVal with an int on a
// ring cell selects the item by index, as SetTableCellValFromIndex does.
int InsertTableCellRingItem(int panel, int control, Point cell, int index, const char* label);
int SetTableCellValFromIndex(int panel, int control, Point cell, int index);
int GetTableCellValIndex(int panel, int control, Point cell, int* index);

// ---- pictures
int DisplayImageFile(int panel, int control, const char* fileName);
int CopyPicture(int srcPanel, int srcControl, int dstPanel, int dstControl);

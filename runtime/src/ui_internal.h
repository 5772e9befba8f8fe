// Inner model of the UI layer: panels, controls and menu bars as the programs
// see them, plus the Qt widgets that show them. The model is the store: every
// value and attribute lives here and is pushed to the widget; a user edit in a
// widget updates the model and then reaches the program's callback.
#pragma once

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "userint.h"

class QEventLoop;

namespace kui {

enum class Kind {
    Numeric,
    String,
    TextMsg,
    TextBox,
    Command,
    Toggle,
    Binary,
    Led,
    Radio,
    Ring,
    ListBox,
    Table,
    Picture,
    Progress,
    Timer,
    Tab,
    Decoration,
};

bool KindFromName(const QString& name, Kind* k);

enum DataType : int { DT_INT = 0, DT_DOUBLE = 1, DT_STRING = 2 };

struct Value {
    long long i = 0;
    double d = 0;
    QString s;
};

struct ListItem {
    QString label;
    Value value;
};

struct Cell {
    int type = CELL_NUMERIC;
    int dataType = DT_INT;
    int precision = 0;
    Value value;
    std::vector<QString> ringItems;
    int ringIndex = -1;
    bool dimmed = false;
    int textColor = COLOR_BLACK;
    int bgColor = COLOR_WHITE;
};

struct Column {
    QString label;
    int type = CELL_NUMERIC;
    int dataType = DT_INT;
    int precision = 0;
    int width = 80;
    bool indicator = false;  // the user cannot edit its cells
    bool hasRange = false;
    double min = 0, max = 0;
    std::vector<QString> ringItems;
};

// What the widgets of a control show now, so that a call that changes
// nothing costs nothing and a change touches only what it changed.
struct Shown {
    bool built = false;   // nothing pushed yet
    int fg = -1, bg = -1, extra = -1, labelColor = -1;
    QString style;        // the style sheet set (the few kinds that keep one)
    // geometry of the control and its label
    int left = 0, top = 0, width = 0, height = 0;
    QString sizeText, labelText;
    bool labelPlaced = false;
    int labelTop = 0, labelLeft = 0;
    bool geomValid = false;
    // pictures
    qint64 imageKey = 0;
    // tables
    QStringList heads, rowHeads;
    bool cellsValid = false;
};

struct TabPage {
    int panel = 0;  // handle of the page's panel
    QString label;
    bool visible = true;
    bool dimmed = false;
};

struct Ctrl {
    int id = 0;
    Kind kind = Kind::Decoration;
    int panel = 0;  // handle of the owning panel
    QString constName;

    int top = 0, left = 0, width = 0, height = 0;
    QString label;
    bool labelVisible = true;
    int labelColor = COLOR_BLACK;
    bool labelPlaced = false;
    int labelTop = 0, labelLeft = 0;

    int dataType = DT_INT;
    Value value;
    bool hasRange = false;
    double min = 0, max = 0;
    int precision = 0;
    bool indicator = false;

    std::vector<ListItem> items;
    int index = -1;

    QString onText, offText;
    bool vertical = false;  // binary switch: lever up and down, on text above the off text
    int onColor = 0x00C000, offColor = COLOR_GRAY;
    int textColor = COLOR_BLACK;
    int bgColor = COLOR_WHITE;
    int frameColor = COLOR_GRAY;
    bool visible = true;
    bool dimmed = false;
    // Seen only where it lies inside control clipTo of the same panel (its
    // place and size as they are now); 0: seen whole.
    int clipTo = 0;
    int fontSize = 0;  // points; 0: the panels' own font

    std::string cbName;
    CtrlCallbackPtr cb = nullptr;
    void* cbData = nullptr;

    // table
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> cells;  // [row][column], from 0
    std::vector<QString> rowLabels;
    bool rowLabelsVisible = true;   // table: the column of row labels is shown
    int headerHeight = 0;           // table: height of the column labels' row; 0: as the font needs
    Point active{1, 1};

    // timer
    double interval = 1.0;
    bool enabled = true;
    bool inCallback = false;

    // tab control
    std::vector<TabPage> pages;
    int activePage = 0;

    // picture
    QImage image;
    QString imageFile;

    // numbered run-time attributes without a role of their own
    std::map<int, long long> kept;

    bool dirty = false;  // user edit not committed yet
    Shown shown;

    QPointer<QWidget> w;
    QPointer<QLabel> labelW;
    QPointer<QTimer> timer;
};

struct Panel {
    int handle = 0;
    int resId = 0;
    QString fileBase;  // "G20"
    std::string filePath;
    int parent = 0;      // parent panel (tab pages, child panels)
    int tabCtrl = 0;     // tab control of the parent that holds this page
    int pageIndex = -1;  // index of the page in that tab control

    QString title;
    int bgColor = COLOR_PANEL;
    int charset = CHARSET_DEFAULT;
    int top = 30, left = 30, width = 400, height = 300;
    bool visible = false;
    bool dimmed = false;

    std::string cbName;
    CtrlCallbackPtr cb = nullptr;
    void* cbData = nullptr;

    std::vector<std::unique_ptr<Ctrl>> ctrls;
    std::vector<int> tabOrder;  // control ids, first = tab position 0
    int activeCtrl = 0;
    bool activeChosen = false;  // the program chose its active control
    int menuBar = 0;
    std::map<int, long long> kept;

    QPointer<QWidget> window;  // top level: the window; page: the page canvas
    QPointer<QWidget> canvas;  // where the controls live

    Ctrl* find(int id) {
        for (auto& c : ctrls)
            if (c->id == id) return c.get();
        return nullptr;
    }
};

struct MenuEntry {
    int id = 0;
    int parent = 0;  // menu id, 0 for the bar
    bool isMenu = false;
    bool separator = false;
    QString name;
    std::string cbName;
    MenuCallbackPtr cb = nullptr;
    void* cbData = nullptr;
    bool dimmed = false;
    bool checked = false;
    bool hasCharset = false;
    int charset = CHARSET_DEFAULT;
    std::vector<int> children;  // entry ids in order (separators have id < 0)
    QPointer<QAction> action;
    QPointer<QMenu> menu;
};

struct MenuBar {
    int handle = 0;
    int resId = 0;
    QString fileBase;
    std::string filePath;
    int panel = 0;
    std::vector<int> top;  // entries on the bar, in order
    std::map<int, MenuEntry> entries;
    QPointer<QMenuBar> w;

    MenuEntry* find(int id) {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : &it->second;
    }
};

// ---- global state of the layer (one GUI thread)
struct State {
    std::map<int, std::unique_ptr<Panel>> panels;
    std::map<int, std::unique_ptr<MenuBar>> menuBars;
    std::vector<std::unique_ptr<Panel>> panelGrave;  // discarded inside a callback
    std::vector<std::unique_ptr<MenuBar>> barGrave;
    std::vector<QPointer<QObject>> widgetGrave;  // windows to delete once no callback runs
    int nextHandle = 1;
    std::string lastError;
    int callbackDepth = 0;
    int popupDepth = 0;
    bool quitPending = false;
    int quitCode = 0;
    bool quitEver = false;
    int quitEverCode = 0;
    std::vector<QEventLoop*> loops;
    bool autoAnswer = false;
    bool autoAnswerSet = false;
    bool lenientCallbacks = false;
    int focusPanel = 0, focusCtrl = 0;  // control that has the keyboard focus
    bool programmaticFocus = false;

    // Drawing while a callback works (PumpPanels): no callback runs from the
    // pump; what would have run waits in "deferred" until the work is done.
    bool pumping = false;
    double lastPump = 0;  // steady clock, seconds
    struct Deferred {
        enum Kind { Event, Key, Tick, Menu } kind = Event;
        int panel = 0, control = 0, event = 0, d1 = 0, d2 = 0;
    };
    std::vector<Deferred> deferred;
    bool deferredArmed = false;
    std::function<void()> drawHook;  // test interface: after each pump
    std::string popupPicture;  // the next popup is pictured into this PNG file
    int beeps = 0;
};

State& S();

// Creates the QApplication on first use; false when none can be made.
bool EnsureApp();
// Watches the pipe of the end signals (endsignal.h) in the event loop, once
// both the application and the pipe exist.
void WatchEndSignals();
bool OffscreenPlatform();

Panel* FindPanel(int handle);
Ctrl* FindCtrl(int panel, int control, Panel** owner = nullptr);
MenuBar* FindMenuBar(int handle);
Panel* TopPanel(Panel* p);  // the top-level panel that holds p

// Texts: the bytes a program gives are in the panel's character set.
QString Dec(int charset, const char* bytes);
std::string Enc(int charset, const QString& text);
int CopyOut(int charset, const std::string& bytes, char* buffer, std::size_t size);
int PanelCharset(int panel);
int MenuCharset(MenuBar* bar, int entryId);

// Callback registry
struct Registered {
    CtrlCallbackPtr ctrl = nullptr;
    MenuCallbackPtr menu = nullptr;
};
bool LookupCallback(const std::string& name, Registered* out);

// Delivers one event to a control's callback (control > 0) or to the panel's
// callback (control 0). Returns the callback's result, 0 when it has none, or
// a negative UI error.
int Dispatch(int panel, int control, int event, int d1 = 0, int d2 = 0);
// A key press: the control's callback, then the panel callbacks of its panel
// and of the panels that hold it.
int DispatchKey(int panel, int control, int keyCode);
// A tick of a timer control; 1 if the callback ran.
int TimerTick(int panel, int control);
int DispatchMenu(int bar, int item);
void AfterCallback();
void FlushWidgetGrave();
// Draws what changed on the panels without running any callback: user input
// stays queued, timer ticks, close and focus events wait until the work is
// done. Called from the blocking waits of the run-time (KeepPanelsDrawn) and
// by ProcessSystemEvents inside a callback.
void PumpPanels();
// True (and the event queued) when a callback must wait for the pump to end.
bool DeferIfPumping(State::Deferred::Kind kind, int panel, int control, int event = 0, int d1 = 0, int d2 = 0);

// Widgets
// Whether the user can put the keyboard focus on the widget: itself, or the
// part of it that takes the focus in its place (a switch's lever).
inline bool TakesFocus(const QWidget* w) {
    if (!w) return false;
    const QWidget* f = w->focusProxy() ? w->focusProxy() : w;
    return f->focusPolicy() != Qt::NoFocus;
}
void BuildPanelWidgets(Panel& p, QWidget* parentCanvas);
void BuildMenuBarWidgets(MenuBar& bar);
void ApplyCtrl(Panel& p, Ctrl& c);
void ApplyCell(Ctrl& c, int row, int col);  // from 0
void ApplyAllCells(Ctrl& c);
void SyncTable(Ctrl& c);
// The model gained (lost) rows first..first+count-1 (from 0): the widget
// follows without redrawing the other rows.
void TableRowsInserted(Ctrl& c, int first, int count);
void TableRowsDeleted(Ctrl& c, int first, int count);
void ApplyGeometry(Ctrl& c);
void ApplyPanel(Panel& p);
void ApplyTabOrder(Panel& p);
void ApplyMenuEntry(MenuBar& bar, MenuEntry& e);
void ApplyTimer(Ctrl& c);
void DestroyPanelWidgets(Panel& p, bool now);
void DestroyMenuBarWidgets(MenuBar& bar, bool now);
QString NumberText(const Ctrl& c);
QString CellText(const Cell& cell);

// Values shared between the public API and the widgets
void CoerceNumeric(Ctrl& c);

// Automation
void AutomationStart();
void AutomationNotePopup(const std::string& title, const std::string& text);
// The popup was pictured into `path` (result 0) or could not be (negative).
void AutomationPopupPictured(const std::string& path, int result);
// The top-level panel is about to go (hidden, discarded, or its menu bar
// discarded): the pictures leave_shot asked of it are taken now.
void AutomationPanelLeaving(int panel);
bool AutomationActive();
// Whether the user can open the page of the tab control by its tab: the
// page is not dimmed and is the first one, or the tab control gives access to
// every page (attribute 2202 not set to 0). The program can still show any
// page.
bool TabPageReachable(const Ctrl& tab, int page);
// Why a user at the panels cannot operate the control now (control 0: the
// panel itself; typing: type a value into it or choose one of its items),
// "" when they can. The steps of the user's hand in automation scripts act
// only where a user could.
std::string UserCannotOperate(int panel, int control, bool typing = false);
// Why a user cannot choose the menu item now, "" when they can.
std::string UserCannotChoose(int menuBar, int item);

// Panel files
int PanelFileIds(const char* fileName, std::vector<int>* panelIds, std::vector<int>* menuBarIds);
int PanelTextCheck(const char* data, std::size_t size);

}  // namespace kui

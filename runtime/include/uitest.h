// Test interface of the UI layer: drive panels without a user.
// In-process tests call these directly; a program started with the
// environment variable KELMORA_AUTOMATION=<script> runs the script's steps
// (see data/panels/README.md, "Automation scripts").
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct PopupRecord {
    std::string title;  // bytes as the program gave them
    std::string text;
    std::string seenTitle;  // as the box shows them: UTF-8, from the character set it is drawn in
    std::string seenText;
};

// When on, MessagePopup records the popup and returns at once (default: on
// when the platform is "offscreen").
void UiTest_SetAutoAnswerPopups(bool on);
const std::vector<PopupRecord>& UiTest_Popups();
void UiTest_ClearPopups();
// With auto-answer off, MessagePopup shows a modal box: whether one is open
// now, and closing it as the user's OK would (true if one was open).
bool UiTest_PopupOpen();
bool UiTest_AnswerOpenPopup();
// The next popup, before it is answered, is pictured into a PNG file as the
// user sees it (its box under its title); nullptr or "" takes that back.
void UiTest_PictureNextPopup(const char* pngPath);

// Fires an event on a control (or on the panel itself with control 0), as the
// user would cause it: value-changing events are delivered to the control's
// callback, key presses go to the control's callback and then the panel's.
int UiTest_FireEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);
int UiTest_PressKey(int panel, int control, int keyCode);
int UiTest_Commit(int panel, int control);      // EVENT_COMMIT
int UiTest_RightClick(int panel, int control);  // EVENT_RIGHT_CLICK
int UiTest_TickTimer(int panel, int timerControl);  // only when the timer is enabled; 1 if it ran
int UiTest_SelectMenu(int menuBar, int menuItem);
int UiTest_ClosePanel(int panel);  // EVENT_CLOSE to the panel callback
// Clicks the tab of page `page` (from 0) of a tab control as the user would
// (a mouse press and release on the tab): 0 when that page is shown then; 1
// when the user cannot click that tab now (the panel not shown, the tab
// control or the page hidden or dimmed, or the page out of reach while the
// tab control gives access to its first page only); negative for no such
// panel, tab control or page.
int UiTest_ClickTab(int panel, int tabControl, int page);
// Why a user cannot operate the control now, as the steps of the user's hand
// in automation scripts see it (control 0: the panel itself; typing: type a
// value or choose an item): "" when they can, else the reason ("it is
// dimmed", "panel G20:1 is not shown", "page 1 of tab control 2 of G20:1 is
// out of reach: ..."). The same for a menu item.
std::string UiTest_WhyNotUsable(int panel, int control, bool typing = false);
std::string UiTest_WhyMenuNotUsable(int menuBar, int menuItem);

// Last help request shown: the file shown ("" when none).
std::string UiTest_LastHelpFile();
// Closes the help viewer as the user does and forgets what it showed: the
// next request opens it afresh (for a test that starts as a program does).
void UiTest_CloseHelp();
// Whether QuitUserInterface was called, and its code.
bool UiTest_QuitRequested(int* code = nullptr);
void UiTest_ResetQuit();
// Panel handles currently loaded (panels and tab pages).
std::vector<int> UiTest_Panels();

// Loading panel files without the program's callbacks (panelshot): names of
// callbacks that are not registered are accepted and bound to nothing.
void UiTest_AllowUnknownCallbacks(bool on);
// The panel and menu bar resource ids of a panel file (LoadPanel's lookup).
int UiTest_PanelFileIds(const char* fileName, std::vector<int>* panelIds,
                        std::vector<int>* menuBarIds);
// Checks the text of a panel file (bytes in memory) as LoadPanel does,
// without callbacks, pictures or widgets: 0, or UIE_BAD_FILE with
// UILastError() naming the place. For fuzzing the panel file reader.
int UiTest_CheckPanelText(const char* data, std::size_t size);
// Of the given controls of a panel, the one drawn in front of the others
// (the last brought to the front); 0 when none of them is drawn.
int UiTest_FrontOf(int panel, const std::vector<int>& controls);
// Ids of the tab controls of a panel, in the file's order.
std::vector<int> UiTest_TabControls(int panel);
// The file of the picture a picture control shows ("" when none, or when
// the control is no picture): what the panel file or CopyPicture put there.
std::string UiTest_PictureFile(int panel, int control);
// Draws a panel (with its menu bar) into a PNG file; 0 or negative.
int UiTest_SavePanelImage(int panel, const char* pngPath);

// What the screen shows of a control (the window system's copy of the
// panel, as drawn so far) compared with the control as the program set it
// now: 1 the same, 0 not (yet) drawn so, negative when the panel or control
// does not exist or the panel was never shown.
int UiTest_CtrlShownOnScreen(int panel, int control);
// Saves what the screen shows of the panel's window into a PNG file.
int UiTest_SaveScreenImage(int panel, const char* pngPath);
// Called each time the layer has drawn the panels while a callback works
// (from the run-time's blocking waits); nullptr removes it.
void UiTest_SetDrawHook(std::function<void()> hook);
// A text picture of a panel as drawn: its title, character set and menu bar
// (a top-level panel), then a line a control in the file's order (timers and
// decorations left out): id, name, kind, "hidden" (and nothing more) or
// "dimmed", its Tab position (controls that take the focus), its label and
// what its face shows, read off its widgets in UTF-8, and colours that differ
// from the kind's own; rings list their items, lists and tables their rows,
// tab controls their pages. The last line lists the controls in the order
// the Tab key visits them.
std::string UiTest_PanelPicture(int panel);
// The Enter key's walk on a panel, read from the running program: each
// control a user can be on (it takes the focus, is shown and usable) is made
// the active control and gets the Enter key, as the program's callbacks see
// it; where the program moves the focus is a step. The steps as chains, one a
// line ("Enter: 44 > 46 > 33 ...", from the controls in the Tab key's order),
// then the controls on which Enter keeps the focus. The active control is
// put back at the end.
std::string UiTest_EnterWalk(int panel);
// A text picture of the help viewer: its title, the contents list (the
// selected entry marked; without `withContents` the marked entry only) and
// the page shown; "help viewer: not open" when it is not shown.
std::string UiTest_HelpPicture(bool withContents = true);
// How many times the program sounded the bell (CVI_Beep).
int UiTest_Beeps();

// Events reach the callbacks named in the panel file: commits, right clicks,
// keys with the run-time's codes, close, focus, timers, menus, popups and the
// end of the event loop. Both the test interface and real Qt input events.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "../support/link_in_place.h"
#include "ui_fixture.h"

namespace {

bool Has(int panel, int control, int event, int d1 = -1) {
    for (const Ev& e : Events())
        if (e.panel == panel && e.control == control && e.event == event && (d1 == -1 || e.d1 == d1)) return true;
    return false;
}

// Sends a key press to a widget as the window system would.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    w->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

}  // namespace

TEST_F(UiTest, CallbacksAreReachedByNameForCommitRightClickAndClose) {
    ASSERT_EQ(UiTest_Commit(panel, 7), 0);
    ASSERT_EQ(UiTest_RightClick(panel, 2), 0);
    ASSERT_EQ(UiTest_ClosePanel(panel), 0);
    ASSERT_EQ(Events().size(), 3u);
    EXPECT_TRUE(Has(panel, 7, EVENT_COMMIT));
    EXPECT_TRUE(Has(panel, 2, EVENT_RIGHT_CLICK));
    EXPECT_TRUE(Has(panel, 0, EVENT_CLOSE));  // the panel callback, control 0
    // A control without a callback takes the event and nothing runs.
    EXPECT_EQ(UiTest_Commit(panel, 10), 0);
    EXPECT_EQ(Events().size(), 3u);
    EXPECT_EQ(UiTest_Commit(panel, 99), UIE_BAD_CONTROL);
}

TEST_F(UiTest, KeyPressGoesToTheControlThenToItsPanels) {
    const int page = Page(0);
    ASSERT_EQ(UiTest_PressKey(page, 2, KEY_ESC), 0);
    ASSERT_EQ(Events().size(), 3u);
    // Control callback first, then the page's callback, then the main panel's.
    EXPECT_EQ(Events()[0].panel, page);
    EXPECT_EQ(Events()[0].control, 2);
    EXPECT_EQ(Events()[1].panel, page);
    EXPECT_EQ(Events()[1].control, 0);
    EXPECT_EQ(Events()[2].panel, panel);
    EXPECT_EQ(Events()[2].control, 0);
    for (const Ev& e : Events()) {
        EXPECT_EQ(e.event, EVENT_KEYPRESS);
        EXPECT_EQ(e.d1, KEY_ESC);
    }
}

TEST_F(UiTest, QtKeysArriveWithTheRunTimesKeyCodes) {
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b", 0x300},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", 0x400},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 0x400},
        {"Left", Qt::Key_Left, Qt::NoModifier, "", 0x800},
        {"Right", Qt::Key_Right, Qt::NoModifier, "", 0x900},
        {"F5", Qt::Key_F5, Qt::NoModifier, "", 0x1400},
        {"F7", Qt::Key_F7, Qt::NoModifier, "", 0x1600},
        {"Shift+F5", Qt::Key_F5, Qt::ShiftModifier, "", 0x11400},
        {"Ctrl+Shift+D", Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, "\x04", 0x50044},
        {"Ctrl+Shift+L", Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, "\x0c", 0x5004C},
        {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, "\x10", 0x40050},
        {"k", Qt::Key_K, Qt::NoModifier, "k", 'k'},
        {"K", Qt::Key_K, Qt::ShiftModifier, "K", 'K'},
    };
    QWidget* name = WidgetOf(panel, 4);  // a text field: it takes the focus
    ASSERT_NE(name, nullptr);
    QWidget* target = name->focusProxy() ? name->focusProxy() : name;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Events().clear();
        SendKey(target, c.key, c.mods, QString::fromLatin1(c.text));
        // Once to the control, once to the panel.
        EXPECT_EQ(std::count_if(Events().begin(), Events().end(), [](const Ev& e) { return e.event == EVENT_KEYPRESS; }), 2);
        EXPECT_TRUE(Has(panel, 4, EVENT_KEYPRESS, c.code));
        EXPECT_TRUE(Has(panel, 0, EVENT_KEYPRESS, c.code));
    }
    // Modifier keys alone are no key press of the run-time.
    Events().clear();
    SendKey(target, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(Events().empty());
}

TEST_F(UiTest, LettersOnARingDoNotChooseAnItemByThemselves) {
    auto* cb = WidgetAs<QComboBox>(panel, 11);
    ASSERT_NE(cb, nullptr);
    ASSERT_EQ(cb->currentIndex(), 1);
    SendKey(cb, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_TRUE(Has(panel, 11, EVENT_KEYPRESS, '1'));
    EXPECT_EQ(cb->currentIndex(), 1);  // no jump to "19200"
    EXPECT_FALSE(Has(panel, 11, EVENT_COMMIT));
}

TEST_F(UiTest, UserEditsSendValueChangedThenCommit) {
    // Numeric: the value reaches the model, then 2 and 1.
    auto* sb = WidgetAs<QDoubleSpinBox>(panel, 2);
    ASSERT_NE(sb, nullptr);
    sb->setValue(9);  // as the arrows do
    long long v = 0;
    ASSERT_EQ(GetCtrlVal(panel, 2, &v), 0);
    EXPECT_EQ(v, 9);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].event, EVENT_VAL_CHANGED);
    EXPECT_EQ(Events()[1].event, EVENT_COMMIT);

    // Text: typed (value changed), then Enter (commit).
    Events().clear();
    auto* le = WidgetAs<QLineEdit>(panel, 4);
    le->setFocus();
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(le, &x);
    char text[16];
    ASSERT_EQ(GetCtrlVal(panel, 4, text), 0);
    EXPECT_STREQ(text, "abcx");
    EXPECT_TRUE(Has(panel, 4, EVENT_VAL_CHANGED));
    EXPECT_FALSE(Has(panel, 4, EVENT_COMMIT));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(le, &enter);
    EXPECT_TRUE(Has(panel, 4, EVENT_COMMIT));

    // Ring: the user's choice.
    Events().clear();
    auto* cb = WidgetAs<QComboBox>(panel, 11);
    emit cb->activated(2);
    ASSERT_EQ(GetCtrlVal(panel, 11, &v), 0);
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(Has(panel, 11, EVENT_VAL_CHANGED));
    EXPECT_TRUE(Has(panel, 11, EVENT_COMMIT));

    // Buttons: a click commits.
    Events().clear();
    WidgetAs<QPushButton>(panel, 7)->click();
    EXPECT_TRUE(Has(panel, 7, EVENT_COMMIT));
    WidgetAs<QPushButton>(panel, 8)->click();  // toggle: on
    ASSERT_EQ(GetCtrlVal(panel, 8, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(WidgetAs<QPushButton>(panel, 8)->text(), QStringLiteral("Running"));
}

TEST_F(UiTest, SetCtrlValFromTheProgramFiresNoEvent) {
    ASSERT_EQ(SetCtrlVal(panel, 2, 50), 0);
    ASSERT_EQ(SetCtrlVal(panel, 4, "xyz"), 0);
    ASSERT_EQ(SetCtrlVal(panel, 11, 0), 0);
    ASSERT_EQ(SetCtrlIndex(panel, 12, 1), 0);
    ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(1, 1), 5), 0);
    ASSERT_EQ(SetCtrlVal(panel, 9, 1), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(UiTest, TableEventsCarryRowAndColumn) {
    auto* tw = WidgetAs<QTableWidget>(panel, 13);
    ASSERT_NE(tw, nullptr);
    qobject_cast<QPushButton*>(tw->cellWidget(2, 3))->click();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].event, EVENT_COMMIT);
    EXPECT_EQ(Events()[0].d1, 3);  // row
    EXPECT_EQ(Events()[0].d2, 4);  // column

    // A user edit of a numeric cell: the value, then 2 and 1 with the cell.
    Events().clear();
    tw->item(1, 0)->setText(QStringLiteral("250"));
    int v = 0;
    ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(1, 2), &v), 0);
    EXPECT_EQ(v, 250);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].event, EVENT_VAL_CHANGED);
    EXPECT_EQ(Events()[0].d1, 2);
    EXPECT_EQ(Events()[0].d2, 1);
    EXPECT_EQ(Events()[1].event, EVENT_COMMIT);

    // Not a number: the cell keeps its value, nothing is sent.
    Events().clear();
    tw->item(1, 0)->setText(QStringLiteral("abc"));
    ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(1, 2), &v), 0);
    EXPECT_EQ(v, 250);
    EXPECT_EQ(tw->item(1, 0)->text(), QStringLiteral("250"));
    EXPECT_TRUE(Events().empty());
}

TEST_F(UiTest, RightClickAndDoubleClickFromTheMouse) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    QWidget* sb = WidgetOf(panel, 2);
    QWidget* inner = sb->focusProxy() ? sb->focusProxy() : sb;
    QPoint at(5, 5);
    QMouseEvent right(QEvent::MouseButtonPress, at, inner->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(inner, &right);
    EXPECT_EQ(std::count_if(Events().begin(), Events().end(),
                            [&](const Ev& e) { return e.control == 2 && e.event == EVENT_RIGHT_CLICK; }),
              1);
    // No context menu of the toolkit opens on a control.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, inner->mapToGlobal(at));
    EXPECT_TRUE(QApplication::sendEvent(inner, &menu));

    auto* lw = WidgetAs<QListWidget>(panel, 12);
    lw->setCurrentRow(1);
    Events().clear();
    QWidget* vp = lw->viewport();
    QPoint item = lw->visualItemRect(lw->item(1)).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, item, vp->mapToGlobal(item), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(vp, &dbl);
    EXPECT_TRUE(Has(panel, 12, EVENT_LEFT_DOUBLE_CLICK, 1));
}

TEST_F(UiTest, CloseBoxAsksThePanelCallbackAndLeavesThePanel) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    QWidget* win = WidgetOf(panel, 2)->window();
    win->close();
    EXPECT_TRUE(Has(panel, 0, EVENT_CLOSE));
    int vis = 0;
    ASSERT_EQ(GetPanelAttribute(panel, ATTR_VISIBLE, &vis), 0);
    EXPECT_EQ(vis, 1);
    EXPECT_TRUE(win->isVisible());
}

TEST_F(UiTest, FocusChangesSendLostAndGotFocus) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    QWidget* win = WidgetOf(panel, 2)->window();
    win->activateWindow();
    QApplication::setActiveWindow(win);
    WidgetOf(panel, 4)->setFocus(Qt::TabFocusReason);
    Events().clear();
    WidgetOf(panel, 2)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(Has(panel, 4, EVENT_LOST_FOCUS));
    EXPECT_TRUE(Has(panel, 2, EVENT_GOT_FOCUS));
    EXPECT_EQ(GetActiveCtrl(panel), 2);
}

TEST_F(UiTest, MenuItemsReachTheirCallbacks) {
    int bar = LoadMenuBar(panel, "UiTest.uir", 1);
    ASSERT_GT(bar, 0) << UILastError();
    ASSERT_EQ(UiTest_SelectMenu(bar, 3), 0);
    ASSERT_EQ(MenuEvents().size(), 1u);
    EXPECT_EQ(MenuEvents()[0].bar, bar);
    EXPECT_EQ(MenuEvents()[0].item, 3);
    EXPECT_EQ(MenuEvents()[0].panel, panel);
    EXPECT_EQ(UiTest_SelectMenu(bar, 99), UIE_BAD_CONTROL);

    // The same through Qt: the menu bar of the window, its actions.
    auto* win = qobject_cast<QMainWindow*>(WidgetOf(panel, 2)->window());
    ASSERT_NE(win, nullptr);
    QMenuBar* mb = win->menuBar();
    ASSERT_NE(mb, nullptr);
    ASSERT_GE(mb->actions().size(), 3);
    EXPECT_EQ(mb->actions()[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(mb->actions()[2]->text(), QStringLiteral("Ver.2017-11-22.A"));
    QMenu* file = mb->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    QAction* open = nullptr;
    for (QAction* a : file->actions())
        if (a->text() == QStringLiteral("&Open")) open = a;
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled());  // dimmed in the file
    ASSERT_EQ(SetMenuBarAttribute(bar, 4, ATTR_DIMMED, 0), 0);
    EXPECT_TRUE(open->isEnabled());
    open->trigger();
    ASSERT_EQ(MenuEvents().size(), 2u);
    EXPECT_EQ(MenuEvents()[1].item, 4);

    ASSERT_EQ(SetMenuBarAttribute(bar, 8, ATTR_ITEM_NAME, "Ver.2017-11-22.B"), 0);
    char name[32];
    ASSERT_EQ(GetMenuBarAttribute(bar, 8, ATTR_ITEM_NAME, name), 0);
    EXPECT_STREQ(name, "Ver.2017-11-22.B");
    EXPECT_EQ(mb->actions()[2]->text(), QStringLiteral("Ver.2017-11-22.B"));
    ASSERT_EQ(SetMenuBarAttribute(bar, 3, ATTR_CHECKED, 1), 0);
    int checked = 0;
    ASSERT_EQ(GetMenuBarAttribute(bar, 3, ATTR_CHECKED, &checked), 0);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(DiscardMenuBar(bar), 0);
    EXPECT_EQ(UiTest_SelectMenu(bar, 3), UIE_BAD_HANDLE);
    EXPECT_EQ(DiscardMenuBar(bar), UIE_BAD_HANDLE);
}

// ---- timers

TEST_F(UiTest, TimerTicksOnlyWhileEnabled) {
    EXPECT_EQ(UiTest_TickTimer(panel, 17), 0);  // disabled in the file
    EXPECT_TRUE(Events().empty());
    ASSERT_EQ(SetCtrlAttribute(panel, 17, ATTR_ENABLED, 1), 0);
    EXPECT_EQ(UiTest_TickTimer(panel, 17), 1);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].event, EVENT_TIMER_TICK);
    EXPECT_EQ(Events()[0].control, 17);
    ASSERT_EQ(SetCtrlAttribute(panel, 17, ATTR_ENABLED, 0), 0);
    EXPECT_EQ(UiTest_TickTimer(panel, 17), 0);
    EXPECT_EQ(Events().size(), 1u);
    int en = 1;
    ASSERT_EQ(GetCtrlAttribute(panel, 17, ATTR_ENABLED, &en), 0);
    EXPECT_EQ(en, 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 17, ATTR_INTERVAL, 0.25), 0);
    double iv = 0;
    ASSERT_EQ(GetCtrlAttribute(panel, 17, ATTR_INTERVAL, &iv), 0);
    EXPECT_DOUBLE_EQ(iv, 0.25);
    EXPECT_EQ(UiTest_TickTimer(panel, 2), UIE_BAD_CONTROL);  // not a timer
}

TEST_F(UiTest, TimerNeverReentersItsOwnCallback) {
    ASSERT_EQ(SetCtrlAttribute(panel, 17, ATTR_ENABLED, 1), 0);
    int inner = -1;
    OnEvent() = [&](const Ev& e) {
        if (e.event == EVENT_TIMER_TICK && inner == -1) inner = UiTest_TickTimer(panel, 17);
    };
    EXPECT_EQ(UiTest_TickTimer(panel, 17), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(UiTest_TickTimer(panel, 17), 1);  // and runs again once it returned
}

// A popup asked for is pictured (once) before it is answered, with its
// text.
TEST_F(UiTest, NextPopupIsPicturedBeforeItIsAnswered) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string first = dir.path() + "/first.png", second = dir.path() + "/second.png";
    ASSERT_EQ(DisplayPanel(panel), 0);
    UiTest_PictureNextPopup(first.c_str());
    ASSERT_EQ(MessagePopup("Write", "Write Success"), 0);
    const QImage a(QString::fromStdString(first));
    ASSERT_FALSE(a.isNull()) << "the popup was not pictured";
    ASSERT_EQ(MessagePopup("Write", "Write Fail"), 0);  // asked for once only
    UiTest_PictureNextPopup(second.c_str());
    ASSERT_EQ(MessagePopup("Write", "Write Fail: the module did not answer"), 0);
    const QImage b(QString::fromStdString(second));
    ASSERT_FALSE(b.isNull());
    EXPECT_NE(a, b) << "two popups with different texts look the same";
    EXPECT_GT(b.width(), a.width()) << "the longer text is not in the picture";
    EXPECT_EQ(UiTest_Popups().size(), 3u);
    EXPECT_FALSE(UiTest_PopupOpen());
    // Taken back: no picture.
    const std::string third = dir.path() + "/third.png";
    UiTest_PictureNextPopup(third.c_str());
    UiTest_PictureNextPopup(nullptr);
    ASSERT_EQ(MessagePopup("Write", "Write Success"), 0);
    EXPECT_FALSE(std::filesystem::exists(third));
}

// Pictures of panels and popups are never written through a symbolic link:
// with a link to a file outside the folder, or a dangling one, under the
// picture's name, the picture fails, the file outside keeps its bytes and
// nothing is created outside.
TEST_F(UiTest, PicturesAreNeverWrittenThroughASymbolicLink) {
    using testsupport::LinkTo;
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    ASSERT_EQ(DisplayPanel(panel), 0);
    const std::string pic = dir.path() + "/picture.png";
    for (LinkTo kind : {LinkTo::File, LinkTo::Nothing}) {
        SCOPED_TRACE(testsupport::LinkToText(kind));
        testsupport::OutsideFolder outside;
        ASSERT_TRUE(outside.Plant(pic, kind));
        EXPECT_EQ(UiTest_SavePanelImage(panel, pic.c_str()), UIE_FILE_NOT_FOUND);
        UiTest_PictureNextPopup(pic.c_str());
        ASSERT_EQ(MessagePopup("Write", "Write Success"), 0);
        EXPECT_TRUE(outside.Untouched());
        EXPECT_TRUE(testsupport::IsSymbolicLink(pic));
    }
    // A picture of the folder's own is written as ever.
    const std::string own = dir.path() + "/own.png";
    ASSERT_EQ(UiTest_SavePanelImage(panel, own.c_str()), 0);
    EXPECT_FALSE(QImage(QString::fromStdString(own)).isNull());
}

TEST_F(UiTest, TimerTicksWaitWhileAPopupIsOpen) {
    UiTest_SetAutoAnswerPopups(false);
    ASSERT_EQ(SetCtrlAttribute(panel, 17, ATTR_ENABLED, 1), 0);
    int tickDuringPopup = -1;
    bool wasOpen = false;
    // While the modal popup runs its loop, a tick is tried and then the popup
    // is answered.
    QTimer::singleShot(0, [&]() {
        wasOpen = UiTest_PopupOpen();
        tickDuringPopup = UiTest_TickTimer(panel, 17);
        UiTest_AnswerOpenPopup();
    });
    ASSERT_EQ(MessagePopup("Title", "Waiting"), 0);
    UiTest_SetAutoAnswerPopups(true);
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(tickDuringPopup, 0);
    EXPECT_FALSE(UiTest_PopupOpen());
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(UiTest_TickTimer(panel, 17), 1);
    ASSERT_EQ(UiTest_Popups().size(), 1u);
    EXPECT_EQ(UiTest_Popups()[0].title, "Title");
    EXPECT_EQ(UiTest_Popups()[0].text, "Waiting");
}

TEST_F(UiTest, PopupsAreRecordedAndAnsweredInTestMode) {
    ASSERT_EQ(MessagePopup("", "Read Success"), 0);
    ASSERT_EQ(MessagePopup("20.1001", "G20 open COM port fail, Program will return to scan device"), 0);
    ASSERT_EQ(UiTest_Popups().size(), 2u);
    EXPECT_EQ(UiTest_Popups()[0].title, "");
    EXPECT_EQ(UiTest_Popups()[1].title, "20.1001");
    EXPECT_FALSE(UiTest_PopupOpen());
    UiTest_ClearPopups();
    EXPECT_TRUE(UiTest_Popups().empty());
}

// ---- the event loop

TEST_F(UiTest, QuitUserInterfaceEndsTheLoopAfterTheCallback) {
    // A real timer runs the loop: its callback asks to quit and goes on; the
    // loop ends when it returns, and no further tick runs.
    int ticks = 0;
    bool afterQuit = false;
    OnEvent() = [&](const Ev& e) {
        if (e.event != EVENT_TIMER_TICK) return;
        ++ticks;
        QuitUserInterface(20);
        afterQuit = true;  // code after the call still runs
    };
    ASSERT_EQ(SetCtrlAttribute(panel, 21, ATTR_ENABLED, 1), 0);
    // Safety net: the loop ends even if the timer never fires.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QuitUserInterface(-99); });
    guard.start(60000);
    EXPECT_EQ(RunUserInterface(), 20);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(afterQuit);
    int code = 0;
    EXPECT_TRUE(UiTest_QuitRequested(&code));
    EXPECT_EQ(code, 20);
    EXPECT_EQ(UiTest_TickTimer(panel, 21), 0);  // the loop has ended: no more ticks
    ProcessSystemEvents();
    EXPECT_EQ(ticks, 1);
}

TEST_F(UiTest, QuitBeforeTheLoopMakesItReturnAtOnce) {
    QuitUserInterface(3);
    EXPECT_EQ(RunUserInterface(), 3);
}

TEST_F(UiTest, DiscardingThePanelInsideItsCallbackIsSafe) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    const int h = panel;
    OnEvent() = [&](const Ev& e) {
        if (e.event == EVENT_COMMIT && e.control == 7) {
            QuitUserInterface(1);
            DiscardPanel(h);
            // The rest of the callback finds the panel gone.
            EXPECT_EQ(SetCtrlVal(h, 2, 1), UIE_BAD_HANDLE);
        }
    };
    WidgetAs<QPushButton>(panel, 7)->click();  // from the button's own signal
    panel = 0;
    ProcessSystemEvents();
    EXPECT_EQ(SetCtrlVal(h, 2, 1), UIE_BAD_HANDLE);
    EXPECT_EQ(WidgetOf(h, 7), nullptr);  // the widgets went too
}

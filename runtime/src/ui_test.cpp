// Test interface of the UI layer: drives panels as a user would, without one.
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>
#include <QWidget>

#include "image_file.h"
#include "ui_internal.h"
#include "uitest.h"

namespace kui {

// Windows discarded inside a callback are deleted once the driving call is
// done (a test or a script step is not inside any widget's own handler).
void FlushWidgetGrave() {
    State& s = S();
    // Inside a callback the grave is left alone; the outermost driving call, or a later flush,
    // deletes the widgets once the depth is back to zero.
    if (s.callbackDepth != 0) return;
    // The list is moved out before anything is deleted, so a delete that discards further widgets
    // adds them to a fresh list rather than the one being walked. Entries that read as null are
    // skipped.
    auto grave = std::move(s.widgetGrave);
    s.widgetGrave.clear();
    for (auto& w : grave)
        if (w) delete w.data();
}

}  // namespace kui

using namespace kui;

namespace {
// Each driving call declares one of these first. Its destructor runs after the dispatch returns,
// on every return path, and flushes the widgets that the call's callbacks discarded.
struct Driven {
    ~Driven() { FlushWidgetGrave(); }
};
}  // namespace

// Key presses take the key path with eventData1 as the key code, and eventData2 is then unused.
// Every other event goes through Dispatch with both data values, and its result is returned as is.
int UiTest_FireEvent(int panel, int control, int event, int eventData1, int eventData2) {
    Driven d;
    if (event == EVENT_KEYPRESS) return DispatchKey(panel, control, eventData1);
    return Dispatch(panel, control, event, eventData1, eventData2);
}

int UiTest_PressKey(int panel, int control, int keyCode) {
    Driven d;
    return DispatchKey(panel, control, keyCode);
}

int UiTest_Commit(int panel, int control) {
    Driven d;
    // Control 0 addresses the panel itself, which takes no commit, so it is refused before any
    // dispatch.
    if (control == 0) return UIE_BAD_CONTROL;
    return Dispatch(panel, control, EVENT_COMMIT);
}

int UiTest_RightClick(int panel, int control) {
    Driven d;
    return Dispatch(panel, control, EVENT_RIGHT_CLICK);
}

int UiTest_TickTimer(int panel, int timerControl) {
    Driven d;
    return TimerTick(panel, timerControl);
}

int UiTest_SelectMenu(int menuBar, int menuItem) {
    Driven d;
    return DispatchMenu(menuBar, menuItem);
}

int UiTest_ClosePanel(int panel) {
    Driven d;
    // Control 0 addresses the panel rather than any of its controls.
    return Dispatch(panel, 0, EVENT_CLOSE);
}

int UiTest_ClickTab(int panel, int tabControl, int page) {
    Driven d;
    // The checks run in this order: panel handle, control kind, page against the model's page
    // list, then page against the widget's tab count. Each failure has its own code.
    if (!FindPanel(panel)) return UIE_BAD_HANDLE;
    Ctrl* c = FindCtrl(panel, tabControl);
    if (!c || c->kind != Kind::Tab) return UIE_BAD_CONTROL;
    if (page < 0 || page >= static_cast<int>(c->pages.size())) return UIE_INDEX;
    auto* tw = qobject_cast<QTabWidget*>(c->w.data());
    if (!tw || page >= tw->count()) return UIE_NO_UI;
    QTabBar* bar = tw->tabBar();
    // What the user sees: a shown, usable tab control with that tab usable.
    if (!tw->isVisible() || !tw->isEnabled() || !bar->isTabVisible(page) || !bar->isTabEnabled(page)) return 1;
    // A tab scrolled out of view has a rect outside bar->rect(), so it gets no synthetic click and
    // falls through to the setCurrentIndex step below.
    const QRect tab = bar->tabRect(page);
    if (tab.isValid() && bar->rect().contains(tab.center())) {
        const QPointF at = tab.center();
        const QPointF global = bar->mapToGlobal(tab.center());
        // A press and then a release at the tab centre are sent synchronously to the bar. The
        // release carries NoButton because no button is held after it.
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    }
    // A tab scrolled out of the bar's sight: the bar's scroll buttons would
    // bring it into sight first.
    if (FindCtrl(panel, tabControl) == c && tw->currentIndex() != page) bar->setCurrentIndex(page);
    // The control is looked up again because the tab change may have run callbacks that removed
    // it. The model's activePage, not the widget, decides the result: 0 when it reached page,
    // otherwise 1.
    c = FindCtrl(panel, tabControl);
    return c && c->activePage == page ? 0 : 1;
}

std::string UiTest_WhyNotUsable(int panel, int control, bool typing) {
    return UserCannotOperate(panel, control, typing);
}

std::string UiTest_WhyMenuNotUsable(int menuBar, int menuItem) { return UserCannotChoose(menuBar, menuItem); }

std::vector<int> UiTest_Panels() {
    std::vector<int> v;
    for (auto& [h, p] : S().panels) v.push_back(h);
    return v;
}

void UiTest_AllowUnknownCallbacks(bool on) { S().lenientCallbacks = on; }

int UiTest_PanelFileIds(const char* fileName, std::vector<int>* panelIds, std::vector<int>* menuBarIds) {
    return PanelFileIds(fileName, panelIds, menuBarIds);
}

int UiTest_CheckPanelText(const char* data, std::size_t size) { return PanelTextCheck(data, size); }

std::vector<int> UiTest_TabControls(int panel) {
    std::vector<int> v;
    if (Panel* p = FindPanel(panel))
        for (auto& c : p->ctrls)
            if (c->kind == Kind::Tab) v.push_back(c->id);
    return v;
}

// Returns the id whose widget sits latest in its parent's child list, which is the one drawn on
// top. For example, indices 2 and 5 give the id at 5. Unknown ids and widgets without a parent are
// skipped, and 0 means none qualified. Controls under different parents are compared by index
// alone.
int UiTest_FrontOf(int panel, const std::vector<int>& controls) {
    int front = 0, frontIndex = -1;
    for (int id : controls) {
        Ctrl* c = FindCtrl(panel, id);
        if (!c || !c->w || !c->w->parentWidget()) continue;
        // Bringing a widget to the front moves it to the end of its parent's children.
        int i = static_cast<int>(c->w->parentWidget()->children().indexOf(c->w.data()));
        if (i > frontIndex) {
            frontIndex = i;
            front = id;
        }
    }
    return front;
}

std::string UiTest_PictureFile(int panel, int control) {
    Ctrl* c = FindCtrl(panel, control);
    return c && c->kind == Kind::Picture ? c->imageFile.toStdString() : std::string();
}

int UiTest_SavePanelImage(int panel, const char* pngPath) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (!pngPath) return UIE_BAD_VALUE;
    Panel* top = TopPanel(p);
    // The image comes from the window of TopPanel(p), not from the panel's own widget.
    QWidget* w = top && top->window ? top->window.data() : nullptr;
    if (!w) return UIE_NO_UI;
    // Polishing the window and activating its layout first lets grab() render the current
    // geometry, even for a window that has never been shown.
    w->ensurePolished();
    if (auto* lay = w->layout()) lay->activate();
    QPixmap pm = w->grab();
    if (pm.isNull()) return UIE_NO_UI;
    // Any failed write is reported as UIE_FILE_NOT_FOUND.
    return kui::SavePngFile(pm, pngPath) ? 0 : UIE_FILE_NOT_FOUND;
}

namespace {

// The panel's window as the window system holds it (what has been drawn),
// or a null pixmap when it was never shown.
QPixmap ScreenCopy(QWidget* win) {
    if (!win || !win->isVisible() || !win->windowHandle()) return QPixmap();
    QScreen* screen = win->windowHandle()->screen();
    // A window with no screen of its own falls back to the primary screen.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return QPixmap();
    return screen->grabWindow(win->winId());
}

}  // namespace

// Compares the screen copy of the control's area with a fresh render of the same area. It returns
// 1 when they match, meaning what is shown is current, and 0 when they differ. It returns error
// codes when there is no window or nothing has been drawn on screen.
int UiTest_CtrlShownOnScreen(int panel, int control) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    Panel* top = TopPanel(p);
    QWidget* win = top && top->window ? top->window.data() : nullptr;
    if (!win || !c->w) return UIE_NO_UI;
    const QPixmap shown = ScreenCopy(win);
    if (shown.isNull()) return UIE_NO_UI;
    if (!c->w->isVisibleTo(win)) return 1;  // nothing of it to draw
    const QRect r(c->w->mapTo(win, QPoint(0, 0)), c->w->size());
    const QPixmap fresh = win->grab();
    auto part = [&r](const QPixmap& pm) {
        // Widget coordinates are logical while both pixmaps hold device pixels, so the rect is
        // scaled by each pixmap's own ratio. For example, x 10 at ratio 2 becomes 20.
        const qreal k = pm.devicePixelRatio();
        const QRect pr(qRound(r.x() * k), qRound(r.y() * k), qRound(r.width() * k), qRound(r.height() * k));
        // Both parts are converted to RGB32 so that a difference in pixel format alone does not
        // make them unequal.
        return pm.copy(pr).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage a = part(shown), b = part(fresh);
    // Parts of different sizes count as not shown.
    if (a.size() != b.size()) return 0;
    return a == b ? 1 : 0;
}

// Saves what the window system holds for the window, not a fresh render. It returns UIE_NO_UI when
// the window is hidden or was never shown.
int UiTest_SaveScreenImage(int panel, const char* pngPath) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (!pngPath) return UIE_BAD_VALUE;
    Panel* top = TopPanel(p);
    const QPixmap shown = ScreenCopy(top && top->window ? top->window.data() : nullptr);
    if (shown.isNull()) return UIE_NO_UI;
    return kui::SavePngFile(shown, pngPath) ? 0 : UIE_FILE_NOT_FOUND;
}

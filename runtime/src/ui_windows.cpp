// Panel windows, tab pages and child panels, and the menu bars on the
// windows: building them, pushing their model, taking them down.
#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

#include "ui_widget_kit.h"

namespace kui {

namespace {

class PanelWindow : public QMainWindow {
public:
    explicit PanelWindow(int handle) : handle_(handle) {}

protected:
    // Ignoring the event keeps the window open whatever the callback does, and the FindPanel check
    // means no close event is sent once the panel's record is gone.
    void closeEvent(QCloseEvent* ev) override {
        // The program decides: its panel callback gets the close event and
        // discards the panel when it wants to.
        ev->ignore();
        if (FindPanel(handle_)) Dispatch(handle_, 0, EVENT_CLOSE, 0, 0);
    }

private:
    int handle_;
};

}  // namespace

// Pushes the panel model onto widgets that already exist and does nothing before BuildPanelWidgets
// has made the canvas. A tab page, with a parent and a tab control, gets only its background,
// because its place and size are set by the tab widget.
void ApplyPanel(Panel& p) {
    if (!p.canvas) return;
    QPalette pal = p.canvas->palette();
    pal.setColor(QPalette::Window, QCol(p.bgColor));
    p.canvas->setPalette(pal);
    p.canvas->setAutoFillBackground(true);
    if (p.parent == 0 && p.window) {
        auto* win = static_cast<QMainWindow*>(p.window.data());
        win->setWindowTitle(p.title);
        // A zero or negative size becomes 1 pixel, so a width of 0 gives a 1-pixel-wide canvas.
        p.canvas->setFixedSize(std::max(p.width, 1), std::max(p.height, 1));
        win->adjustSize();
        // The window is sized to its hint, that is the fixed canvas plus any menu bar, and then
        // locked to that size; the menu bar functions call ApplyPanel again after the bar changes
        // so the window fits it.
        win->setFixedSize(win->sizeHint());
        win->move(p.left, p.top);
        win->setEnabled(!p.dimmed);
        // The window's visibility is changed only when it differs from the model.
        if (p.visible != win->isVisible()) win->setVisible(p.visible);
    } else if (p.tabCtrl == 0 && p.window) {
        p.window->setGeometry(p.left, p.top, std::max(p.width, 1), std::max(p.height, 1));
        p.window->setEnabled(!p.dimmed);
        p.window->setVisible(p.visible);
    }
}

// Chains focus in the order the ids appear; an id with no control, or a control that takes no
// focus, is skipped without breaking the chain, so the order 3, 7, 5 with 7 unfocusable links 3
// straight to 5.
void ApplyTabOrder(Panel& p) {
    QWidget* prev = nullptr;
    for (int id : p.tabOrder) {
        Ctrl* c = p.find(id);
        if (!c || !TakesFocus(c->w)) continue;
        // A switch's lever takes the focus for it: the lever takes its place.
        QWidget* w = c->w->focusProxy() ? c->w->focusProxy() : c->w.data();
        if (prev) QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

// Makes one of three shapes: a top-level window with a central canvas, a bare page widget for a
// tab control, or a boxed frame inside parentCanvas that is both window and canvas. Each widget is
// tagged with the panel handle. Controls are built first, then tab pages, then every control gets
// its model, then the tab order and the panel itself.
void BuildPanelWidgets(Panel& p, QWidget* parentCanvas) {
    if (p.parent == 0) {
        auto* win = new PanelWindow(p.handle);
        win->setProperty("kui_panel", p.handle);
        auto* canvas = new QWidget;
        canvas->setProperty("kui_panel", p.handle);
        win->setCentralWidget(canvas);
        p.window = win;
        p.canvas = canvas;
    } else if (p.tabCtrl != 0) {
        auto* canvas = new QWidget;  // the tab control takes it as a page
        canvas->setProperty("kui_panel", p.handle);
        p.window = canvas;
        p.canvas = canvas;
    } else {
        auto* frame = new QFrame(parentCanvas);
        frame->setFrameShape(QFrame::Box);
        frame->setProperty("kui_panel", p.handle);
        p.window = frame;
        p.canvas = frame;
    }
    for (auto& c : p.ctrls) BuildCtrl(p, *c, p.canvas);
    // Tab pages: their panels are built by the caller and put in here.
    for (auto& c : p.ctrls) {
        if (c->kind != Kind::Tab || !c->w) continue;
        auto* tw = static_cast<QTabWidget*>(c->w.data());
        // Keeps addTab, which changes the current page as the first tab goes in, from sending the
        // tab widget's signals while pages are added.
        QSignalBlocker block(tw);
        for (auto& pg : c->pages) {
            Panel* page = FindPanel(pg.panel);
            if (!page) continue;
            // No parent canvas is passed because addTab takes the page widget over.
            BuildPanelWidgets(*page, nullptr);
            tw->addTab(page->canvas, AccessText(pg.label));
            ApplyPanel(*page);
        }
    }
    for (auto& c : p.ctrls) ApplyCtrl(p, *c);
    ApplyTabOrder(p);
    ApplyPanel(p);
}

// Timers stop first, even for a panel with no window. With now false, the window is deleted when
// events run and is kept in widgetGrave through a guarded pointer; entries whose objects are
// already gone are pruned on each call, so the list only holds deletions still pending.
void DestroyPanelWidgets(Panel& p, bool now) {
    for (auto& c : p.ctrls)
        if (c->timer) c->timer->stop();
    if (!p.window) return;
    if (p.tabCtrl != 0) return;  // a page goes with its tab control
    p.window->hide();
    if (now) delete p.window.data();
    else {
        p.window->deleteLater();
        auto& grave = S().widgetGrave;
        grave.erase(std::remove_if(grave.begin(), grave.end(), [](const QPointer<QObject>& o) { return o.isNull(); }),
                    grave.end());
        grave.push_back(p.window.data());
    }
}

// ---- menu bars

void ApplyMenuEntry(MenuBar& bar, MenuEntry& e) {
    (void)bar;
    QString text = AccessText(e.name);
    if (e.menu) {
        e.menu->setTitle(text);
        e.menu->setEnabled(!e.dimmed);
    }
    if (e.action) {
        e.action->setText(text);
        e.action->setEnabled(!e.dimmed);
        // Once an action is checkable it stays so; an entry that was never checked stays a plain
        // action.
        e.action->setCheckable(e.checked || e.action->isCheckable());
        e.action->setChecked(e.checked);
    }
}

// Builds an entry and, for a menu, its children in order: an id below zero becomes a separator,
// and an unknown id is skipped. A menu keeps both its QMenu and its menu action so that
// ApplyMenuEntry sets title and state on both.
static void BuildEntry(MenuBar& bar, MenuEntry& e, QMenu* parentMenu, QMenuBar* mb) {
    const int handle = bar.handle, id = e.id;
    if (e.isMenu) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString()) : mb->addMenu(QString());
        e.menu = m;
        e.action = m->menuAction();
        for (int child : e.children) {
            if (child < 0) {
                m->addSeparator();
                continue;
            }
            if (MenuEntry* ce = bar.find(child)) BuildEntry(bar, *ce, m, mb);
        }
    } else {
        QAction* a = parentMenu ? parentMenu->addAction(QString()) : mb->addAction(QString());
        e.action = a;
        // The handle and id are captured by value, so the connection holds no reference to the bar
        // or entry, and the action as context drops the connection when the action is deleted.
        QObject::connect(a, &QAction::triggered, a, [handle, id]() { DispatchMenu(handle, id); });
    }
    ApplyMenuEntry(bar, e);
}

void BuildMenuBarWidgets(MenuBar& bar) {
    Panel* p = FindPanel(bar.panel);
    // Only a top-level panel whose window exists gets a menu bar; otherwise nothing is built and
    // bar.w stays as it was.
    if (!p || p->parent != 0 || !p->window) return;
    auto* win = static_cast<QMainWindow*>(p->window.data());
    auto* mb = new QMenuBar;
    for (int id : bar.top) {
        if (MenuEntry* e = bar.find(id)) BuildEntry(bar, *e, nullptr, mb);
    }
    win->setMenuBar(mb);  // the window owns it (and drops an earlier bar)
    bar.w = mb;
    ApplyPanel(*p);
}

void DestroyMenuBarWidgets(MenuBar& bar, bool now) {
    if (!bar.w) return;
    Panel* p = FindPanel(bar.panel);
    // Only when the bar is still the window's menu widget does the window take it down; the window
    // is then refitted without it.
    if (p && p->window && static_cast<QMainWindow*>(p->window.data())->menuWidget() == bar.w) {
        // The window lets go of its bar and deletes it when events run.
        static_cast<QMainWindow*>(p->window.data())->setMenuWidget(nullptr);
        ApplyPanel(*p);
        return;
    }
    bar.w->hide();
    if (now) delete bar.w.data();
    else bar.w->deleteLater();
}

}  // namespace kui

// The UI layer's core: the application object, the callback registry, event
// delivery to the programs' callbacks, the event loop and message popups.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTableWidget>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

#include "busy.h"
#include "charset.h"
#include "endsignal.h"
#include "image_file.h"
#include "ui_internal.h"
#include "uitest.h"

namespace kui {

State& S() {
    static State* state = new State;  // lives for the whole process
    return *state;
}

namespace {

std::map<std::string, Registered>& Registry() {
    static auto* reg = new std::map<std::string, Registered>;
    return *reg;
}

std::vector<PopupRecord>& Popups() {
    static auto* popups = new std::vector<PopupRecord>;
    return *popups;
}

QPointer<QMessageBox>& OpenPopup() {
    static QPointer<QMessageBox> box;
    return box;
}

bool ticksStopped = false;

// Finds the panel and control a widget belongs to (control 0: the panel's own
// area).
bool WidgetOwner(QObject* obj, int* panel, int* control) {
    for (QObject* o = obj; o; o = o->parent()) {
        QVariant pc = o->property("kui_ctrl");
        QVariant pp = o->property("kui_panel");
        if (pp.isValid()) {
            *panel = pp.toInt();
            *control = pc.isValid() ? pc.toInt() : 0;
            return FindPanel(*panel) != nullptr;
        }
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
            !o->property("kui_popup_of_ctrl").isValid())
            break;
    }
    return false;
}

int KeyCodeOf(const QKeyEvent* ke) {
    const Qt::KeyboardModifiers m = ke->modifiers();
    const int key = ke->key();
    int mods = 0;
    if (m & Qt::ShiftModifier) mods |= KEY_MOD_SHIFT;
    if (m & Qt::ControlModifier) mods |= KEY_MOD_CTRL;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return 0;
    case Qt::Key_Escape: return KEY_ESC | mods;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KEY_ENTER | mods;
    case Qt::Key_Tab: return KEY_TAB | mods;
    case Qt::Key_Backtab: return KEY_TAB | mods | KEY_MOD_SHIFT;
    case Qt::Key_Backspace: return KEY_BACKSPACE | mods;
    case Qt::Key_Delete: return 0x500 | mods;
    case Qt::Key_Up: return KEY_UP | mods;
    case Qt::Key_Down: return KEY_DOWN | mods;
    case Qt::Key_Left: return KEY_LEFT | mods;
    case Qt::Key_Right: return KEY_RIGHT | mods;
    case Qt::Key_PageUp: return 0xA00 | mods;
    case Qt::Key_PageDown: return 0xB00 | mods;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return (KEY_F1 + (key - Qt::Key_F1) * 0x100) | mods;
    if (m & Qt::AltModifier) return 0;  // menu access keys belong to the menu bar
    if (m & Qt::ControlModifier) {
        if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
            return key | mods;
        return 0;
    }
    const QString t = ke->text();
    if (t.size() == 1 && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7F) return t.at(0).unicode();
    return 0;
}

class UiFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::KeyPress: return OnKey(obj, static_cast<QKeyEvent*>(ev));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: OnMouse(obj, static_cast<QMouseEvent*>(ev)); return false;
        case QEvent::ContextMenu: {
            int p = 0, c = 0;
            return WidgetOwner(obj, &p, &c);  // controls have no context menus
        }
        default: return false;
        }
    }

private:
    // A key or mouse event not taken by its receiver travels on to the
    // receiver's parents; the program sees it once, at the first receiver.
    static bool Propagating(QObject* obj, const QEvent* ev, int kind) {
        static const QEvent* lastEv = nullptr;
        static QPointer<QObject> lastRecv;
        static int lastKind = 0;
        bool ancestor = false;
        if (lastEv == ev && lastKind == kind && lastRecv)
            for (QObject* o = lastRecv->parent(); o; o = o->parent())
                if (o == obj) ancestor = true;
        if (ancestor) return true;
        lastEv = ev;
        lastRecv = obj;
        lastKind = kind;
        return false;
    }

    bool OnKey(QObject* obj, QKeyEvent* ke) {
        if (Propagating(obj, ke, (ke->key() << 8) ^ static_cast<int>(ke->modifiers()))) return false;
        int panel = 0, control = 0;
        if (!WidgetOwner(obj, &panel, &control)) return false;
        const int code = KeyCodeOf(ke);
        if (code == 0) return false;
        Ctrl* c = control ? FindCtrl(panel, control) : nullptr;
        const Kind kind = c ? c->kind : Kind::Decoration;
        QPointer<QWidget> before = QApplication::focusWidget();
        DispatchKey(panel, control, code);
        if (!FindPanel(panel) || S().quitPending) return true;
        if ((code & 0xFFFF) == KEY_ENTER && QApplication::focusWidget() != before) return true;
        // Rings and lists do not search their items by letter: the programs
        // choose an item for a letter themselves.
        if ((kind == Kind::Ring || kind == Kind::ListBox) && code >= 0x20 && code < 0x100) return true;
        return false;
    }

    void OnMouse(QObject* obj, QMouseEvent* me) {
        if (Propagating(obj, me, 1000 + static_cast<int>(me->type()))) return;
        int panel = 0, control = 0;
        if (!WidgetOwner(obj, &panel, &control)) return;
        const bool right = me->button() == Qt::RightButton && me->type() == QEvent::MouseButtonPress;
        const bool dbl = me->button() == Qt::LeftButton && me->type() == QEvent::MouseButtonDblClick;
        if (!right && !dbl) return;
        Ctrl* c = control ? FindCtrl(panel, control) : nullptr;
        int d1 = 0, d2 = 0;
        if (c && c->w) {
            QPoint pos = c->w->mapFromGlobal(me->globalPosition().toPoint());
            d1 = pos.y();
            d2 = pos.x();
            if (dbl && c->kind == Kind::ListBox) {
                auto* lw = qobject_cast<QListWidget*>(c->w.data());
                d1 = lw ? lw->currentRow() : c->index;
                d2 = 0;
            }
        }
        if (c && c->dimmed) return;
        Dispatch(panel, control, right ? EVENT_RIGHT_CLICK : EVENT_LEFT_DOUBLE_CLICK, d1, d2);
    }
};

void OnFocusChanged(QWidget* /*old*/, QWidget* now) {
    if (!now) return;
    int panel = 0, control = 0;
    if (!WidgetOwner(now, &panel, &control) || control == 0) return;
    State& s = S();
    if (s.focusPanel == panel && s.focusCtrl == control) return;
    const int oldPanel = s.focusPanel, oldCtrl = s.focusCtrl;
    s.focusPanel = panel;
    s.focusCtrl = control;
    if (Panel* p = FindPanel(panel)) p->activeCtrl = control;
    if (s.programmaticFocus) return;
    if (oldCtrl && FindCtrl(oldPanel, oldCtrl)) Dispatch(oldPanel, oldCtrl, EVENT_LOST_FOCUS);
    if (FindCtrl(panel, control)) Dispatch(panel, control, EVENT_GOT_FOCUS);
}

std::string ProgramName() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "kelmora";
    buf[n] = 0;
    const char* slash = std::strrchr(buf, '/');
    return slash ? slash + 1 : buf;
}

}  // namespace

namespace {
// Set once the application object exists, from the thread that made it.
std::atomic<bool> appReady{false};
std::thread::id guiThread;
}  // namespace

bool EnsureApp() {
    static bool ready = false;
    if (ready) return true;
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    } else {
        const char* plat = std::getenv("QT_QPA_PLATFORM");
        const char* disp = std::getenv("DISPLAY");
        const char* way = std::getenv("WAYLAND_DISPLAY");
        if ((!plat || !*plat) && (!disp || !*disp) && (!way || !*way)) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::fprintf(stderr, "No display found: panels are drawn offscreen (QT_QPA_PLATFORM=offscreen).\n");
        }
        static int argc = 1;
        static char arg0[256];
        std::snprintf(arg0, sizeof arg0, "%s", ProgramName().c_str());
        static char* argv[] = {arg0, nullptr};
        new QApplication(argc, argv);  // lives for the whole process
    }
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(new UiFilter(qApp));
    QObject::connect(qApp, &QApplication::focusChanged, qApp, &OnFocusChanged);
    guiThread = std::this_thread::get_id();
    appReady = true;
    ready = true;
    WatchEndSignals();
    return true;
}

bool OffscreenPlatform() {
    if (!QGuiApplication::instance()) {
        const char* plat = std::getenv("QT_QPA_PLATFORM");
        return plat && std::strncmp(plat, "offscreen", 9) == 0;
    }
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

Panel* FindPanel(int handle) {
    auto& m = S().panels;
    auto it = m.find(handle);
    return it == m.end() ? nullptr : it->second.get();
}

Ctrl* FindCtrl(int panel, int control, Panel** owner) {
    Panel* p = FindPanel(panel);
    if (!p) return nullptr;
    if (owner) *owner = p;
    return p->find(control);
}

MenuBar* FindMenuBar(int handle) {
    auto& m = S().menuBars;
    auto it = m.find(handle);
    return it == m.end() ? nullptr : it->second.get();
}

Panel* TopPanel(Panel* p) {
    while (p && p->parent) {
        Panel* up = FindPanel(p->parent);
        if (!up) break;
        p = up;
    }
    return p;
}

static std::size_t BoundedLen(const char* s) { return s ? strnlen(s, 1u << 20) : 0; }

QString Dec(int charset, const char* bytes) {
    if (!bytes) return QString();
    std::string u = CharsetToUtf8(charset, std::string_view(bytes, BoundedLen(bytes)));
    return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}

std::string Enc(int charset, const QString& text) {
    QByteArray u = text.toUtf8();
    return Utf8ToCharset(charset, std::string_view(u.constData(), static_cast<std::size_t>(u.size())));
}

int CopyOut(int charset, const std::string& bytes, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return UIE_TOO_SMALL;
    if (bytes.size() < size) {
        std::memcpy(buffer, bytes.data(), bytes.size());
        buffer[bytes.size()] = 0;
        return 0;
    }
    std::size_t n = CharsetCutLength(charset, bytes, size - 1);
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = 0;
    return UIE_TOO_SMALL;
}

int PanelCharset(int panel) {
    Panel* p = FindPanel(panel);
    return p ? p->charset : CHARSET_DEFAULT;
}

int MenuCharset(MenuBar* bar, int entryId) {
    for (int id = entryId; id != 0;) {
        MenuEntry* e = bar->find(id);
        if (!e) break;
        if (e->hasCharset) return e->charset;
        id = e->parent;
    }
    return PanelCharset(bar->panel);
}

bool LookupCallback(const std::string& name, Registered* out) {
    auto& reg = Registry();
    auto it = reg.find(name);
    if (it == reg.end()) return false;
    *out = it->second;
    return true;
}

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs what waited for a pump, once no callback runs.
void RunDeferred() {
    State& s = S();
    s.deferredArmed = false;
    if (s.pumping || s.callbackDepth > 0) return;  // armed again when that work ends
    std::vector<State::Deferred> items = std::move(s.deferred);
    s.deferred.clear();
    for (const auto& d : items) {
        switch (d.kind) {
        case State::Deferred::Event: Dispatch(d.panel, d.control, d.event, d.d1, d.d2); break;
        case State::Deferred::Key: DispatchKey(d.panel, d.control, d.d1); break;
        case State::Deferred::Tick: TimerTick(d.panel, d.control); break;
        case State::Deferred::Menu: DispatchMenu(d.panel, d.control); break;
        }
    }
}

void ArmDeferred() {
    State& s = S();
    if (s.deferred.empty() || s.deferredArmed || !QCoreApplication::instance()) return;
    s.deferredArmed = true;
    QTimer::singleShot(0, QCoreApplication::instance(), &RunDeferred);
}

}  // namespace

bool DeferIfPumping(State::Deferred::Kind kind, int panel, int control, int event, int d1, int d2) {
    State& s = S();
    if (!s.pumping) return false;
    // A timer that already waits needs no second tick.
    if (kind == State::Deferred::Tick)
        for (const auto& d : s.deferred)
            if (d.kind == kind && d.panel == panel && d.control == control) return true;
    if (s.deferred.size() < 10000) s.deferred.push_back({kind, panel, control, event, d1, d2});
    return true;
}

void PumpPanels() {
    State& s = S();
    if (s.pumping || !QCoreApplication::instance()) return;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    s.pumping = true;
    // User input stays queued for after the work (it is not dropped); the
    // rest (paints, layouts, window exposures, timers) runs, and whatever of
    // it would call the program waits in the deferred list.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    s.pumping = false;
    s.lastPump = SteadySeconds();
    if (s.callbackDepth == 0) ArmDeferred();
    if (s.drawHook) s.drawHook();
}

void AfterCallback() {
    State& s = S();
    if (s.callbackDepth == 0) {
        s.panelGrave.clear();
        s.barGrave.clear();
        ArmDeferred();
    }
}

int Dispatch(int panel, int control, int event, int d1, int d2) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (DeferIfPumping(State::Deferred::Event, panel, control, event, d1, d2)) return 0;
    CtrlCallbackPtr cb = nullptr;
    void* data = nullptr;
    if (control == 0) {
        cb = p->cb;
        data = p->cbData;
    } else {
        Ctrl* c = p->find(control);
        if (!c) return UIE_BAD_CONTROL;
        cb = c->cb;
        data = c->cbData;
    }
    if (!cb) return 0;
    State& s = S();
    ++s.callbackDepth;
    int r = cb(panel, control, event, data, d1, d2);
    --s.callbackDepth;
    AfterCallback();
    return r;
}

int DispatchKey(int panel, int control, int keyCode) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (control != 0 && !p->find(control)) return UIE_BAD_CONTROL;
    if (DeferIfPumping(State::Deferred::Key, panel, control, 0, keyCode)) return 0;
    if (control != 0) {
        int r = Dispatch(panel, control, EVENT_KEYPRESS, keyCode, 0);
        if (r > 0) return r;  // the control swallowed the key
    }
    // Then the panel of the control and the panels that hold it (a key on a
    // tab page reaches the main panel's callback too).
    std::vector<int> chain;
    for (Panel* q = FindPanel(panel); q; q = q->parent ? FindPanel(q->parent) : nullptr) chain.push_back(q->handle);
    for (int h : chain) {
        if (!FindPanel(h)) break;
        int r = Dispatch(h, 0, EVENT_KEYPRESS, keyCode, 0);
        if (r > 0) return r;
    }
    return 0;
}

int TimerTick(int panel, int control) {
    Ctrl* c = FindCtrl(panel, control);
    if (!c) return FindPanel(panel) ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    if (c->kind != Kind::Timer) return UIE_BAD_CONTROL;
    State& s = S();
    if (!c->enabled || s.quitPending || ticksStopped) return 0;
    if (DeferIfPumping(State::Deferred::Tick, panel, control)) return 0;
    if (c->inCallback || s.popupDepth > 0) return 0;
    c->inCallback = true;
    Dispatch(panel, control, EVENT_TIMER_TICK, 0, 0);
    if (Ctrl* again = FindCtrl(panel, control)) again->inCallback = false;
    return 1;
}

int DispatchMenu(int barHandle, int item) {
    MenuBar* bar = FindMenuBar(barHandle);
    if (!bar) return UIE_BAD_HANDLE;
    MenuEntry* e = bar->find(item);
    if (!e) return UIE_BAD_CONTROL;
    if (!e->cb) return 0;
    if (DeferIfPumping(State::Deferred::Menu, barHandle, item)) return 0;
    MenuCallbackPtr cb = e->cb;
    void* data = e->cbData;
    int panel = bar->panel;
    State& s = S();
    ++s.callbackDepth;
    cb(barHandle, item, data, panel);
    --s.callbackDepth;
    AfterCallback();
    return 0;
}

}  // namespace kui

using namespace kui;

void KeepPanelsDrawn() {
    if (!appReady || std::this_thread::get_id() != guiThread) return;
    State& s = S();
    if (s.pumping) return;
    constexpr double kPumpInterval = 0.05;
    if (SteadySeconds() - s.lastPump < kPumpInterval) return;
    PumpPanels();
}

// ---- public API

const char* UILastError() { return S().lastError.c_str(); }

void RegisterCallbacks(const std::vector<CallbackEntry>& table) {
    for (const auto& e : table) {
        if (!e.name) continue;
        Registered r;
        r.ctrl = e.ctrl;
        r.menu = e.menu;
        Registry()[e.name] = r;
    }
}

void ClearCallbacks() { Registry().clear(); }

namespace {
// The program's event loop has returned: what follows is its own exit. A
// stop signal noted after the exit routine's own check (a hand-over that
// started the next program, the end of the exit routine) ends it here, by
// the signal, rather than with an exit code that hides it; this is the last
// check, and one that comes later ends it by its default action.
void EndIfLeaving() {
    const State& s = S();
    if (s.loops.empty() && s.callbackDepth == 0 && !s.pumping) EndSignalsLastCheck();
}
}  // namespace

int RunUserInterface() {
    if (!EnsureApp()) return UIE_NO_UI;
    State& s = S();
    if (s.quitPending) {
        s.quitPending = false;
        EndIfLeaving();
        return s.quitCode;
    }
    ticksStopped = false;
    QEventLoop loop;
    s.loops.push_back(&loop);
    if (s.loops.size() == 1) AutomationStart();
    int code = loop.exec();
    s.loops.pop_back();
    if (s.quitPending) code = s.quitCode;
    s.quitPending = false;
    if (s.loops.empty()) ticksStopped = true;
    if (s.callbackDepth == 0) AfterCallback();
    EndIfLeaving();
    return code;
}

int QuitUserInterface(int returnCode) {
    State& s = S();
    s.quitPending = true;
    s.quitCode = returnCode;
    s.quitEver = true;
    s.quitEverCode = returnCode;
    if (!s.loops.empty()) s.loops.back()->exit(returnCode);
    return 0;
}

int ProcessSystemEvents() {
    if (!EnsureApp()) return UIE_NO_UI;
    // Inside a callback it draws what the callback set so far, and nothing
    // else runs meanwhile.
    if (S().callbackDepth > 0 || S().pumping) {
        PumpPanels();
        return 0;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (S().callbackDepth == 0 && S().loops.empty()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AfterCallback();
    }
    return 0;
}

static bool AutoAnswer() {
    State& s = S();
    if (s.autoAnswerSet) return s.autoAnswer;
    return OffscreenPlatform() || AutomationActive();
}

// A popup has no panel: its texts are taken in the set of the panel the user
// works in (the one with the focus, else the latest shown), as the program
// writes them in its language.
static int PopupCharset() {
    State& s = S();
    if (Panel* f = FindPanel(s.focusPanel)) return f->charset;
    for (auto it = s.panels.rbegin(); it != s.panels.rend(); ++it)
        if (it->second->parent == 0 && it->second->visible) return it->second->charset;
    return CHARSET_DEFAULT;
}

// A picture of the popup as the user sees it: the box with its window title
// above it, in the style's title bar.
static int SavePopupPicture(const QString& title, const QString& text, QWidget* parent, const std::string& path) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    // Laid out and drawn as when it is shown, but never put on the screen:
    // no window is activated and no focus moves.
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.show();
    const QPixmap face = box.grab();
    box.hide();
    if (face.isNull()) return UIE_NO_UI;
    QStyleOptionTitleBar bar;
    bar.initFrom(&box);
    bar.state |= QStyle::State_Active;
    bar.text = title;
    bar.titleBarState = Qt::WindowActive;
    bar.titleBarFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    bar.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarCloseButton;
    QStyle* st = box.style();
    const int h = std::max(st->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &box), box.fontMetrics().height() + 8);
    const qreal dpr = face.devicePixelRatio();
    const QSize size = face.deviceIndependentSize().toSize();
    QPixmap pm(qRound(size.width() * dpr), qRound((size.height() + h) * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(box.palette().color(QPalette::Window));
    {
        QPainter p(&pm);
        bar.rect = QRect(0, 0, size.width(), h);
        st->drawComplexControl(QStyle::CC_TitleBar, &bar, &p, &box);
        p.drawPixmap(0, h, face);
    }
    return kui::SavePngFile(pm, path.c_str()) ? 0 : UIE_FILE_NOT_FOUND;
}

int MessagePopup(const char* title, const char* message) {
    if (!EnsureApp()) return UIE_NO_UI;
    PopupRecord rec;
    rec.title = title ? std::string(title, strnlen(title, 1u << 20)) : std::string();
    rec.text = message ? std::string(message, strnlen(message, 1u << 20)) : std::string();
    const int cs = PopupCharset();
    rec.seenTitle = Dec(cs, rec.title.c_str()).toStdString();
    rec.seenText = Dec(cs, rec.text.c_str()).toStdString();
    auto& popups = Popups();
    if (popups.size() >= 10000) popups.erase(popups.begin());
    popups.push_back(rec);
    AutomationNotePopup(rec.title, rec.text);

    QWidget* parent = QApplication::activeWindow();
    if (!S().popupPicture.empty()) {
        const std::string path = std::exchange(S().popupPicture, std::string());
        AutomationPopupPictured(path, SavePopupPicture(Dec(cs, title), Dec(cs, message), parent, path));
    }
    if (AutoAnswer()) return 0;

    QMessageBox box(QMessageBox::NoIcon, Dec(cs, title), Dec(cs, message), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    OpenPopup() = &box;
    State& s = S();
    ++s.popupDepth;
    box.exec();
    --s.popupDepth;
    OpenPopup() = nullptr;
    return 0;
}

void CVI_Beep() {
    ++S().beeps;
    if (EnsureApp()) QApplication::beep();
}

// ---- test interface: popups and quit

int UiTest_Beeps() { return S().beeps; }

void UiTest_SetDrawHook(std::function<void()> hook) { S().drawHook = std::move(hook); }

void UiTest_SetAutoAnswerPopups(bool on) {
    S().autoAnswerSet = true;
    S().autoAnswer = on;
}

const std::vector<PopupRecord>& UiTest_Popups() { return Popups(); }

void UiTest_ClearPopups() { Popups().clear(); }

void UiTest_PictureNextPopup(const char* pngPath) { S().popupPicture = pngPath ? pngPath : ""; }

bool UiTest_PopupOpen() { return !OpenPopup().isNull(); }

bool UiTest_AnswerOpenPopup() {
    QPointer<QMessageBox>& box = OpenPopup();
    if (box.isNull()) return false;
    box->done(QMessageBox::Ok);
    return true;
}

bool UiTest_QuitRequested(int* code) {
    if (code) *code = S().quitEverCode;
    return S().quitEver;
}

void UiTest_ResetQuit() {
    State& s = S();
    s.quitPending = false;
    s.quitEver = false;
    s.quitEverCode = 0;
    ticksStopped = false;
}

// Fontconfig keeps caches that it never frees (Qt asks it for fonts), and
// D-Bus a buffer when a real display is used. The leak
// checker of the sanitizer build is told so here, so that every program and
// test that shows panels checks our own code for leaks and not the font cache.
#if defined(__SANITIZE_ADDRESS__)
#define KUI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KUI_ASAN 1
#endif
#endif
#ifdef KUI_ASAN
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

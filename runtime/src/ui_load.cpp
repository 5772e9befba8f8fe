// Panel files turned into panels, controls and menu bars: the callbacks they
// name are bound, the panels get handles and widgets. Loading, showing,
// hiding and discarding panels and menu bars.
#include <QByteArray>
#include <QString>

#include "ui_panel_file.h"

namespace kui {

using namespace panelfile;

namespace {

// Pairs a kind's name, as spelled in a panel file, with its Kind. KindFromName scans this table in
// order, so if a name appeared twice only its first entry would count.
struct KindName {
    const char* name;
    Kind kind;
};
const KindName kKinds[] = {
    {"numeric", Kind::Numeric},   {"string", Kind::String},       {"textmsg", Kind::TextMsg},
    {"textbox", Kind::TextBox},   {"command", Kind::Command},     {"toggle", Kind::Toggle},
    {"binary", Kind::Binary},     {"led", Kind::Led},             {"radio", Kind::Radio},
    {"ring", Kind::Ring},         {"listbox", Kind::ListBox},     {"table", Kind::Table},
    {"picture", Kind::Picture},   {"progress", Kind::Progress},   {"timer", Kind::Timer},
    {"tab", Kind::Tab},           {"decoration", Kind::Decoration},
};

// Resolves a callback name to the program's registered control callback. An empty name means no
// callback and succeeds without touching *out. A name that is unregistered, or registered without
// a control callback (r.ctrl null), fails through cx.fail with place in the message. With
// lenientCallbacks set it succeeds instead and also leaves *out as it was.
bool BindCtrlCallback(Ctx& cx, const std::string& name, const QString& place, CtrlCallbackPtr* out) {
    if (name.empty()) return true;
    Registered r;
    if (!LookupCallback(name, &r) || !r.ctrl) {
        if (S().lenientCallbacks) return true;
        return cx.fail(place, QStringLiteral("callback \"%1\" is not registered by the program").arg(QString::fromStdString(name)));
    }
    *out = r.ctrl;
    return true;
}

// Binds the panel's own callback, then each control's callback, then recurses into every page
// listed for that control in pp.pages. Error places nest, e.g. "panel 5 > control 3 > page 0". The
// first failure stops the walk, and bindings made before it stay set. LoadPanel calls this before
// Register, which moves pp.panel away.
bool BindPanel(Ctx& cx, ParsedPanel& pp, const QString& place) {
    Panel& p = *pp.panel;
    if (!BindCtrlCallback(cx, p.cbName, place, &p.cb)) return false;
    for (auto& c : p.ctrls) {
        if (!BindCtrlCallback(cx, c->cbName, QStringLiteral("%1 > control %2").arg(place).arg(c->id), &c->cb)) return false;
        auto it = pp.pages.find(c->id);
        if (it == pp.pages.end()) continue;
        for (std::size_t i = 0; i < it->second.size(); ++i)
            if (!BindPanel(cx, *it->second[i], QStringLiteral("%1 > control %2 > page %3").arg(place).arg(c->id).arg(i)))
                return false;
    }
    return true;
}

// Takes the next handle from the shared counter and records parent, tab control and page index.
// Pages are then registered depth-first under this handle, each page's handle being written into
// c->pages[i].panel. Charset and resId are overwritten only when tabCtrl is nonzero, so a page
// takes the charset and resource id passed down from its top panel, while a top panel keeps its
// own. Example: a top panel gets handle 7, and its first page gets 8.
int Register(ParsedPanel& pp, int parent, int tabCtrl, int pageIndex, int charset, const QString& base,
             const std::string& path, int resId) {
    State& s = S();
    Panel& p = *pp.panel;
    p.handle = s.nextHandle++;
    p.parent = parent;
    p.tabCtrl = tabCtrl;
    p.pageIndex = pageIndex;
    p.fileBase = base;
    p.filePath = path;
    if (tabCtrl) {
        p.charset = charset;
        p.resId = resId;
    }
    for (auto& c : p.ctrls) c->panel = p.handle;
    const int handle = p.handle;
    for (auto& c : p.ctrls) {
        auto it = pp.pages.find(c->id);
        if (it == pp.pages.end()) continue;
        // Expects c->pages to already hold an entry for each parsed page of this control.
        for (std::size_t i = 0; i < it->second.size(); ++i)
            c->pages[i].panel = Register(*it->second[i], handle, c->id, static_cast<int>(i), p.charset, base, path, p.resId);
    }
    // Ownership of the Panel moves into the shared table; pp.panel is empty afterwards, while p
    // still names the same object.
    s.panels[handle] = std::move(pp.panel);
    return handle;
}

// Appends handle, then every descendant depth-first, each parent before its children. Tab pages
// are included because Register gives them the owning panel as parent. Each level rescans the
// whole panel table.
void CollectPanels(int handle, std::vector<int>* out) {
    out->push_back(handle);
    for (auto& [h, p] : S().panels)
        if (p->parent == handle) CollectPanels(h, out);
}

}  // namespace

// Exact, case-sensitive match against kKinds; *k is written only when a name matches.
bool KindFromName(const QString& name, Kind* k) {
    for (const auto& kn : kKinds)
        if (name == QLatin1String(kn.name)) {
            *k = kn.kind;
            return true;
        }
    return false;
}

// Parses panel-file text in check-only mode, building nothing, with "<text>" as the file name in
// messages. Null data is accepted only with size 0, and an oversized text fails before any
// parsing. A parse failure copies the parser's message into lastError, and success clears it.
int PanelTextCheck(const char* data, std::size_t size) {
    if (!data && size) return UIE_BAD_VALUE;
    if (size > static_cast<std::size_t>(kMaxPanelFile)) {
        S().lastError = "<text>: file too large";
        return UIE_BAD_FILE;
    }
    Ctx cx;
    cx.file = QStringLiteral("<text>");
    cx.checkOnly = true;
    ParsedFile pf;
    if (!ParseDocument(cx, QByteArray(data, static_cast<qsizetype>(size)), &pf)) {
        S().lastError = cx.err;
        return UIE_BAD_FILE;
    }
    S().lastError.clear();
    return 0;
}

// Appends the resource ids of all panels and menu bars in the file, in file order, to whichever
// vectors are non-null. The vectors are not cleared first.
int PanelFileIds(const char* fileName, std::vector<int>* panelIds, std::vector<int>* menuBarIds) {
    Ctx cx;
    ParsedFile pf;
    std::string path;
    QString base;
    int r = LoadFile(fileName, &cx, &pf, &path, &base);
    if (r < 0) return r;
    if (panelIds)
        for (auto& p : pf.panels) panelIds->push_back(p->panel->resId);
    if (menuBarIds)
        for (auto& b : pf.bars) menuBarIds->push_back(b->resId);
    return 0;
}

}  // namespace kui

using namespace kui;

// parentPanel 0 makes a top-level panel; otherwise the parent must already exist. Steps run in
// order: parse, find the panel by id, bind callbacks, register with its pages, build widgets, pick
// the active control. A failure at any step leaves nothing registered, because the parsed file is
// dropped when pf goes out of scope.
int LoadPanel(int parentPanel, const char* fileName, int panelResourceId) {
    if (!EnsureApp()) {
        S().lastError = "no user interface can be shown";
        return UIE_NO_UI;
    }
    Panel* parent = nullptr;
    if (parentPanel != 0) {
        parent = FindPanel(parentPanel);
        if (!parent) return UIE_BAD_HANDLE;
    }
    Ctx cx;
    ParsedFile pf;
    std::string path;
    QString base;
    int r = LoadFile(fileName, &cx, &pf, &path, &base);
    if (r < 0) return r;
    ParsedPanel* found = nullptr;
    // No break, so if several panels share the id, the last one in the file is used.
    for (auto& p : pf.panels)
        if (p->panel->resId == panelResourceId) found = p.get();
    if (!found) {
        S().lastError = QStringLiteral("%1: no panel %2 in the file").arg(cx.file).arg(panelResourceId).toStdString();
        return UIE_BAD_FILE;
    }
    if (!BindPanel(cx, *found, QStringLiteral("panel %1").arg(panelResourceId))) {
        S().lastError = cx.err;
        return UIE_UNKNOWN_CALLBACK;
    }
    const int resId = found->panel->resId;
    // A child panel takes its parent's charset over the file's. Register applies its charset
    // argument only to pages, which get it from p.charset.
    if (parent) found->panel->charset = parent->charset;
    // tabCtrl 0 and page index -1 mark a non-page panel; Display, Hide and Discard test tabCtrl to
    // tell pages apart.
    const int handle = Register(*found, parentPanel, 0, -1, found->panel->charset, base, path, resId);
    Panel* p = FindPanel(handle);
    BuildPanelWidgets(*p, parent ? parent->canvas.data() : nullptr);
    // The first control in the tab order that takes the focus is active.
    for (int id : p->tabOrder) {
        Ctrl* c = p->find(id);
        if (c && TakesFocus(c->w)) {
            p->activeCtrl = id;
            break;
        }
    }
    S().lastError.clear();
    return handle;
}

// Menu callbacks must be registered with a menu callback (reg.menu), not a control callback. Panel
// 0 leaves the bar unattached. Only a top-level panel may own a bar.
int LoadMenuBar(int panel, const char* fileName, int menuBarResourceId) {
    if (!EnsureApp()) {
        S().lastError = "no user interface can be shown";
        return UIE_NO_UI;
    }
    Panel* p = nullptr;
    if (panel != 0) {
        p = FindPanel(panel);
        if (!p) return UIE_BAD_HANDLE;
        if (p->parent != 0) {
            S().lastError = "a menu bar belongs on a top-level panel";
            return UIE_BAD_HANDLE;
        }
    }
    Ctx cx;
    ParsedFile pf;
    std::string path;
    QString base;
    int r = LoadFile(fileName, &cx, &pf, &path, &base);
    if (r < 0) return r;
    std::unique_ptr<MenuBar>* found = nullptr;
    // Keeps a pointer to the owning unique_ptr so the bar can be moved into s.menuBars. If ids
    // repeat, the last one in the file wins.
    for (auto& b : pf.bars)
        if (b->resId == menuBarResourceId) found = &b;
    if (!found) {
        S().lastError = QStringLiteral("%1: no menu bar %2 in the file").arg(cx.file).arg(menuBarResourceId).toStdString();
        return UIE_BAD_FILE;
    }
    MenuBar& bar = **found;
    // A failure partway through leaves earlier entries bound, but the bar is then dropped together
    // with pf.
    for (auto& [id, e] : bar.entries) {
        if (e.cbName.empty()) continue;
        Registered reg;
        if (!LookupCallback(e.cbName, &reg) || !reg.menu) {
            if (S().lenientCallbacks) continue;
            S().lastError = QStringLiteral("%1: menu bar %2 > item %3: menu callback \"%4\" is not registered by the program")
                                .arg(cx.file)
                                .arg(menuBarResourceId)
                                .arg(id)
                                .arg(QString::fromStdString(e.cbName))
                                .toStdString();
            return UIE_UNKNOWN_CALLBACK;
        }
        e.cb = reg.menu;
    }
    State& s = S();
    // Panels and menu bars draw handles from the same counter, so a bar handle never equals a
    // panel handle.
    bar.handle = s.nextHandle++;
    bar.panel = panel;
    bar.fileBase = base;
    bar.filePath = path;
    if (p) {
        // A panel shows one menu bar: an earlier one is let go.
        if (MenuBar* old = FindMenuBar(p->menuBar)) old->panel = 0;
        p->menuBar = bar.handle;
    }
    const int handle = bar.handle;
    // Moved into the table before BuildMenuBarWidgets, so the widgets are built on the stored bar.
    s.menuBars[handle] = std::move(*found);
    BuildMenuBarWidgets(*s.menuBars[handle]);
    s.lastError.clear();
    return handle;
}

int DisplayPanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    // Pages return success without changing anything.
    if (p->tabCtrl != 0) return 0;  // a page shows with its tab control
    p->visible = true;
    ApplyPanel(*p);
    // Only top-level windows are raised and activated, and not on the offscreen platform.
    if (p->parent == 0 && p->window && !OffscreenPlatform()) {
        p->window->raise();
        p->window->activateWindow();
    }
    // The focus goes to the panel's active control (or that of its shown tab
    // page), as the program chose it before the panel was shown.
    Panel* focusPanel = p;
    // The shown page's active control gets the focus only when the page's choice was made by the
    // program and the top panel's was not. Example: the top panel has no chosen control and page 1
    // is shown with one chosen, so that page control takes the focus. If both were chosen, the top
    // panel wins.
    for (auto& c : p->ctrls)
        if (c->kind == Kind::Tab && c->activePage >= 0 && c->activePage < static_cast<int>(c->pages.size()))
            if (Panel* page = FindPanel(c->pages[static_cast<std::size_t>(c->activePage)].panel))
                if (page->activeChosen && !p->activeChosen) focusPanel = page;
    if (Ctrl* c = focusPanel->find(focusPanel->activeCtrl); c && TakesFocus(c->w)) {
        // programmaticFocus is true only while setFocus runs.
        S().programmaticFocus = true;
        c->w->setFocus(Qt::OtherFocusReason);
        S().programmaticFocus = false;
    }
    return 0;
}

int HidePanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (p->tabCtrl != 0) return 0;
    // Automation hears of the panel leaving only when a visible top-level panel is hidden, and
    // before the flag is cleared.
    if (p->visible && p->parent == 0) AutomationPanelLeaving(panel);
    p->visible = false;
    ApplyPanel(*p);
    return 0;
}

// Pages cannot be discarded on their own. The panel's whole subtree is collected first. Its timers
// are stopped, the recorded focus is cleared if it was in the subtree, attached bars are detached,
// widgets are destroyed, and the table entries are removed. Inside a callback (callbackDepth
// nonzero) the Panel objects move to panelGrave, so they outlive the callback that is still
// running.
int DiscardPanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (p->tabCtrl != 0) return UIE_BAD_HANDLE;  // pages go with their panel
    State& s = S();
    std::vector<int> all;
    CollectPanels(panel, &all);
    if (p->parent == 0) AutomationPanelLeaving(panel);
    const bool now = s.callbackDepth == 0;
    for (int h : all) {
        Panel* q = FindPanel(h);
        if (!q) continue;
        for (auto& c : q->ctrls)
            if (c->timer) c->timer->stop();
        if (s.focusPanel == h) {
            s.focusPanel = 0;
            s.focusCtrl = 0;
        }
    }
    // Only bars attached to the discarded panel itself are detached; LoadMenuBar attaches bars to
    // top-level panels only.
    for (auto& [bh, bar] : s.menuBars)
        if (bar->panel == panel) {
            bar->panel = 0;
            bar->w = nullptr;  // goes with the window
        }
    DestroyPanelWidgets(*p, now);
    for (int h : all) {
        auto it = s.panels.find(h);
        if (it == s.panels.end()) continue;
        if (now) s.panels.erase(it);
        else {
            s.panelGrave.push_back(std::move(it->second));
            s.panels.erase(it);
        }
    }
    return 0;
}

// Automation is told only when this bar is the current bar of a top-level panel. As with panels, a
// discard inside a callback parks the bar in barGrave instead of destroying it.
int DiscardMenuBar(int menuBar) {
    State& s = S();
    auto it = s.menuBars.find(menuBar);
    if (it == s.menuBars.end()) return UIE_BAD_HANDLE;
    MenuBar& bar = *it->second;
    if (Panel* p = FindPanel(bar.panel); p && p->parent == 0 && p->menuBar == menuBar) AutomationPanelLeaving(bar.panel);
    const bool now = s.callbackDepth == 0;
    DestroyMenuBarWidgets(bar, now);
    // A panel's menuBar is reset only if it still names this bar, since a later LoadMenuBar may
    // have replaced it.
    if (Panel* p = FindPanel(bar.panel))
        if (p->menuBar == menuBar) p->menuBar = 0;
    if (now) s.menuBars.erase(it);
    else {
        s.barGrave.push_back(std::move(it->second));
        s.menuBars.erase(it);
    }
    return 0;
}

// Panel attributes and character sets, menu bar attributes, tab pages.
#include <QTabWidget>
#include <QWidget>

#include "ui_internal.h"

using namespace kui;

// ---- panels

int SetPanelAttribute(int panel, int attribute, int value) {
    // Stores the value on the panel, then ApplyPanel pushes it to the widgets. Height and width
    // must lie in 1..10000; top, left and color are not range-checked. On a page, visible and
    // dimmed go to the tab's page entry, reached through parent, tabCtrl and pageIndex. The three
    // kept attributes are only recorded and return before ApplyPanel.
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    switch (attribute) {
    case ATTR_BACKCOLOR: p->bgColor = value; break;
    case ATTR_TOP: p->top = value; break;
    case ATTR_LEFT: p->left = value; break;
    case ATTR_HEIGHT:
        if (value <= 0 || value > 10000) return UIE_BAD_VALUE;
        p->height = value;
        break;
    case ATTR_WIDTH:
        if (value <= 0 || value > 10000) return UIE_BAD_VALUE;
        p->width = value;
        break;
    case ATTR_VISIBLE:
        if (p->tabCtrl) return SetTabPageAttribute(p->parent, p->tabCtrl, p->pageIndex, ATTR_VISIBLE, value);
        p->visible = value != 0;
        break;
    case ATTR_DIMMED:
        if (p->tabCtrl) return SetTabPageAttribute(p->parent, p->tabCtrl, p->pageIndex, ATTR_DIMMED, value);
        p->dimmed = value != 0;
        break;
    case ATTR_CHARSET: return SetPanelCharacterSet(panel, value);
    case ATTR_1290:
    case ATTR_742:
    case ATTR_1237: p->kept[attribute] = value; return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
    ApplyPanel(*p);
    return 0;
}

int SetPanelAttribute(int panel, int attribute, const char* value) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (!value) return UIE_BAD_VALUE;
    // Title and label text are interchangeable. On a page both set the tab label, not p->title.
    if (attribute != ATTR_TITLE && attribute != ATTR_LABEL_TEXT) return UIE_BAD_ATTRIBUTE;
    if (p->tabCtrl) return SetTabPageAttribute(p->parent, p->tabCtrl, p->pageIndex, ATTR_LABEL_TEXT, value);
    // The bytes are decoded with the panel's current charset and stored as text.
    p->title = Dec(p->charset, value);
    ApplyPanel(*p);
    return 0;
}

int GetPanelAttribute(int panel, int attribute, int* value) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (!value) return UIE_BAD_VALUE;
    switch (attribute) {
    case ATTR_BACKCOLOR: *value = p->bgColor; return 0;
    case ATTR_TOP: *value = p->top; return 0;
    case ATTR_LEFT: *value = p->left; return 0;
    case ATTR_HEIGHT: *value = p->height; return 0;
    case ATTR_WIDTH: *value = p->width; return 0;
    case ATTR_VISIBLE:
    case ATTR_DIMMED:
        // A page's own flags are those of its tab.
        if (p->tabCtrl) return GetTabPageAttribute(p->parent, p->tabCtrl, p->pageIndex, attribute, value);
        *value = attribute == ATTR_VISIBLE ? p->visible : p->dimmed;
        return 0;
    case ATTR_CHARSET: *value = p->charset; return 0;
    case ATTR_1290:
    case ATTR_742:
    case ATTR_1237: {
        auto it = p->kept.find(attribute);
        *value = it == p->kept.end() ? 1 : static_cast<int>(it->second);
        return 0;
    }
    default: return UIE_BAD_ATTRIBUTE;
    }
}

int GetPanelAttribute(int panel, int attribute, char* buffer, std::size_t size) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (attribute != ATTR_TITLE && attribute != ATTR_LABEL_TEXT) return UIE_BAD_ATTRIBUTE;
    // The title is encoded with the panel's current charset. A title set before a charset change
    // therefore comes back encoded in the new set.
    return CopyOut(p->charset, Enc(p->charset, p->title), buffer, size);
}

// Gives every descendant, pages included, the new charset depth-first.
static void SetCharsetTree(int panel, int charset) {
    for (auto& [h, p] : S().panels)
        if (p->parent == panel) {
            p->charset = charset;
            SetCharsetTree(h, charset);
        }
}

int SetPanelCharacterSet(int panel, int charset) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    // Only the default, Big5 and GB2312 sets are accepted. No widget refresh follows, because
    // stored texts are already decoded; the set only affects later Dec and Enc calls.
    if (charset != CHARSET_DEFAULT && charset != CHARSET_BIG5 && charset != CHARSET_GB2312) return UIE_BAD_VALUE;
    p->charset = charset;
    SetCharsetTree(panel, charset);
    // The menus of the panel's bar follow the new set; a set given to a menu
    // earlier would otherwise show the next language's texts as garbage.
    for (auto& [bh, bar] : S().menuBars)
        if (bar->panel == panel)
            for (auto& [id, e] : bar->entries) e.hasCharset = false;
    return 0;
}

// ---- menu bars

int SetMenuBarAttribute(int menuBar, int menuOrItemId, int attribute, int value) {
    MenuBar* bar = FindMenuBar(menuBar);
    if (!bar) return UIE_BAD_HANDLE;
    // Id 0 with the charset attribute applies the set to every entry of the bar. Other attributes
    // with id 0 go through bar->find like any id.
    if (attribute == ATTR_MENU_CHARSET && menuOrItemId == 0) {
        if (value != CHARSET_DEFAULT && value != CHARSET_BIG5 && value != CHARSET_GB2312) return UIE_BAD_VALUE;
        for (auto& [id, e] : bar->entries) {
            e.hasCharset = true;
            e.charset = value;
        }
        return 0;
    }
    MenuEntry* e = bar->find(menuOrItemId);
    if (!e) return UIE_BAD_CONTROL;
    switch (attribute) {
    case ATTR_DIMMED: e->dimmed = value != 0; break;
    case ATTR_CHECKED: e->checked = value != 0; break;
    // A charset change returns without ApplyMenuEntry, since names are stored decoded; only later
    // name sets and gets use it.
    case ATTR_MENU_CHARSET:
        if (value != CHARSET_DEFAULT && value != CHARSET_BIG5 && value != CHARSET_GB2312) return UIE_BAD_VALUE;
        e->hasCharset = true;
        e->charset = value;
        return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
    ApplyMenuEntry(*bar, *e);
    return 0;
}

int SetMenuBarAttribute(int menuBar, int menuOrItemId, int attribute, const char* value) {
    MenuBar* bar = FindMenuBar(menuBar);
    if (!bar) return UIE_BAD_HANDLE;
    MenuEntry* e = bar->find(menuOrItemId);
    if (!e) return UIE_BAD_CONTROL;
    if (!value) return UIE_BAD_VALUE;
    if (attribute != ATTR_MENU_NAME && attribute != ATTR_ITEM_NAME) return UIE_BAD_ATTRIBUTE;
    // The name is decoded with the entry's effective charset as given by MenuCharset.
    e->name = Dec(MenuCharset(bar, menuOrItemId), value);
    ApplyMenuEntry(*bar, *e);
    return 0;
}

int GetMenuBarAttribute(int menuBar, int menuOrItemId, int attribute, char* buffer, std::size_t size) {
    MenuBar* bar = FindMenuBar(menuBar);
    if (!bar) return UIE_BAD_HANDLE;
    MenuEntry* e = bar->find(menuOrItemId);
    if (!e) return UIE_BAD_CONTROL;
    if (attribute != ATTR_MENU_NAME && attribute != ATTR_ITEM_NAME) return UIE_BAD_ATTRIBUTE;
    int cs = MenuCharset(bar, menuOrItemId);
    // Encoded with the same charset the name was decoded with, unless that charset has changed
    // since.
    return CopyOut(cs, Enc(cs, e->name), buffer, size);
}

int GetMenuBarAttribute(int menuBar, int menuOrItemId, int attribute, int* value) {
    MenuBar* bar = FindMenuBar(menuBar);
    if (!bar) return UIE_BAD_HANDLE;
    MenuEntry* e = bar->find(menuOrItemId);
    if (!e) return UIE_BAD_CONTROL;
    if (!value) return UIE_BAD_VALUE;
    switch (attribute) {
    case ATTR_DIMMED: *value = e->dimmed; return 0;
    case ATTR_CHECKED: *value = e->checked; return 0;
    case ATTR_MENU_CHARSET: *value = MenuCharset(bar, menuOrItemId); return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
}

// ---- tab controls

static Ctrl* TabCtrl(int panel, int tabControl, int* err, Panel** owner = nullptr) {
    // The owner is written even on failure. If FindCtrl found no panel, the result is a bad
    // handle. If the panel exists but the control is missing, or is not a tab, the result is a bad
    // control.
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, tabControl, &p);
    if (owner) *owner = p;
    if (!c) {
        *err = p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
        return nullptr;
    }
    if (c->kind != Kind::Tab) {
        *err = UIE_BAD_CONTROL;
        return nullptr;
    }
    return c;
}

int GetPanelHandleFromTabPage(int panel, int tabControl, int pageIndex, int* pagePanel) {
    int err = 0;
    Ctrl* c = TabCtrl(panel, tabControl, &err);
    if (!c) return err;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(c->pages.size())) return UIE_INDEX;
    // A null pagePanel only validates the indexes.
    if (pagePanel) *pagePanel = c->pages[static_cast<std::size_t>(pageIndex)].panel;
    return 0;
}

int SetActiveTabPage(int panel, int tabControl, int pageIndex) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TabCtrl(panel, tabControl, &err, &p);
    if (!c) return err;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(c->pages.size())) return UIE_INDEX;
    // DisplayPanel uses activePage to decide which page's control may take the focus.
    c->activePage = pageIndex;
    ApplyCtrl(*p, *c);
    return 0;
}

int GetActiveTabPage(int panel, int tabControl, int* pageIndex) {
    int err = 0;
    Ctrl* c = TabCtrl(panel, tabControl, &err);
    if (!c) return err;
    if (pageIndex) *pageIndex = c->activePage;
    return 0;
}

int SetTabPageAttribute(int panel, int tabControl, int pageIndex, int attribute, int value) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TabCtrl(panel, tabControl, &err, &p);
    if (!c) return err;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(c->pages.size())) return UIE_INDEX;
    TabPage& pg = c->pages[static_cast<std::size_t>(pageIndex)];
    switch (attribute) {
    // These page flags are what a page panel's own visible and dimmed attributes read and write
    // through forwarding.
    case ATTR_VISIBLE: pg.visible = value != 0; break;
    case ATTR_DIMMED: pg.dimmed = value != 0; break;
    // Background color lives on the page's panel and is applied by ApplyPanel, so ApplyCtrl is not
    // reached.
    case ATTR_BACKCOLOR: return SetPanelAttribute(pg.panel, ATTR_BACKCOLOR, value);
    default: return UIE_BAD_ATTRIBUTE;
    }
    ApplyCtrl(*p, *c);
    return 0;
}

int SetTabPageAttribute(int panel, int tabControl, int pageIndex, int attribute, const char* value) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TabCtrl(panel, tabControl, &err, &p);
    if (!c) return err;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(c->pages.size())) return UIE_INDEX;
    if (!value) return UIE_BAD_VALUE;
    if (attribute != ATTR_LABEL_TEXT && attribute != ATTR_TITLE) return UIE_BAD_ATTRIBUTE;
    // Labels use the owning panel's charset; SetCharsetTree keeps pages on that same set.
    c->pages[static_cast<std::size_t>(pageIndex)].label = Dec(p->charset, value);
    ApplyCtrl(*p, *c);
    return 0;
}

int GetTabPageAttribute(int panel, int tabControl, int pageIndex, int attribute, int* value) {
    int err = 0;
    Ctrl* c = TabCtrl(panel, tabControl, &err);
    if (!c) return err;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(c->pages.size())) return UIE_INDEX;
    if (!value) return UIE_BAD_VALUE;
    const TabPage& pg = c->pages[static_cast<std::size_t>(pageIndex)];
    switch (attribute) {
    case ATTR_VISIBLE: *value = pg.visible; return 0;
    case ATTR_DIMMED: *value = pg.dimmed; return 0;
    // Read from the page's panel, where SetTabPageAttribute stores it.
    case ATTR_BACKCOLOR: return GetPanelAttribute(pg.panel, ATTR_BACKCOLOR, value);
    default: return UIE_BAD_ATTRIBUTE;
    }
}

int GetTabPageAttribute(int panel, int tabControl, int pageIndex, int attribute, char* buffer, std::size_t size) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TabCtrl(panel, tabControl, &err, &p);
    if (!c) return err;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(c->pages.size())) return UIE_INDEX;
    if (attribute != ATTR_LABEL_TEXT && attribute != ATTR_TITLE) return UIE_BAD_ATTRIBUTE;
    // Encoded with the owning panel's charset, matching the decode in the setter.
    return CopyOut(p->charset, Enc(p->charset, c->pages[static_cast<std::size_t>(pageIndex)].label), buffer, size);
}

// Text pictures of panels for the tests: what a panel shows, read off its
// widgets as they are drawn (texts converted from the panel's character set
// by the layer), one line a control, so that a whole page can be compared
// with a kept picture and a difference read line by line.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegion>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ui_widget_kit.h"
#include "uitest.h"

namespace kui {
namespace {

// A text as one quoted field: line ends and quotes escaped, long texts cut.
QString Quoted(const QString& text) {
    // The cut is made before escaping, so a quoted field may be longer than 160 characters; a
    // 200-character text shows its first 160 characters and then "...(200 characters)".
    constexpr int kLongest = 160;
    QString t = text.size() > kLongest ? text.left(kLongest) : text;
    // Backslashes are doubled first; otherwise the backslashes added by the later replacements
    // would be doubled too.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    t.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    t.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    QString out = QLatin1Char('"') + t + QLatin1Char('"');
    if (text.size() > kLongest) out += QStringLiteral("...(%1 characters)").arg(text.size());
    return out;
}

// The text of a button or menu item as the user reads it: the access
// letter's mark is not drawn.
QString Face(const QString& s) {
    // "&File" gives "File", "A && B" gives "A & B", and a lone '&' at the end is dropped.
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

QString Colour(int c) {
    // Any value with the transparent bits set is named "transparent" whatever its RGB part.
    if (c & COLOR_TRANSPARENT) return QStringLiteral("transparent");
    switch (c & 0xFFFFFF) {
    case 0x000000: return QStringLiteral("black");
    case 0xFFFFFF: return QStringLiteral("white");
    case 0xFF0000: return QStringLiteral("red");
    case 0x00FF00: return QStringLiteral("lime");
    case 0x008000: return QStringLiteral("green");
    case 0x0000FF: return QStringLiteral("blue");
    case 0xFF00FF: return QStringLiteral("magenta");
    case 0xFFFF00: return QStringLiteral("yellow");
    case 0xA0A0A0: return QStringLiteral("grey");
    case 0xECE9D8: return QStringLiteral("panel");
    // RGB values not named above are left to ColorName.
    default: return ColorName(c);
    }
}

const char* KindName(Kind k) {
    switch (k) {
    case Kind::Numeric: return "numeric";
    case Kind::String: return "string";
    case Kind::TextMsg: return "text";
    case Kind::TextBox: return "textbox";
    case Kind::Command: return "button";
    case Kind::Toggle: return "toggle";
    case Kind::Binary: return "switch";
    case Kind::Led: return "lamp";
    case Kind::Radio: return "radio";
    case Kind::Ring: return "ring";
    case Kind::ListBox: return "list";
    case Kind::Table: return "table";
    case Kind::Picture: return "picture";
    case Kind::Progress: return "progress";
    case Kind::Timer: return "timer";
    case Kind::Tab: return "tabs";
    case Kind::Decoration: return "decoration";
    }
    return "?";
}

// What of a widget is seen, in its parent's coordinates: its place, cut to
// its mask when it has one.
QRegion SeenRegionOf(const QWidget* w) {
    // The geometry is in the parent's coordinates and the mask in the widget's own, hence the
    // shift by the widget's position.
    QRegion r(w->geometry());
    if (!w->mask().isEmpty()) r = r.intersected(w->mask().translated(w->pos()));
    return r;
}

// Kinds whose field the user types or picks in: their colours are those of
// an entry field, black on white unless the program says otherwise.
bool FieldKind(Kind k) {
    return k == Kind::Numeric || k == Kind::String || k == Kind::TextBox || k == Kind::Ring || k == Kind::ListBox;
}

// Colours that differ from the kind's own.
QString Colours(const Ctrl& c) {
    // Only colours that differ from what the kind would show anyway are written, so a plain
    // picture stays short.
    QString out;
    const int fg = c.textColor & 0xFFFFFF;
    // Entry fields default to black on white: a black text colour and an opaque white ground add
    // nothing, while any other colour, or a transparent ground, is written.
    if (FieldKind(c.kind)) {
        if (fg != 0) out += QStringLiteral("  fg=") + Colour(c.textColor);
        // E.g. a ground of 0xFFFFFF writes nothing, 0xFFFF00 writes "  bg=yellow".
        if ((c.bgColor & 0xFFFFFF) != 0xFFFFFF || (c.bgColor & COLOR_TRANSPARENT))
            out += QStringLiteral("  bg=") + Colour(c.bgColor);
    } else if (c.kind == Kind::TextMsg || c.kind == Kind::Command || c.kind == Kind::Radio ||
               c.kind == Kind::Binary) {
        if (fg != 0) out += QStringLiteral("  fg=") + Colour(c.textColor);
        // A text drawn on a ground of its own.
        if (c.kind == Kind::TextMsg && !(c.bgColor & COLOR_TRANSPARENT)) {
            const Panel* p = FindPanel(c.panel);
            if (!p || (c.bgColor & 0xFFFFFF) != (p->bgColor & 0xFFFFFF)) out += QStringLiteral("  bg=") + Colour(c.bgColor);
        }
    }
    // isVisibleTo the parent looks at the label's own shown or hidden state, so the picture does
    // not depend on whether the window is on screen.
    if (c.labelW && c.labelW->isVisibleTo(c.labelW->parentWidget()) && (c.labelColor & 0xFFFFFF) != 0)
        out += QStringLiteral("  label-fg=") + Colour(c.labelColor);
    return out;
}

QString Items(const QStringList& items) {
    QStringList q;
    for (const QString& s : items) q << Quoted(s);
    return q.join(QStringLiteral(" | "));
}

// A cell widget (ring or button) is read in preference to the item; the colours come from the
// model's cell, with black text and a white ground left unsaid, and a cell outside the model gets
// no colours.
QString CellFace(QTableWidget* tw, const Ctrl& c, int r, int k) {
    QString text;
    bool dimmed = false;
    if (QWidget* cw = tw->cellWidget(r, k)) {
        if (auto* cb = qobject_cast<QComboBox*>(cw)) text = cb->currentText();
        else if (auto* b = qobject_cast<QAbstractButton*>(cw)) text = Face(b->text());
        dimmed = !cw->isEnabled();
    } else if (QTableWidgetItem* it = tw->item(r, k)) {
        text = it->text();
        dimmed = !(it->flags() & Qt::ItemIsEnabled);
    }
    QString out = Quoted(text);
    if (dimmed) out += QStringLiteral(" dimmed");
    // The widget may hold more rows or columns than the model, so the model cell is looked up only
    // within its bounds.
    if (r < static_cast<int>(c.cells.size()) && k < static_cast<int>(c.cells[static_cast<std::size_t>(r)].size())) {
        const Cell& cell = c.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
        if ((cell.textColor & 0xFFFFFF) != 0) out += QStringLiteral(" fg=") + Colour(cell.textColor);
        if ((cell.bgColor & 0xFFFFFF) != 0xFFFFFF) out += QStringLiteral(" bg=") + Colour(cell.bgColor);
    }
    return out;
}

// The lines of a table: its heads, then a line a row.
QStringList TableLines(const Ctrl& c, QTableWidget* tw) {
    QStringList out;
    QStringList heads;
    for (int k = 0; k < tw->columnCount(); ++k) {
        QTableWidgetItem* h = tw->horizontalHeaderItem(k);
        heads << Quoted(h ? h->text() : QString());
    }
    // The heads line is written only while the header is shown; rows are numbered from 1, e.g. "
    // row 2 \"B\": \"x\" \"1.5\" fg=red".
    if (!tw->horizontalHeader()->isHidden()) out << QStringLiteral("      heads: ") + heads.join(QStringLiteral(" | "));
    const bool rowHeads = !tw->verticalHeader()->isHidden();
    for (int r = 0; r < tw->rowCount(); ++r) {
        QString line = QStringLiteral("      row %1").arg(r + 1);
        if (rowHeads) {
            QTableWidgetItem* h = tw->verticalHeaderItem(r);
            // Without a header item the row head is its number, just as the view draws it.
            line += QStringLiteral(" ") + Quoted(h ? h->text() : QString::number(r + 1));
        }
        line += QStringLiteral(":");
        for (int k = 0; k < tw->columnCount(); ++k) line += QStringLiteral(" ") + CellFace(tw, c, r, k);
        out << line;
    }
    return out;
}

// What the control's face shows, by kind; extra lines (items, table rows)
// go to `more`.
QString FaceOf(Ctrl& c, QWidget* w, QStringList* more) {
    // The casts trust that each kind's widget is of the class named here; decorations and timers
    // have no face and give an empty text.
    switch (c.kind) {
    case Kind::Numeric:
        return Quoted(static_cast<QDoubleSpinBox*>(w)->text());
    case Kind::String:
        return Quoted(static_cast<QLineEdit*>(w)->text());
    case Kind::TextMsg:
        return Quoted(static_cast<QLabel*>(w)->text());
    case Kind::TextBox:
        return Quoted(static_cast<QPlainTextEdit*>(w)->toPlainText());
    case Kind::Command:
        return Quoted(Face(static_cast<QPushButton*>(w)->text()));
    case Kind::Toggle: {
        auto* b = static_cast<QPushButton*>(w);
        return Quoted(Face(b->text())) + (b->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
    case Kind::Binary: {
        // The first two labels found are taken as the off and on texts; the lever counts as on
        // when its value is not zero.
        auto labels = w->findChildren<QLabel*>();
        auto* lever = w->findChild<QSlider*>();
        QString t;
        if (labels.size() >= 2)
            t = QStringLiteral("off ") + Quoted(labels[0]->text()) + QStringLiteral(" / on ") + Quoted(labels[1]->text());
        const bool on = lever && lever->value();
        // The lever's fill: the colour of the state it is in.
        return t + (on ? QStringLiteral(" = on") : QStringLiteral(" = off")) + QStringLiteral(" fill=") +
               Colour(on ? c.onColor : c.offColor);
    }
    case Kind::Led:
        // A lamp is read from the control's value, not from its widget.
        return (c.value.i ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(" colour=") +
               Colour(c.value.i ? c.onColor : c.offColor);
    case Kind::Radio: {
        auto* rb = static_cast<QAbstractButton*>(w);
        return Quoted(Face(rb->text())) + (rb->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
    case Kind::Ring: {
        auto* cb = static_cast<QComboBox*>(w);
        QStringList items;
        for (int i = 0; i < cb->count(); ++i) items << cb->itemText(i);
        if (!items.isEmpty()) *more << QStringLiteral("      items: ") + Items(items);
        return Quoted(cb->currentText());
    }
    case Kind::ListBox: {
        auto* lw = static_cast<QListWidget*>(w);
        // The current row is marked with ">", the others with a space, so the item texts stay
        // aligned.
        for (int i = 0; i < lw->count(); ++i)
            *more << QStringLiteral("      %1 %2").arg(i == lw->currentRow() ? QStringLiteral(">") : QStringLiteral(" "),
                                                     Quoted(lw->item(i)->text()));
        return QStringLiteral("%1 items").arg(lw->count());
    }
    case Kind::Table: {
        auto* tw = static_cast<QTableWidget*>(w);
        *more << TableLines(c, tw);
        return QStringLiteral("%1x%2").arg(tw->rowCount()).arg(tw->columnCount());
    }
    case Kind::Picture: {
        const QString f = c.imageFile;
        // Only the file name after the last '/' is shown, so the picture does not depend on the
        // folder.
        return f.isEmpty() ? QStringLiteral("no picture") : Quoted(f.section(QLatin1Char('/'), -1));
    }
    case Kind::Progress: {
        auto* pb = static_cast<QProgressBar*>(w);
        // Integer division: a bar value of 4567 shows "45%".
        return QStringLiteral("%1%").arg(pb->value() / 100);
    }
    case Kind::Tab: {
        auto* tw = static_cast<QTabWidget*>(w);
        for (int i = 0; i < tw->count(); ++i) {
            // Pages are numbered from 0; "hidden" wins over "out of reach", and "(shown)" marks
            // the current page.
            QString line = QStringLiteral("      page %1 %2").arg(i).arg(Quoted(Face(tw->tabText(i))));
            if (!tw->isTabVisible(i)) line += QStringLiteral(" hidden");
            else if (!tw->tabBar()->isTabEnabled(i)) line += QStringLiteral(" out of reach");
            if (i == tw->currentIndex()) line += QStringLiteral(" (shown)");
            *more << line;
        }
        return QStringLiteral("%1 pages").arg(tw->count());
    }
    case Kind::Decoration:
    case Kind::Timer:
        break;
    }
    return QString();
}

// The shown controls of the panel drawn over this one (in front of it, where
// it lies), in the order they are drawn.
QString Covering(const Panel& p, const Ctrl& c) {
    // Decorations are never reported, either as covered or as covering.
    if (!c.w || !c.w->parentWidget() || c.kind == Kind::Decoration) return QString();
    // Siblings are painted in the order of their parent's children, so one that comes later in
    // this list is drawn over the earlier ones.
    const QObjectList& order = c.w->parentWidget()->children();
    const qsizetype at = order.indexOf(c.w.data());
    const QRegion seen = SeenRegionOf(c.w);
    QStringList over;
    for (const auto& other : p.ctrls) {
        // Only shown siblings under the same parent are compared; a control on another canvas
        // cannot cover this one.
        if (other.get() == &c || !other->w || other->w->isHidden() || other->kind == Kind::Decoration ||
            other->w->parentWidget() != c.w->parentWidget())
            continue;
        // Siblings that come before this control are drawn beneath it.
        if (order.indexOf(other->w.data()) <= at) continue;
        if (!SeenRegionOf(other->w).intersects(seen)) continue;
        over << QString::number(other->id);
    }
    return over.isEmpty() ? QString() : QStringLiteral("  under ") + over.join(QLatin1Char(' '));
}

// The control that owns a widget of the panel's canvas (0: none).
int OwnerCtrl(QWidget* w, QWidget* canvas, int panel) {
    // The walk goes up to the canvas; the first widget carrying both properties decides, and one
    // that belongs to another panel (a page inside this one) gives 0, so its controls are not
    // counted here.
    for (QWidget* x = w; x && x != canvas; x = x->parentWidget()) {
        const QVariant p = x->property("kui_panel"), c = x->property("kui_ctrl");
        if (p.isValid() && c.isValid()) return p.toInt() == panel ? c.toInt() : 0;
    }
    return 0;
}

// The controls in the order the Tab key visits them: Qt's focus chain over
// the panel's controls that take the focus by Tab, are shown and usable.
QList<int> TabWalk(Panel& p) {
    QList<int> walk;
    if (!p.canvas) return walk;
    QWidget* start = p.canvas;
    QWidget* w = start->nextInFocusChain();
    // The walk goes round the focus chain from the canvas until it comes back to it; the guard
    // ends it after 100000 steps should the chain never return.
    for (int guard = 0; w && w != start && guard < 100000; ++guard, w = w->nextInFocusChain()) {
        // The focus chain runs through the whole window, so widgets outside this canvas are passed
        // over.
        if (!p.canvas->isAncestorOf(w)) continue;
        // As Qt's Tab key does: a widget that hands its focus to another
        // is passed over (the other one comes in its own place).
        if (w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(p.canvas))
            continue;
        const int id = OwnerCtrl(w, p.canvas, p.handle);
        // A control with several widgets that take the focus is listed once, at its first.
        if (id == 0 || walk.contains(id)) continue;
        walk << id;
    }
    return walk;
}

// The panel as automation scripts name it: "G20:1", a page "G20:1/2:0".
QString PanelPath(const Panel& p) {
    // A page whose parent panel cannot be found falls back to its own file base and resource id.
    if (p.tabCtrl != 0)
        if (const Panel* parent = FindPanel(p.parent))
            return PanelPath(*parent) + QStringLiteral("/%1:%2").arg(p.tabCtrl).arg(p.pageIndex);
    return QStringLiteral("%1:%2").arg(p.fileBase).arg(p.resId);
}

QString MenuLines(MenuBar& bar, int entryId, int depth) {
    MenuEntry* e = bar.find(entryId);
    if (!e) return QString();
    // Two spaces, then two more for each level: an entry of id 7 named "&Open" at depth 1 reads "
    // 7 \"Open\"".
    QString line = QString(depth * 2 + 2, QLatin1Char(' '));
    line += QStringLiteral("%1 ").arg(e->id);
    // The text comes from the item's action, else from its submenu's title, else from the entry's
    // name.
    const QString text = e->action ? Face(e->action->text()) : e->menu ? Face(e->menu->title()) : e->name;
    line += Quoted(text);
    if (e->dimmed) line += QStringLiteral(" dimmed");
    if (e->checked) line += QStringLiteral(" checked");
    QString out = line + QLatin1Char('\n');
    for (int child : e->children) {
        // A negative child stands for a separator, drawn as "----" one level deeper than its menu.
        if (child < 0) {
            out += QString(depth * 2 + 4, QLatin1Char(' ')) + QStringLiteral("----\n");
            continue;
        }
        out += MenuLines(bar, child, depth + 1);
    }
    return out;
}

}  // namespace
}  // namespace kui

using namespace kui;

std::string UiTest_PanelPicture(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return "no panel " + std::to_string(panel) + "\n";
    QString out;
    // Names the panel's character set for the header line; any value other than the two listed
    // counts as "default".
    const char* charset = p->charset == CHARSET_BIG5 ? "Big5" : p->charset == CHARSET_GB2312 ? "GB2312" : "default";
    out += QStringLiteral("panel ") + PanelPath(*p);
    if (p->parent == 0 && p->window) out += QStringLiteral(" title ") + Quoted(p->window->windowTitle());
    out += QStringLiteral(" charset %1").arg(QLatin1String(charset));
    // Only a top-level panel is called hidden; whether a page shows is given on its tab control's
    // line.
    if (!p->visible && p->tabCtrl == 0) out += QStringLiteral(" hidden");
    if (p->canvas && !p->canvas->isEnabled()) out += QStringLiteral(" dimmed");
    out += QLatin1Char('\n');
    if (p->menuBar > 0) {
        if (MenuBar* bar = FindMenuBar(p->menuBar)) {
            out += QStringLiteral("menu bar %1:%2\n").arg(bar->fileBase).arg(bar->resId);
            for (int top : bar->top) out += MenuLines(*bar, top, 0);
        }
    }
    for (auto& cp : p->ctrls) {
        Ctrl& c = *cp;
        // Timers have nothing on screen and are left out.
        if (c.kind == Kind::Timer) continue;
        // A frame is read by its label only.
        if (c.kind == Kind::Decoration && (!c.labelW || c.labelW->isHidden() || !c.w || c.w->isHidden())) continue;
        // The id is right-aligned in four places, then the constant's name or "-", then the kind,
        // e.g. "  12 - button".
        QString line = QStringLiteral("%1 %2 %3").arg(c.id, 4).arg(c.constName.isEmpty() ? QStringLiteral("-") : c.constName)
                           .arg(QLatin1String(KindName(c.kind)));
        QWidget* w = c.w;
        if (!w) {
            out += line + QStringLiteral(" no widget\n");
            continue;
        }
        if (w->isHidden()) {
            out += line + QStringLiteral(" hidden\n");
            continue;
        }
        if (!w->isEnabled()) line += QStringLiteral(" dimmed");
        // "indicator" is written only for entry fields and tables.
        if (c.indicator && (FieldKind(c.kind) || c.kind == Kind::Table)) line += QStringLiteral(" indicator");
        // The position in the panel's own tab order, from 0, for widgets TakesFocus accepts; the
        // final "Tab:" line instead follows Qt's focus chain, so the two can be compared.
        if (TakesFocus(w)) {
            const auto at = std::find(p->tabOrder.begin(), p->tabOrder.end(), c.id);
            if (at != p->tabOrder.end()) line += QStringLiteral(" tab %1").arg(at - p->tabOrder.begin());
        }
        if (c.labelW && !c.labelW->isHidden()) line += QStringLiteral(" label ") + Quoted(c.labelW->text());
        QStringList more;
        const QString face = FaceOf(c, w, &more);
        if (!face.isEmpty()) line += QStringLiteral(" ") + face;
        line += Colours(c);
        line += Covering(*p, c);
        out += line + QLatin1Char('\n');
        for (const QString& m : more) out += m + QLatin1Char('\n');
    }
    const QList<int> walk = TabWalk(*p);
    QStringList ids;
    for (int id : walk) ids << QString::number(id);
    out += QStringLiteral("Tab: ") + (ids.isEmpty() ? QStringLiteral("none") : ids.join(QLatin1Char(' '))) +
           QLatin1Char('\n');
    return out.toStdString();
}

std::string UiTest_EnterWalk(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return "no panel " + std::to_string(panel) + "\n";
    // The controls a user can be on: they take the focus, are shown and usable.
    std::vector<int> from;
    // The controls a user can be on are those that take the focus, are shown and are usable.
    for (auto& cp : p->ctrls)
        if (TakesFocus(cp->w) && !cp->w->isHidden() && cp->w->isEnabled())
            from.push_back(cp->id);
    const int before = p->activeCtrl;
    std::map<int, int> next;
    std::vector<int> stays;
    // Each control in turn is made active and sent Enter, and the control that is active
    // afterwards is recorded as its step.
    for (int id : from) {
        // Enter may run program code that closes the panel or deletes controls, so the walk stops
        // as soon as either is gone.
        if (!FindPanel(panel) || !FindCtrl(panel, id)) break;
        SetActiveCtrl(panel, id);
        UiTest_PressKey(panel, id, KEY_ENTER);
        Panel* now = FindPanel(panel);
        if (!now) break;
        if (now->activeCtrl != id) next[id] = now->activeCtrl;
        else stays.push_back(id);
    }
    // The control that was active before is made active again when there was one and it still
    // exists.
    if (Panel* now = FindPanel(panel); now && before && now->find(before)) SetActiveCtrl(panel, before);
    // Each step once: the chains from the controls in the Tab key's order,
    // then from any step not on them yet.
    std::string out;
    std::map<int, bool> done;
    QList<int> starts = TabWalk(*p);
    for (const auto& [id, to] : next)
        if (!starts.contains(id)) starts << id;
    // Each chain is followed until it reaches a control without a step or one already printed, so
    // a cycle is printed once: with steps 3→5 and 5→3 and Tab order 3 5, the only line is "Enter:
    // 3 > 5 > 3".
    for (int start : starts) {
        if (!next.count(start) || done[start]) continue;
        std::string chain = "Enter: " + std::to_string(start);
        for (int at = start; next.count(at) && !done[at]; at = next[at]) {
            done[at] = true;
            chain += " > " + std::to_string(next[at]);
        }
        out += chain + "\n";
    }
    std::string still;
    // Controls on which Enter left the focus where it was.
    for (int id : stays) still += (still.empty() ? "" : " ") + std::to_string(id);
    out += "Enter keeps the focus on: " + (still.empty() ? std::string("none") : still) + "\n";
    return out;
}

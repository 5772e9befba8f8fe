// Layout checks of the panel files (layout_check.h).
#include "layout_check.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

#include "../support/panel_widgets.h"
#include "userint.h"

namespace layout {

namespace {

using testsupport::SeenRegion;

// Shaping a text is the costly part of a check (the same texts come back in
// each of the hundreds of states sampled), so each advance is measured once
// per font.
int Advance(const QWidget* w, const QString& text) {
    static QHash<QString, QHash<QString, int>> measured;
    QHash<QString, int>& ofFont = measured[w->font().key()];
    auto it = ofFont.constFind(text);
    if (it == ofFont.constEnd()) it = ofFont.insert(text, QFontMetrics(w->font()).horizontalAdvance(text));
    return *it;
}

// A caption as drawn: "__R" marks an access letter, "&" in Qt's own text.
QString Plain(QString t) {
    t.replace(QStringLiteral("__"), QString());
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

int PM(const QWidget* w, QStyle::PixelMetric m) { return w->style()->pixelMetric(m, nullptr, w); }

// Room for the text of a ring: the style's edit field of the combo box, less
// the frame of the text.
int RingRoom(QComboBox* cb) {
    QStyleOptionComboBox opt;
    opt.initFrom(cb);
    opt.editable = false;
    opt.frame = cb->hasFrame();
    return cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb).width() - 2;
}

// Room for the text of a number field: the style's edit field of the spin box
// (with or without its arrows), less the line edit's margins.
int SpinRoom(QAbstractSpinBox* sb) {
    QStyleOptionSpinBox opt;
    opt.initFrom(sb);
    opt.buttonSymbols = sb->buttonSymbols();
    opt.frame = sb->hasFrame();
    return sb->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, sb).width() - 4;
}

// Room for the text of a line edit: the frame and the line edit's own margins.
int LineRoom(QLineEdit* le) { return le->width() - 2 * PM(le, QStyle::PM_DefaultFrameWidth) - 4; }

int ButtonRoom(QPushButton* b) {
    return b->width() - 2 * PM(b, QStyle::PM_ButtonMargin) - 2 * PM(b, QStyle::PM_DefaultFrameWidth);
}

int RadioLead(QRadioButton* rb) {
    return PM(rb, QStyle::PM_ExclusiveIndicatorWidth) + PM(rb, QStyle::PM_RadioButtonLabelSpacing);
}

std::string Utf8(const QString& s) { return s.toStdString(); }

std::string PageName(int page) { return page < 0 ? "main panel" : "page " + std::to_string(page); }

std::string ItemName(const std::map<int, std::string>& kinds, int item) {
    const int id = std::abs(item);
    auto it = kinds.find(id);
    const std::string kind = it == kinds.end() ? "?" : it->second;
    return item < 0 ? "label of " + kind + " " + std::to_string(id) : kind + " " + std::to_string(id);
}

struct Item {
    int id;  // control id, or minus the id for the control's label
    QRegion region;
    bool frame = false;  // a decoration: holds controls
    QRect inner;         // a decoration's rectangle
    QWidget* w = nullptr;
    std::string kind;
};

// A picture or text that lies on another one hides it only with a ground of
// its own: on a transparent ground (a symbol drawn on no ground, a text
// without a background colour) what lies under it shows through, and the two
// are seen mixed. The widget higher in its parent's stacking order is the
// one in front.
bool ShowsThrough(const Item& a, const Item& b) {
    auto flat = [](const Item& i) { return i.kind == "picture" || i.kind == "textmsg"; };
    if (a.id < 0 || b.id < 0 || !flat(a) || !flat(b) || a.w->parentWidget() != b.w->parentWidget()) return false;
    const QObjectList& order = a.w->parentWidget()->children();
    const bool aFront = order.indexOf(a.w) > order.indexOf(b.w);
    const Item& front = aFront ? a : b;
    const Item& back = aFront ? b : a;
    // A picture without an image shows nothing (an empty text has no region).
    if (back.kind == "picture" && static_cast<QLabel*>(back.w)->pixmap().isNull()) return false;
    return !front.w->autoFillBackground();
}

// What of a control is drawn, in its page's coordinates: texts and radio
// buttons as far as their text reaches, tables as far as they are seen.
QRegion Drawn(const std::string& kind, QWidget* w) {
    QRect r = w->geometry();
    if (kind == "textmsg") {
        auto* lb = static_cast<QLabel*>(w);
        if (lb->text().isEmpty()) return QRegion();
        r.setWidth(std::min(r.width(), Advance(lb, lb->text())));
    } else if (kind == "radio") {
        auto* rb = static_cast<QRadioButton*>(w);
        r.setWidth(std::min(r.width(), RadioLead(rb) + (rb->text().isEmpty() ? 0 : Advance(rb, Plain(rb->text())))));
    } else if (kind == "binary") {
        int used = 0;
        for (QWidget* part : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            used = std::max(used, part->geometry().right() + 1);
        r.setWidth(std::min(r.width(), used));
    }
    QRegion seen(r);
    if (!w->mask().isEmpty()) seen = seen.intersected(w->mask().translated(w->pos()));
    return seen;
}

}  // namespace

std::vector<Checker::Page> PagesOfFile(const std::string& file) {
    std::vector<Checker::Page> pages;
    QFile f(QString::fromStdString(std::string(SOURCE_DIR "/data/panels/") + file + ".json"));
    if (!f.open(QIODevice::ReadOnly)) return pages;
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    for (const QJsonValue& pv : root.value(QStringLiteral("panels")).toArray()) {
        const QJsonObject po = pv.toObject();
        if (po.value(QStringLiteral("id")).toInt() != 1) continue;
        Checker::Page main{-1, 0, {}};
        for (const QJsonValue& cv : po.value(QStringLiteral("controls")).toArray()) {
            const QJsonObject co = cv.toObject();
            const std::string kind = co.value(QStringLiteral("kind")).toString().toStdString();
            if (kind == "tab") {
                int i = 0;
                for (const QJsonValue& pg : co.value(QStringLiteral("pages")).toArray()) {
                    Checker::Page page{i++, 0, {}};
                    for (const QJsonValue& c2 : pg.toObject().value(QStringLiteral("controls")).toArray())
                        page.ctrls.push_back({c2.toObject().value(QStringLiteral("id")).toInt(),
                                              c2.toObject().value(QStringLiteral("kind")).toString().toStdString(),
                                              c2.toObject().value(QStringLiteral("width")).toInt()});
                    pages.push_back(page);
                }
            } else {
                main.ctrls.push_back({co.value(QStringLiteral("id")).toInt(), kind,
                                      co.value(QStringLiteral("width")).toInt()});
            }
        }
        pages.insert(pages.begin(), main);
    }
    return pages;
}

Checker::Checker(const std::string& file, int mainPanel, int tab) : file_(file), pages_(PagesOfFile(file)) {
    for (Page& p : pages_) {
        p.handle = mainPanel;
        if (p.index >= 0) GetPanelHandleFromTabPage(mainPanel, tab, p.index, &p.handle);
    }
}

void Checker::Sample(const std::string& state) {
    ProcessSystemEvents();
    const testsupport::WidgetIndex widgets;
    for (const Page& page : pages_) {
        std::map<int, std::string> kinds;
        for (const Ctrl& c : page.ctrls) kinds[c.id] = c.kind;
        std::vector<Item> items;
        // Widest text over room, per control and part.
        auto width = [&](int id, const std::string& part, const QString& text, int need, int room) {
            if (text.isEmpty() || need <= room) return;
            const std::string key = file_ + " " + PageName(page.index) + ": " + ItemName(kinds, id) + " " + part;
            Width& w = widths_[key];
            if (need - room > w.need - w.room || w.text.empty()) w = {need, room, Utf8(text), state};
        };
        for (const Ctrl& c : page.ctrls) {
            if (c.kind == "timer" || c.kind == "tab") continue;
            QWidget* w = widgets.Ctrl(page.handle, c.id);
            if (!w || w->isHidden()) continue;
            // Texts and switches grow with their texts: the room is what the file gives.
            const int declared = c.width;
            Item it{c.id, Drawn(c.kind, w), false, QRect(), w, c.kind};
            if (c.kind == "decoration") {
                it.frame = true;
                it.inner = w->geometry();
            }
            if (!it.region.isEmpty()) items.push_back(it);
            if (QWidget* lb = widgets.Label(page.handle, c.id); lb && !lb->isHidden()) {
                items.push_back({-c.id, QRegion(lb->geometry()), false, QRect(), lb, "label"});
                const QString t = static_cast<QLabel*>(lb)->text();
                // A label reaches no further right than its control.
                width(c.id, "label", t, Advance(lb, t), w->geometry().right() + 1 - lb->x());
            }
            // Texts against the room of the control.
            if (c.kind == "textmsg") {
                auto* lb = static_cast<QLabel*>(w);
                width(c.id, "text", lb->text(), Advance(lb, lb->text()), declared);
            } else if (c.kind == "command" || c.kind == "toggle") {
                auto* b = static_cast<QPushButton*>(w);
                const QString t = Plain(b->text());
                // A toggle shows its on or off text: the programs give both the same.
                width(c.id, "caption", t, Advance(b, t), ButtonRoom(b));
            } else if (c.kind == "radio") {
                auto* rb = static_cast<QRadioButton*>(w);
                const QString t = Plain(rb->text());
                width(c.id, "caption", t, Advance(rb, t), rb->width() - RadioLead(rb));
            } else if (c.kind == "ring") {
                auto* cb = static_cast<QComboBox*>(w);
                for (int i = 0; i < cb->count(); i++)
                    width(c.id, "item", cb->itemText(i), Advance(cb, cb->itemText(i)), RingRoom(cb));
            } else if (c.kind == "string") {
                auto* le = static_cast<QLineEdit*>(w);
                width(c.id, "value", le->text(), Advance(le, le->text()), LineRoom(le));
            } else if (c.kind == "numeric") {
                auto* sb = static_cast<QAbstractSpinBox*>(w);
                const QString t = sb->text();
                width(c.id, "value", t, Advance(sb, t), SpinRoom(sb));
                // The range's ends, when the control has a range of its own.
                if (auto* ds = qobject_cast<QDoubleSpinBox*>(w))
                    for (double v : {ds->minimum(), ds->maximum()})
                        if (std::fabs(v) < 1e9) {
                            const QString e = ds->textFromValue(v);
                            width(c.id, "range end", e, Advance(sb, e), SpinRoom(sb));
                        }
            } else if (c.kind == "binary") {
                const auto parts = w->findChildren<QLabel*>();
                int need = 0;
                QString both;
                bool upright = false;
                for (QLabel* l : parts) both += (both.isEmpty() ? "" : " | ") + l->text();
                if (parts.size() >= 2) {
                    const int a = Advance(parts[0], parts[0]->text()), b = Advance(parts[1], parts[1]->text());
                    // Upright: the texts beside a lever of 13 and a gap of 2;
                    // flat: off text, gap, slide of 34, gap, on text.
                    upright = parts[0]->geometry().left() == parts[1]->geometry().left();
                    need = upright ? 15 + std::max(a, b) : a + b + 8 + 34;
                }
                width(c.id, upright ? "texts (upright)" : "texts", both, need, declared);
            } else if (c.kind == "table") {
                auto* tw = static_cast<QTableWidget*>(w);
                const int headMargin = PM(tw->horizontalHeader(), QStyle::PM_HeaderMargin);
                for (int k = 0; k < tw->columnCount(); k++) {
                    const int room = tw->columnWidth(k);
                    if (QTableWidgetItem* h = tw->horizontalHeaderItem(k); h && tw->horizontalHeader()->isVisible())
                        width(c.id, "column " + std::to_string(k + 1) + " label", h->text(),
                              QFontMetrics(tw->horizontalHeader()->font()).horizontalAdvance(h->text()) + 2 * headMargin,
                              room);
                    for (int r = 0; r < tw->rowCount(); r++) {
                        if (auto* b = qobject_cast<QPushButton*>(tw->cellWidget(r, k))) {
                            width(c.id, "column " + std::to_string(k + 1) + " button", Plain(b->text()),
                                  Advance(b, Plain(b->text())), ButtonRoom(b));
                        } else if (auto* cb = qobject_cast<QComboBox*>(tw->cellWidget(r, k))) {
                            for (int i = 0; i < cb->count(); i++)
                                width(c.id, "column " + std::to_string(k + 1) + " item", cb->itemText(i),
                                      Advance(cb, cb->itemText(i)), RingRoom(cb));
                        } else if (QTableWidgetItem* cell = tw->item(r, k)) {
                            width(c.id, "column " + std::to_string(k + 1) + " cell", cell->text(),
                                  Advance(tw, cell->text()) + 6, room);
                        }
                    }
                }
            }
        }
        // Any two drawn items that share a pixel, apart from a control and
        // its own label and a frame round what lies wholly inside it.
        for (std::size_t i = 0; i < items.size(); i++)
            for (std::size_t j = i + 1; j < items.size(); j++) {
                const Item& a = items[i];
                const Item& b = items[j];
                if (std::abs(a.id) == std::abs(b.id)) continue;
                if (!a.region.boundingRect().intersects(b.region.boundingRect())) continue;
                const QRegion common = a.region.intersected(b.region);
                if (common.isEmpty()) continue;
                if (a.frame && a.id > 0 && b.region.subtracted(QRegion(a.inner)).isEmpty()) continue;
                if (b.frame && b.id > 0 && a.region.subtracted(QRegion(b.inner)).isEmpty()) continue;
                const int lo = std::abs(a.id) < std::abs(b.id) ? a.id : b.id;
                const int hi = lo == a.id ? b.id : a.id;
                const std::string key = std::to_string(page.index) + " " + std::to_string(lo) + " " + std::to_string(hi);
                pairs_.insert(key);
                if (ShowsThrough(a, b) && !seeThrough_.count(key))
                    seeThrough_[key] = file_ + " " + PageName(page.index) + ": " + ItemName(kinds, lo) + " and " +
                                       ItemName(kinds, hi) + " seen through each other (" + state + ")";
                if (overlaps_.count(key)) continue;
                const QRect br = common.boundingRect();
                overlaps_[key] = {page.index, lo, hi, state,
                                  file_ + " " + PageName(page.index) + ": " + ItemName(kinds, lo) + " and " +
                                      ItemName(kinds, hi) + " share " + std::to_string(br.width()) + "x" +
                                      std::to_string(br.height()) + " px at (" + std::to_string(br.x()) + ", " +
                                      std::to_string(br.y()) + ")"};
            }
    }
}

namespace {
bool Matches(const Allowed& al, int page, int a, int b) {
    if (al.page != page) return false;
    auto in = [](const std::vector<int>& g, int id) { return std::find(g.begin(), g.end(), std::abs(id)) != g.end(); };
    return (in(al.over, a) && in(al.under, b)) || (in(al.over, b) && in(al.under, a));
}
}  // namespace

std::vector<std::string> Checker::Overlaps(const std::vector<Allowed>& allowed) const {
    std::vector<std::string> out;
    for (const auto& [key, o] : overlaps_) {
        bool ok = false;
        for (const Allowed& al : allowed) ok = ok || Matches(al, o.page, o.a, o.b);
        if (!ok) out.push_back(o.detail + " (" + o.state + ")");
    }
    // Overlays made on purpose too: the one in front must hide the other.
    for (const auto& [key, text] : seeThrough_) out.push_back(text);
    return out;
}

bool Checker::Used(const Allowed& a) const {
    for (const auto& [key, o] : overlaps_)
        if (Matches(a, o.page, o.a, o.b)) return true;
    return false;
}

std::vector<std::string> Checker::Widths() const {
    std::vector<std::string> out;
    for (const auto& [key, w] : widths_)
        out.push_back(key + ": \"" + w.text + "\" needs " + std::to_string(w.need) + " px, has " +
                      std::to_string(w.room) + " (" + w.state + ")");
    return out;
}

std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += "\n  " + l;
    return s;
}

}  // namespace layout

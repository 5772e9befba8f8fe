// Qt widgets of panels, controls and menu bars. Every function here pushes the
// model (ui_internal.h) to the widgets; user edits come back through the
// signal handlers, which update the model and call the program's callbacks.
#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ui_internal.h"

namespace kui {

namespace {

QString ColorName(int c) {
    return QStringLiteral("#%1").arg(static_cast<unsigned>(c) & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

QString BgCss(int c) {
    if (c & COLOR_TRANSPARENT) return QStringLiteral("transparent");
    return ColorName(c);
}

QColor QCol(int c) {
    if (c & COLOR_TRANSPARENT) return QColor(Qt::transparent);
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// "__X" marks the access letter; buttons and menus show it as "&X".
QString AccessText(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('&'), QStringLiteral("&&"));
    t.replace(QStringLiteral("__"), QStringLiteral("&"));
    return t;
}

QString PlainText(const QString& s) {
    QString t = s;
    t.replace(QStringLiteral("__"), QString());
    return t;
}

// Colours go into the Active and Inactive groups of a widget's palette. The
// Disabled group stays the style's own, so a dimmed control draws as the
// style draws a disabled one, whatever colours the program set, and gets the
// program's colours back when it is undimmed. A palette change repaints the
// widget; it does not re-polish it as a style sheet would.
void SetColor(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    const QPalette& cur = w->palette();
    if (cur.color(QPalette::Active, role) == c && cur.color(QPalette::Inactive, role) == c &&
        cur.isBrushSet(QPalette::Active, role) && cur.isBrushSet(QPalette::Inactive, role))
        return;
    QPalette pal = cur;
    pal.setColor(QPalette::Active, role, c);
    pal.setColor(QPalette::Inactive, role, c);
    w->setPalette(pal);
}

// Two roles at once: one palette change instead of two.
void SetColors(QWidget* w, QPalette::ColorRole r1, const QColor& c1, QPalette::ColorRole r2, const QColor& c2) {
    const QPalette& cur = w->palette();
    auto same = [&cur](QPalette::ColorRole r, const QColor& c) {
        return cur.color(QPalette::Active, r) == c && cur.color(QPalette::Inactive, r) == c &&
               cur.isBrushSet(QPalette::Active, r) && cur.isBrushSet(QPalette::Inactive, r);
    };
    if (same(r1, c1) && same(r2, c2)) return;
    QPalette pal = cur;
    for (auto g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, r1, c1);
        pal.setColor(g, r2, c2);
    }
    w->setPalette(pal);
}

// Text colour of a button while it is usable; a dimmed button keeps the
// style's grey.
void SetButtonText(QWidget* b, const QColor& c) { SetColor(b, QPalette::ButtonText, c); }

// A background colour, or none (transparent): the widget then shows what lies
// behind it.
void SetBackground(QWidget* w, QPalette::ColorRole role, int color) {
    if (color & COLOR_TRANSPARENT) {
        if (role == QPalette::Window) {
            if (w->autoFillBackground()) w->setAutoFillBackground(false);
            return;
        }
        SetColor(w, role, QColor(Qt::transparent));
        return;
    }
    SetColor(w, role, QCol(color));
    if (role == QPalette::Window && !w->autoFillBackground()) w->setAutoFillBackground(true);
}

void SetStyle(Ctrl& c, QWidget* w, const QString& style) {
    if (c.shown.style == style && c.shown.built) return;
    c.shown.style = style;
    if (w->styleSheet() != style) w->setStyleSheet(style);
}

// The slide of a binary switch: it takes the fill colour the program gives
// for the state (on colour when on, off colour when off) and keeps its
// outline and its knob on the side of the state, so the state reads the same
// whatever the colours (even the panel's own). Dimmed, it draws in the
// style's disabled colours. No style sheet: a colour change only repaints it.
class Lever : public QSlider {
public:
    Lever(Qt::Orientation o, QWidget* parent) : QSlider(o, parent) {}
    void setFill(int color) {
        if (color == fill_) return;
        fill_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const bool enabled = isEnabled();
        const QPalette& pal = palette();
        const QColor outline = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Dark);
        const bool upright = orientation() == Qt::Vertical;
        const bool on = value() != 0;
        // The slide: 10 pixels across, the knob a little wider.
        const int across = 10;
        QRectF track = upright ? QRectF((width() - across) / 2.0, 1, across, height() - 2)
                               : QRectF(1, (height() - across) / 2.0, width() - 2, across);
        track.adjust(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(outline, 1));
        p.setBrush(enabled ? QCol(fill_) : pal.color(QPalette::Disabled, QPalette::Button));
        const qreal r = across / 2.0;
        p.drawRoundedRect(track, r, r);
        const qreal d = across + 3;
        QRectF knob;
        if (upright) {  // up when on
            const qreal y = on ? 0 : height() - d;
            knob = QRectF((width() - d) / 2.0, y, d, d);
        } else {  // right when on
            const qreal x = on ? width() - d : 0;
            knob = QRectF(x, (height() - d) / 2.0, d, d);
        }
        p.setBrush(enabled ? QColor(Qt::white) : pal.color(QPalette::Disabled, QPalette::Window));
        p.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
        if (hasFocus()) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = rect();
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }

private:
    int fill_ = -1;
};

// The style of a table: the application's, with the grid in the table's
// frame colour. Owned by its table.
class TableStyle : public QProxyStyle {
public:
    explicit TableStyle(QObject* owner) : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
        setParent(owner);
    }
    void setGrid(const QColor& c, QWidget* table) {
        if (c == grid_) return;
        grid_ = c;
        if (auto* view = qobject_cast<QAbstractScrollArea*>(table)) view->viewport()->update();
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_Table_GridLineColor) return static_cast<int>(grid_.rgba());
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

private:
    QColor grid_ = QColor(0x80, 0x80, 0x80);
};

// A round lamp in its on or off colour; dimmed, in the style's disabled colour.
class LampWidget : public QWidget {
public:
    explicit LampWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
    void setColor(int color) {
        if (color == color_) return;
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QPalette& pal = palette();
        p.setPen(QPen(isEnabled() ? QColor(0x60, 0x60, 0x60) : pal.color(QPalette::Disabled, QPalette::Dark), 1));
        p.setBrush(isEnabled() ? QCol(color_) : pal.color(QPalette::Disabled, QPalette::Button));
        const int side = std::max(2, std::min(width(), height()) - 1);
        p.drawEllipse(QRectF((width() - side) / 2.0 + 0.5, (height() - side) / 2.0 + 0.5, side - 1, side - 1));
    }

private:
    int color_ = -1;
};

class PanelWindow : public QMainWindow {
public:
    explicit PanelWindow(int handle) : handle_(handle) {}

protected:
    void closeEvent(QCloseEvent* ev) override {
        // The program decides: its panel callback gets the close event and
        // discards the panel when it wants to.
        ev->ignore();
        if (FindPanel(handle_)) Dispatch(handle_, 0, EVENT_CLOSE, 0, 0);
    }

private:
    int handle_;
};

// Editing texts in a text box commits when the focus leaves it.
class TextBox : public QPlainTextEdit {
public:
    TextBox(int panel, int id, QWidget* parent) : QPlainTextEdit(parent), panel_(panel), id_(id) {}

protected:
    void focusOutEvent(QFocusEvent* ev) override {
        QPlainTextEdit::focusOutEvent(ev);
        Ctrl* c = FindCtrl(panel_, id_);
        if (c && c->dirty) {
            c->dirty = false;
            Dispatch(panel_, id_, EVENT_COMMIT);
        }
    }

private:
    int panel_, id_;
};

void Tag(QWidget* w, int panel, int id) {
    w->setProperty("kui_panel", panel);
    w->setProperty("kui_ctrl", id);
}

void UserChanged(int panel, int id, int d1 = 0, int d2 = 0) {
    if (Dispatch(panel, id, EVENT_VAL_CHANGED, d1, d2) < 0) return;
    if (!FindCtrl(panel, id)) return;
    Dispatch(panel, id, EVENT_COMMIT, d1, d2);
}

double RangeMin(const Ctrl& c) { return c.hasRange ? c.min : -1e300; }
double RangeMax(const Ctrl& c) { return c.hasRange ? c.max : 1e300; }

// List box rows are kListRowHeight pixels apart inside a kListFrame frame,
// whatever the font, so a program can place a marker beside the row of an
// item (row i starts kListFrame + i * kListRowHeight below the list's top).
constexpr int kListRowHeight = 14;
constexpr int kListFrame = 2;

class FixedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kListRowHeight);
    }
};

}  // namespace

QString NumberText(const Ctrl& c) {
    if (c.dataType == DT_DOUBLE) return QString::number(c.value.d, 'f', c.precision < 0 ? 0 : c.precision);
    return QString::number(c.value.i);
}

QString CellText(const Cell& cell) {
    switch (cell.type) {
    case CELL_NUMERIC:
        if (cell.dataType == DT_DOUBLE) return QString::number(cell.value.d, 'f', cell.precision < 0 ? 0 : cell.precision);
        if (cell.dataType == DT_STRING) return cell.value.s;
        return QString::number(cell.value.i);
    case CELL_RING:
        if (cell.ringIndex >= 0 && cell.ringIndex < static_cast<int>(cell.ringItems.size()))
            return cell.ringItems[static_cast<std::size_t>(cell.ringIndex)];
        return QString();
    default:
        return cell.value.s;
    }
}

int ValueIndex(const Ctrl& c) { return c.index; }

void CoerceNumeric(Ctrl& c) {
    if (c.kind != Kind::Numeric && c.kind != Kind::Progress) return;
    if (!c.hasRange) return;
    if (c.dataType == DT_DOUBLE || c.kind == Kind::Progress) {
        if (c.value.d < c.min) c.value.d = c.min;
        if (c.value.d > c.max) c.value.d = c.max;
        c.value.i = std::llround(c.value.d);
    } else {
        if (static_cast<double>(c.value.i) < c.min) c.value.i = static_cast<long long>(std::ceil(c.min));
        if (static_cast<double>(c.value.i) > c.max) c.value.i = static_cast<long long>(std::floor(c.max));
        c.value.d = static_cast<double>(c.value.i);
    }
}

void ApplyGeometry(Ctrl& c) {
    if (!c.w) return;
    Shown& sh = c.shown;
    // A text message and a switch grow with their texts, as the run-time's do.
    const bool grows = c.kind == Kind::TextMsg || c.kind == Kind::Binary;
    const QString sizeText = c.kind == Kind::TextMsg ? c.value.s
                             : c.kind == Kind::Binary ? c.offText + QLatin1Char('\n') + c.onText
                                                      : QString();
    const QString labelText = c.labelW ? c.labelW->text() : QString();
    if (sh.geomValid && sh.left == c.left && sh.top == c.top && sh.width == c.width && sh.height == c.height &&
        sh.sizeText == sizeText && sh.labelText == labelText && sh.labelPlaced == c.labelPlaced &&
        (!c.labelPlaced || (sh.labelTop == c.labelTop && sh.labelLeft == c.labelLeft)))
        return;
    sh.geomValid = true;
    sh.left = c.left;
    sh.top = c.top;
    sh.width = c.width;
    sh.height = c.height;
    sh.sizeText = sizeText;
    sh.labelText = labelText;
    sh.labelPlaced = c.labelPlaced;
    sh.labelTop = c.labelTop;
    sh.labelLeft = c.labelLeft;
    QRect r;
    if (grows) {
        QSize hint = c.w->sizeHint();
        r = QRect(c.left, c.top, std::max(c.width, hint.width()), std::max(c.height, 1));
    } else {
        r = QRect(c.left, c.top, std::max(c.width, 1), std::max(c.height, 1));
    }
    if (c.w->geometry() != r) c.w->setGeometry(r);
    if (c.labelW) {
        c.labelW->adjustSize();
        int lh = c.labelW->height();
        int top = c.labelPlaced ? c.labelTop : c.top - lh - 1;
        int left = c.labelPlaced ? c.labelLeft : c.left;
        c.labelW->move(left, top);
    }
}

static bool HasSeparateLabel(Kind k) {
    switch (k) {
    case Kind::Command:
    case Kind::Radio:
    case Kind::TextMsg:
    case Kind::Timer:
        return false;
    default:
        return true;
    }
}

namespace {

void SetText(QLabel* lb, const QString& t) {
    if (lb->text() != t) lb->setText(t);
}
void SetText(QAbstractButton* b, const QString& t) {
    if (b->text() != t) b->setText(t);
}
void SetReadOnly(QLineEdit* le, bool ro) {
    if (le->isReadOnly() != ro) le->setReadOnly(ro);
}

// The items of a ring or list, rebuilt only when they changed.
template <typename W, typename TextAt> bool SameItems(const Ctrl& c, W* w, TextAt textAt) {
    if (w->count() != static_cast<int>(c.items.size())) return false;
    for (int i = 0; i < w->count(); ++i)
        if (textAt(w, i) != c.items[static_cast<std::size_t>(i)].label) return false;
    return true;
}

}  // namespace

// An attribute the control keeps without drawing it, set to 0.
static bool KeptZero(const Ctrl& c, int attribute) {
    const auto it = c.kept.find(attribute);
    return it != c.kept.end() && it->second == 0;
}

// The colours of a field the user types or picks in: its text and its ground.
static void SetFieldColours(QWidget* w, const QColor& fg, int bgColor) {
    SetColor(w, QPalette::Text, fg);
    SetBackground(w, QPalette::Base, bgColor);
}

// Pushes the model of a control to its widgets. Only what differs from what
// the widgets show is touched, so setting a value or colour to what it already
// is costs nothing and a change costs only that change.
void ApplyCtrl(Panel& p, Ctrl& c) {
    (void)p;
    if (c.kind == Kind::Timer) {
        ApplyTimer(c);
        return;
    }
    QWidget* w = c.w;
    if (!w) return;
    QSignalBlocker block(w);
    const QColor fg = QCol(c.textColor);
    switch (c.kind) {
    case Kind::Numeric: {
        auto* sb = static_cast<QDoubleSpinBox*>(w);
        const int dec = c.dataType == DT_DOUBLE ? std::clamp(c.precision, 0, 15) : 0;
        if (sb->decimals() != dec) sb->setDecimals(dec);
        const double lo = RangeMin(c), hi = RangeMax(c);
        if (sb->minimum() != lo || sb->maximum() != hi) sb->setRange(lo, hi);
        const double v = c.dataType == DT_DOUBLE ? c.value.d : static_cast<double>(c.value.i);
        if (sb->value() != v) sb->setValue(v);
        if (sb->isReadOnly() != c.indicator) sb->setReadOnly(c.indicator);
        const auto symbols =
            c.indicator || KeptZero(c, 742) ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows;
        if (sb->buttonSymbols() != symbols) sb->setButtonSymbols(symbols);
        SetFieldColours(sb, fg, c.bgColor);
        break;
    }
    case Kind::String: {
        auto* le = static_cast<QLineEdit*>(w);
        if (le->text() != c.value.s) le->setText(c.value.s);
        SetReadOnly(le, c.indicator);
        SetFieldColours(le, fg, c.bgColor);
        break;
    }
    case Kind::TextMsg: {
        auto* lb = static_cast<QLabel*>(w);
        SetText(lb, c.value.s);
        SetColor(lb, QPalette::WindowText, fg);
        SetBackground(lb, QPalette::Window, c.bgColor);
        break;
    }
    case Kind::TextBox: {
        auto* te = static_cast<QPlainTextEdit*>(w);
        if (te->toPlainText() != c.value.s) te->setPlainText(c.value.s);
        if (te->isReadOnly() != c.indicator) te->setReadOnly(c.indicator);
        SetFieldColours(te, fg, c.bgColor);
        break;
    }
    case Kind::Command: {
        auto* b = static_cast<QPushButton*>(w);
        SetText(b, AccessText(c.label));
        SetButtonText(b, fg);
        break;
    }
    case Kind::Toggle: {
        auto* b = static_cast<QPushButton*>(w);
        if (b->isChecked() != (c.value.i != 0)) b->setChecked(c.value.i != 0);
        QString face = c.value.i ? c.onText : c.offText;
        if (face.isEmpty()) face = c.label;
        SetText(b, AccessText(face));
        SetButtonText(b, QCol(c.value.i ? c.onColor : c.textColor));
        break;
    }
    case Kind::Binary: {
        auto* lever = w->findChild<Lever*>();
        auto labels = w->findChildren<QLabel*>();
        if (lever) {
            QSignalBlocker b2(lever);
            if (lever->value() != (c.value.i ? 1 : 0)) lever->setValue(c.value.i ? 1 : 0);
            lever->setFill(c.value.i ? c.onColor : c.offColor);
        }
        if (labels.size() >= 2) {
            SetText(labels[0], c.offText);
            SetText(labels[1], c.onText);
            SetColor(labels[0], QPalette::WindowText, fg);
            SetColor(labels[1], QPalette::WindowText, fg);
        }
        break;
    }
    case Kind::Led:
        static_cast<LampWidget*>(w)->setColor(c.value.i ? c.onColor : c.offColor);
        break;
    case Kind::Radio: {
        auto* rb = static_cast<QRadioButton*>(w);
        if (rb->isChecked() != (c.value.i != 0)) rb->setChecked(c.value.i != 0);
        SetText(rb, PlainText(c.label));
        SetColors(rb, QPalette::WindowText, fg, QPalette::ButtonText, fg);
        break;
    }
    case Kind::Ring: {
        auto* cb = static_cast<QComboBox*>(w);
        if (!SameItems(c, cb, [](QComboBox* x, int i) { return x->itemText(i); })) {
            cb->clear();
            for (const auto& it : c.items) cb->addItem(it.label);
        }
        if (cb->currentIndex() != c.index) cb->setCurrentIndex(c.index);
        const bool arrows = !KeptZero(c, 742);
        SetStyle(c, cb, arrows ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: 0px; }"));
        SetColors(cb, QPalette::Text, fg, QPalette::ButtonText, fg);
        break;
    }
    case Kind::ListBox: {
        auto* lw = static_cast<QListWidget*>(w);
        if (!SameItems(c, lw, [](QListWidget* x, int i) { return x->item(i)->text(); })) {
            lw->clear();
            for (const auto& it : c.items) lw->addItem(it.label);
        }
        if (lw->currentRow() != c.index) lw->setCurrentRow(c.index);
        SetFieldColours(lw, fg, c.bgColor);
        break;
    }
    case Kind::Table: {
        auto* tw = static_cast<QTableWidget*>(w);
        SyncTable(c);
        if (c.active.y >= 1 && c.active.y <= tw->rowCount() && c.active.x >= 1 && c.active.x <= tw->columnCount() &&
            (tw->currentRow() != c.active.y - 1 || tw->currentColumn() != c.active.x - 1))
            tw->setCurrentCell(c.active.y - 1, c.active.x - 1);
        const bool grid = !KeptZero(c, 1524);
        if (tw->showGrid() != grid) tw->setShowGrid(grid);
        const auto sel = KeptZero(c, 1919) ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection;
        if (tw->selectionMode() != sel) tw->setSelectionMode(sel);
        Qt::ScrollBarPolicy sp = KeptZero(c, 1522) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        if (tw->horizontalScrollBarPolicy() != sp) tw->setHorizontalScrollBarPolicy(sp);
        if (tw->verticalScrollBarPolicy() != sp) tw->setVerticalScrollBarPolicy(sp);
        int back = c.kept.count(1513) ? static_cast<int>(c.kept[1513]) : c.bgColor;
        int frame = c.kept.count(550) ? static_cast<int>(c.kept[550]) : c.frameColor;
        // Background, frame and grid through the palette and the table's own
        // style: a style sheet here would re-polish every cell widget.
        SetBackground(tw, QPalette::Base, back);
        SetColor(tw, QPalette::WindowText, QCol(frame));
        if (auto* grid = dynamic_cast<TableStyle*>(tw->style())) grid->setGrid(QCol(frame), tw);
        break;
    }
    case Kind::Picture: {
        auto* lb = static_cast<QLabel*>(w);
        const qint64 key = c.image.isNull() ? 0 : c.image.cacheKey();
        if (!c.shown.built || key != c.shown.imageKey || lb->size() != QSize(std::max(1, c.width), std::max(1, c.height))) {
            c.shown.imageKey = key;
            if (c.image.isNull()) {
                lb->setPixmap(QPixmap());
            } else {
                QPixmap pm = QPixmap::fromImage(c.image);
                lb->setPixmap(pm.scaled(std::max(1, c.width), std::max(1, c.height), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
            }
        }
        SetBackground(lb, QPalette::Window, c.bgColor);
        break;
    }
    case Kind::Progress: {
        auto* pb = static_cast<QProgressBar*>(w);
        double lo = c.hasRange ? c.min : 0, hi = c.hasRange ? c.max : 100;
        if (pb->minimum() != 0 || pb->maximum() != 10000) pb->setRange(0, 10000);
        double frac = hi > lo ? (c.value.d - lo) / (hi - lo) : 0;
        const int v = static_cast<int>(std::lround(std::clamp(frac, 0.0, 1.0) * 10000));
        if (pb->value() != v) pb->setValue(v);
        break;
    }
    case Kind::Tab: {
        auto* tw = static_cast<QTabWidget*>(w);
        bool access = !KeptZero(c, ATTR_TAB_ACCESS);
        for (int i = 0; i < static_cast<int>(c.pages.size()) && i < tw->count(); ++i) {
            const TabPage& pg = c.pages[static_cast<std::size_t>(i)];
            const QString text = AccessText(pg.label);
            if (tw->tabText(i) != text) tw->setTabText(i, text);
            if (tw->isTabVisible(i) != pg.visible) tw->setTabVisible(i, pg.visible);
            // Without access only the first page can be reached by the user;
            // the program can still show any page.
            const bool reach = !pg.dimmed && (access || i == 0);
            if (tw->tabBar()->isTabEnabled(i) != reach) tw->tabBar()->setTabEnabled(i, reach);
            if (QWidget* pw = tw->widget(i); pw && pw->testAttribute(Qt::WA_ForceDisabled) != pg.dimmed)
                pw->setEnabled(!pg.dimmed);
        }
        if (c.activePage >= 0 && c.activePage < tw->count() && tw->currentIndex() != c.activePage)
            tw->setCurrentIndex(c.activePage);
        break;
    }
    case Kind::Decoration: {
        SetStyle(c, w, QStringLiteral("QFrame { background: %1; border: 1px solid %2; }")
                           .arg(BgCss(c.bgColor), ColorName(c.frameColor)));
        break;
    }
    case Kind::Timer:
        break;
    }
    if (w->testAttribute(Qt::WA_ForceDisabled) != c.dimmed) w->setEnabled(!c.dimmed);
    if (w->isHidden() == c.visible) w->setVisible(c.visible);
    if (c.labelW) {
        SetText(c.labelW, PlainText(c.label));
        SetColor(c.labelW, QPalette::WindowText, QCol(c.labelColor));
        const bool show = c.visible && c.labelVisible && !c.label.isEmpty();
        if (c.labelW->isHidden() == show) c.labelW->setVisible(show);
        if (c.labelW->testAttribute(Qt::WA_ForceDisabled) != c.dimmed) c.labelW->setEnabled(!c.dimmed);
    }
    ApplyGeometry(c);
    c.shown.built = true;
}

void ApplyTimer(Ctrl& c) {
    if (!c.timer) return;
    int ms = static_cast<int>(std::lround(std::clamp(c.interval, 0.001, 86400.0) * 1000.0));
    if (c.timer->interval() != ms) c.timer->setInterval(ms);
    if (c.enabled && !c.timer->isActive()) c.timer->start();
    if (!c.enabled && c.timer->isActive()) c.timer->stop();
}

namespace {

// The table cell a cell widget stands in now (rows may have been inserted or
// deleted before it since it was made).
bool CellOf(const QPersistentModelIndex& ix, int* row, int* col) {
    if (!ix.isValid()) return false;
    *row = ix.row();
    *col = ix.column();
    return true;
}

Cell* ModelCell(Ctrl* c, int row, int col) {
    if (!c || row < 0 || col < 0 || row >= static_cast<int>(c->cells.size()) ||
        col >= static_cast<int>(c->cells[static_cast<std::size_t>(row)].size()))
        return nullptr;
    return &c->cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

QString RowHead(const Ctrl& c, int r) {
    if (r < static_cast<int>(c.rowLabels.size()) && !c.rowLabels[static_cast<std::size_t>(r)].isEmpty())
        return c.rowLabels[static_cast<std::size_t>(r)];
    return QString::number(r + 1);
}

bool HasRowLabels(const Ctrl& c) {
    for (const auto& l : c.rowLabels)
        if (!l.isEmpty()) return true;
    return false;
}

}  // namespace

// Headers, column widths and, when the widget's rows do not match the model,
// every cell. Rows inserted or deleted by the program are mirrored one by one
// (TableRowsInserted, TableRowsDeleted), so filling a table row by row does
// not redraw the rows already there.
void SyncTable(Ctrl& c) {
    auto* tw = qobject_cast<QTableWidget*>(c.w.data());
    if (!tw) return;
    QSignalBlocker block(tw);
    const int rows = static_cast<int>(c.cells.size());
    const int cols = static_cast<int>(c.columns.size());
    const bool rebuild = !c.shown.cellsValid || tw->rowCount() != rows || tw->columnCount() != cols;
    if (tw->columnCount() != cols) tw->setColumnCount(cols);
    if (tw->rowCount() != rows) tw->setRowCount(rows);
    QStringList heads;
    for (const auto& col : c.columns) heads << PlainText(col.label);
    if (heads != c.shown.heads || rebuild) {
        tw->setHorizontalHeaderLabels(heads);
        c.shown.heads = heads;
    }
    if (tw->verticalHeader()->isHidden() == c.rowLabelsVisible) tw->verticalHeader()->setVisible(c.rowLabelsVisible);
    // Row heads: the numbers the view draws by itself, or the program's labels.
    if (HasRowLabels(c)) {
        for (int r = 0; r < rows; ++r) {
            const QString h = RowHead(c, r);
            QTableWidgetItem* it = tw->verticalHeaderItem(r);
            if (!it) tw->setVerticalHeaderItem(r, new QTableWidgetItem(h));
            else if (it->text() != h) it->setText(h);
        }
        c.shown.rowHeads = QStringList{QStringLiteral("labels")};
    } else if (!c.shown.rowHeads.isEmpty()) {
        for (int r = 0; r < rows; ++r) delete tw->takeVerticalHeaderItem(r);
        c.shown.rowHeads.clear();
    }
    for (int k = 0; k < cols; ++k)
        if (tw->columnWidth(k) != c.columns[static_cast<std::size_t>(k)].width)
            tw->setColumnWidth(k, c.columns[static_cast<std::size_t>(k)].width);
    if (rebuild) {
        for (int r = 0; r < rows; ++r) {
            if (tw->rowHeight(r) != 20) tw->setRowHeight(r, 20);
            for (int k = 0; k < cols; ++k) ApplyCell(c, r, k);
        }
        c.shown.cellsValid = true;
    }
}

void TableRowsInserted(Ctrl& c, int first, int count) {
    auto* tw = qobject_cast<QTableWidget*>(c.w.data());
    if (!tw) return;
    if (c.shown.cellsValid && tw->rowCount() + count == static_cast<int>(c.cells.size())) {
        QSignalBlocker block(tw);
        for (int k = 0; k < count; ++k) {
            tw->insertRow(first + k);
            tw->setRowHeight(first + k, 20);
        }
        for (int k = 0; k < count; ++k)
            for (int col = 0; col < static_cast<int>(c.columns.size()); ++col) ApplyCell(c, first + k, col);
    } else {
        c.shown.cellsValid = false;
    }
}

void TableRowsDeleted(Ctrl& c, int first, int count) {
    auto* tw = qobject_cast<QTableWidget*>(c.w.data());
    if (!tw) return;
    if (c.shown.cellsValid && tw->rowCount() - count == static_cast<int>(c.cells.size())) {
        QSignalBlocker block(tw);
        for (int k = 0; k < count; ++k) tw->removeRow(first);
    } else {
        c.shown.cellsValid = false;
    }
}

void ApplyAllCells(Ctrl& c) {
    for (int r = 0; r < static_cast<int>(c.cells.size()); ++r)
        for (int k = 0; k < static_cast<int>(c.cells[static_cast<std::size_t>(r)].size()); ++k) ApplyCell(c, r, k);
}

void ApplyCell(Ctrl& c, int row, int col) {
    auto* tw = qobject_cast<QTableWidget*>(c.w.data());
    const Cell* cp = ModelCell(&c, row, col);
    if (!tw || !cp || row >= tw->rowCount() || col >= tw->columnCount()) return;
    QSignalBlocker block(tw);
    const Cell& cell = *cp;
    const int panel = c.panel, id = c.id;
    QWidget* existing = tw->cellWidget(row, col);
    if (cell.type == CELL_RING) {
        auto* cb = qobject_cast<QComboBox*>(existing);
        if (!cb) {
            tw->removeCellWidget(row, col);
            cb = new QComboBox;
            const QPersistentModelIndex ix(tw->model()->index(row, col));
            QObject::connect(cb, &QComboBox::activated, cb, [panel, id, ix](int i) {
                int r = 0, k = 0;
                if (!CellOf(ix, &r, &k)) return;
                Cell* mc = ModelCell(FindCtrl(panel, id), r, k);
                if (!mc) return;
                mc->ringIndex = i;
                UserChanged(panel, id, r + 1, k + 1);
            });
            tw->setCellWidget(row, col, cb);
        }
        QSignalBlocker b2(cb);
        bool same = cb->count() == static_cast<int>(cell.ringItems.size());
        for (int i = 0; same && i < cb->count(); ++i)
            if (cb->itemText(i) != cell.ringItems[static_cast<std::size_t>(i)]) same = false;
        if (!same) {
            cb->clear();
            for (const auto& s : cell.ringItems) cb->addItem(s);
        }
        if (cb->currentIndex() != cell.ringIndex) cb->setCurrentIndex(cell.ringIndex);
        if (cb->testAttribute(Qt::WA_ForceDisabled) != cell.dimmed) cb->setEnabled(!cell.dimmed);
        SetColors(cb, QPalette::Text, QCol(cell.textColor), QPalette::ButtonText, QCol(cell.textColor));
        return;
    }
    if (cell.type == CELL_BUTTON) {
        auto* b = qobject_cast<QPushButton*>(existing);
        if (!b) {
            tw->removeCellWidget(row, col);
            b = new QPushButton;
            b->setAutoFillBackground(true);
            const QPersistentModelIndex ix(tw->model()->index(row, col));
            QObject::connect(b, &QPushButton::clicked, b, [panel, id, ix]() {
                int r = 0, k = 0;
                if (CellOf(ix, &r, &k)) Dispatch(panel, id, EVENT_COMMIT, r + 1, k + 1);
            });
            tw->setCellWidget(row, col, b);
        }
        SetText(b, AccessText(cell.value.s));
        if (b->testAttribute(Qt::WA_ForceDisabled) != cell.dimmed) b->setEnabled(!cell.dimmed);
        SetColors(b, QPalette::Button, QCol(cell.bgColor), QPalette::ButtonText, QCol(cell.textColor));
        return;
    }
    if (existing) tw->removeCellWidget(row, col);
    QTableWidgetItem* item = tw->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        tw->setItem(row, col, item);
    }
    const QString text = CellText(cell);
    if (item->text() != text) item->setText(text);
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (!cell.dimmed) f |= Qt::ItemIsEnabled;
    const bool readOnly = c.indicator || (col < static_cast<int>(c.columns.size()) && c.columns[static_cast<std::size_t>(col)].indicator);
    if (!cell.dimmed && !readOnly) f |= Qt::ItemIsEditable;
    if (item->flags() != f) item->setFlags(f);
    // A dimmed cell draws its text as the style draws disabled text.
    const QVariant fgNow = item->data(Qt::ForegroundRole);
    if (cell.dimmed) {
        if (fgNow.isValid()) item->setData(Qt::ForegroundRole, QVariant());
    } else if (!fgNow.isValid() || fgNow.value<QBrush>().color() != QCol(cell.textColor)) {
        item->setForeground(QCol(cell.textColor));
    }
    const QVariant bgNow = item->data(Qt::BackgroundRole);
    if (!bgNow.isValid() || bgNow.value<QBrush>().color() != QCol(cell.bgColor)) item->setBackground(QCol(cell.bgColor));
    const Qt::Alignment align = cell.type == CELL_NUMERIC && cell.dataType != DT_STRING ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                                         : (Qt::AlignLeft | Qt::AlignVCenter);
    if (item->textAlignment() != static_cast<int>(align)) item->setTextAlignment(align);
}

static void OnTableEdit(int panel, int id, QTableWidgetItem* item) {
    Ctrl* c = FindCtrl(panel, id);
    if (!c || !item) return;
    const int row = item->row(), col = item->column();
    if (row < 0 || col < 0 || row >= static_cast<int>(c->cells.size()) ||
        col >= static_cast<int>(c->cells[static_cast<std::size_t>(row)].size()))
        return;
    Cell& cell = c->cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    const QString text = item->text().trimmed();
    if (cell.type == CELL_NUMERIC && cell.dataType != DT_STRING) {
        bool ok = false;
        double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            ApplyCell(*c, row, col);  // not a number: the cell keeps its value
            return;
        }
        const Column& column = c->columns[static_cast<std::size_t>(col)];
        if (column.hasRange) v = std::clamp(v, column.min, column.max);
        cell.value.d = v;
        cell.value.i = std::llround(v);
        if (cell.dataType == DT_INT) cell.value.d = static_cast<double>(cell.value.i);
    } else {
        cell.value.s = item->text();
    }
    ApplyCell(*c, row, col);
    UserChanged(panel, id, row + 1, col + 1);
}

void ApplyGeometryPanel(Panel& p);

void ApplyPanel(Panel& p) {
    if (!p.canvas) return;
    QPalette pal = p.canvas->palette();
    pal.setColor(QPalette::Window, QCol(p.bgColor));
    p.canvas->setPalette(pal);
    p.canvas->setAutoFillBackground(true);
    if (p.parent == 0 && p.window) {
        auto* win = static_cast<QMainWindow*>(p.window.data());
        win->setWindowTitle(p.title);
        p.canvas->setFixedSize(std::max(p.width, 1), std::max(p.height, 1));
        win->adjustSize();
        win->setFixedSize(win->sizeHint());
        win->move(p.left, p.top);
        win->setEnabled(!p.dimmed);
        if (p.visible != win->isVisible()) win->setVisible(p.visible);
    } else if (p.tabCtrl == 0 && p.window) {
        p.window->setGeometry(p.left, p.top, std::max(p.width, 1), std::max(p.height, 1));
        p.window->setEnabled(!p.dimmed);
        p.window->setVisible(p.visible);
    }
}

void ApplyTabOrder(Panel& p) {
    QWidget* prev = nullptr;
    for (int id : p.tabOrder) {
        Ctrl* c = p.find(id);
        if (!c || !c->w || c->w->focusPolicy() == Qt::NoFocus) continue;
        if (prev) QWidget::setTabOrder(prev, c->w);
        prev = c->w;
    }
}

// The user switched a toggle, lever or radio button on or off; `show` puts
// the new state on the control's face too.
static void UserSwitched(int panel, int id, bool on, bool show) {
    Panel* pp = nullptr;
    Ctrl* cc = FindCtrl(panel, id, &pp);
    if (!cc) return;
    cc->value.i = on ? 1 : 0;
    cc->value.d = cc->value.i;
    if (show) ApplyCtrl(*pp, *cc);
    UserChanged(panel, id);
}

// The user picked entry `index` of a ring or list box.
static void UserPicked(int panel, int id, int index) {
    Ctrl* cc = FindCtrl(panel, id);
    if (!cc) return;
    cc->index = index;
    UserChanged(panel, id);
}

// The user typed in a string control or text box: the text so far, not yet committed.
static void UserTyped(int panel, int id, const QString& text) {
    Ctrl* cc = FindCtrl(panel, id);
    if (!cc) return;
    cc->value.s = text;
    cc->dirty = true;
    Dispatch(panel, id, EVENT_VAL_CHANGED);
}

static QWidget* BuildCtrl(Panel& p, Ctrl& c, QWidget* canvas) {
    const int panel = p.handle, id = c.id;
    QWidget* w = nullptr;
    switch (c.kind) {
    case Kind::Numeric: {
        auto* sb = new QDoubleSpinBox(canvas);
        sb->setKeyboardTracking(false);
        sb->setAlignment(Qt::AlignRight);
        QObject::connect(sb, &QDoubleSpinBox::valueChanged, sb, [panel, id](double v) {
            Ctrl* cc = FindCtrl(panel, id);
            if (!cc) return;
            cc->value.d = v;
            cc->value.i = std::llround(v);
            if (cc->dataType != DT_DOUBLE) cc->value.d = static_cast<double>(cc->value.i);
            UserChanged(panel, id);
        });
        w = sb;
        break;
    }
    case Kind::String: {
        auto* le = new QLineEdit(canvas);
        QObject::connect(le, &QLineEdit::textEdited, le, [panel, id](const QString& t) { UserTyped(panel, id, t); });
        QObject::connect(le, &QLineEdit::editingFinished, le, [panel, id]() {
            Ctrl* cc = FindCtrl(panel, id);
            if (!cc || !cc->dirty) return;
            cc->dirty = false;
            Dispatch(panel, id, EVENT_COMMIT);
        });
        w = le;
        break;
    }
    case Kind::TextMsg: {
        auto* lb = new QLabel(canvas);
        lb->setTextFormat(Qt::PlainText);
        lb->setFocusPolicy(Qt::NoFocus);
        w = lb;
        break;
    }
    case Kind::TextBox: {
        auto* te = new TextBox(panel, id, canvas);
        QObject::connect(te, &QPlainTextEdit::textChanged, te,
                         [panel, id, te]() { UserTyped(panel, id, te->toPlainText()); });
        w = te;
        break;
    }
    case Kind::Command: {
        auto* b = new QPushButton(canvas);
        QObject::connect(b, &QPushButton::clicked, b, [panel, id]() { Dispatch(panel, id, EVENT_COMMIT); });
        w = b;
        break;
    }
    case Kind::Toggle: {
        auto* b = new QPushButton(canvas);
        b->setCheckable(true);
        QObject::connect(b, &QPushButton::clicked, b,
                         [panel, id](bool on) { UserSwitched(panel, id, on, true); });
        w = b;
        break;
    }
    case Kind::Binary: {
        auto* box = new QWidget(canvas);
        auto* off = new QLabel(box);
        auto* slider = new Lever(c.vertical ? Qt::Vertical : Qt::Horizontal, box);
        auto* on = new QLabel(box);
        slider->setRange(0, 1);
        slider->setPageStep(1);
        if (c.vertical) {
            // A lever of 13 pixels, the on text in a row of 20 pixels beside
            // its upper half and the off text in the row below.
            auto* lay = new QGridLayout(box);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->setHorizontalSpacing(2);
            lay->setVerticalSpacing(0);
            slider->setFixedSize(13, 40);
            on->setFixedHeight(20);
            off->setFixedHeight(20);
            lay->addWidget(slider, 0, 0, 2, 1, Qt::AlignTop);
            lay->addWidget(on, 0, 1);
            lay->addWidget(off, 1, 1);
            lay->setRowStretch(2, 1);
            lay->setColumnStretch(1, 1);
        } else {
            auto* lay = new QHBoxLayout(box);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->setSpacing(4);
            slider->setFixedWidth(34);
            lay->addWidget(off);
            lay->addWidget(slider);
            lay->addWidget(on);
            lay->addStretch(1);
        }
        box->setFocusProxy(slider);
        QObject::connect(slider, &QSlider::valueChanged, slider,
                         [panel, id](int v) { UserSwitched(panel, id, v != 0, true); });
        w = box;
        break;
    }
    case Kind::Led: {
        w = new LampWidget(canvas);
        break;
    }
    case Kind::Radio: {
        auto* rb = new QRadioButton(canvas);
        rb->setAutoExclusive(false);
        QObject::connect(rb, &QRadioButton::clicked, rb,
                         [panel, id](bool on) { UserSwitched(panel, id, on, false); });
        w = rb;
        break;
    }
    case Kind::Ring: {
        auto* cb = new QComboBox(canvas);
        QObject::connect(cb, &QComboBox::activated, cb, [panel, id](int i) { UserPicked(panel, id, i); });
        w = cb;
        break;
    }
    case Kind::ListBox: {
        auto* lw = new QListWidget(canvas);
        lw->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        lw->setLineWidth(kListFrame);
        lw->setItemDelegate(new FixedRowDelegate(lw));
        lw->setUniformItemSizes(true);
        lw->setSpacing(0);
        QObject::connect(lw, &QListWidget::currentRowChanged, lw, [panel, id](int i) { UserPicked(panel, id, i); });
        w = lw;
        break;
    }
    case Kind::Table: {
        auto* tw = new QTableWidget(canvas);
        tw->setFrameStyle(QFrame::Box | QFrame::Plain);
        tw->setLineWidth(1);
        tw->setStyle(new TableStyle(tw));
        tw->verticalHeader()->setDefaultSectionSize(20);
        tw->horizontalHeader()->setHighlightSections(false);
        QObject::connect(tw, &QTableWidget::itemChanged, tw,
                         [panel, id](QTableWidgetItem* item) { OnTableEdit(panel, id, item); });
        QObject::connect(tw, &QTableWidget::currentCellChanged, tw, [panel, id](int r, int k, int, int) {
            Ctrl* cc = FindCtrl(panel, id);
            if (!cc || r < 0 || k < 0) return;
            cc->active = Point{k + 1, r + 1};
        });
        w = tw;
        break;
    }
    case Kind::Picture: {
        auto* lb = new QLabel(canvas);
        lb->setAlignment(Qt::AlignCenter);
        lb->setFocusPolicy(Qt::NoFocus);
        // A picture without a callback only shows: a click reaches the
        // control it lies over (a unit symbol over a ring opens the ring).
        if (c.cbName.empty()) lb->setAttribute(Qt::WA_TransparentForMouseEvents);
        w = lb;
        break;
    }
    case Kind::Progress: {
        auto* pb = new QProgressBar(canvas);
        pb->setFocusPolicy(Qt::NoFocus);
        w = pb;
        break;
    }
    case Kind::Timer: {
        auto* t = new QTimer(canvas);
        QObject::connect(t, &QTimer::timeout, t, [panel, id]() { TimerTick(panel, id); });
        c.timer = t;
        ApplyTimer(c);
        return nullptr;
    }
    case Kind::Tab: {
        auto* tw = new QTabWidget(canvas);
        QObject::connect(tw, &QTabWidget::currentChanged, tw, [panel, id](int i) {
            Ctrl* cc = FindCtrl(panel, id);
            if (cc && i >= 0) cc->activePage = i;
        });
        w = tw;
        break;
    }
    case Kind::Decoration: {
        auto* f = new QFrame(canvas);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Sunken);
        f->setFocusPolicy(Qt::NoFocus);
        w = f;
        break;
    }
    }
    Tag(w, panel, id);
    c.w = w;
    if (HasSeparateLabel(c.kind) && !(c.kind == Kind::Toggle && c.onText.isEmpty() && c.offText.isEmpty())) {
        auto* lb = new QLabel(canvas);
        lb->setTextFormat(Qt::PlainText);
        c.labelW = lb;
    }
    return w;
}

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
        QSignalBlocker block(tw);
        for (auto& pg : c->pages) {
            Panel* page = FindPanel(pg.panel);
            if (!page) continue;
            BuildPanelWidgets(*page, nullptr);
            tw->addTab(page->canvas, AccessText(pg.label));
            ApplyPanel(*page);
        }
    }
    for (auto& c : p.ctrls) ApplyCtrl(p, *c);
    ApplyTabOrder(p);
    ApplyPanel(p);
}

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
        e.action->setCheckable(e.checked || e.action->isCheckable());
        e.action->setChecked(e.checked);
    }
}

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
        QObject::connect(a, &QAction::triggered, a, [handle, id]() { DispatchMenu(handle, id); });
    }
    ApplyMenuEntry(bar, e);
}

void BuildMenuBarWidgets(MenuBar& bar) {
    Panel* p = FindPanel(bar.panel);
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

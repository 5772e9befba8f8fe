// Pushing the model of a control (ui_internal.h) to its widgets: values,
// items, texts, colours, state and geometry. Only what differs from what the
// widgets show is touched, so setting a value or colour to what it already is
// costs nothing and a change costs only that change.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "ui_widget_kit.h"

namespace kui {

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

namespace {

// A control with a clip control is seen only where it lies inside the clip
// control's place and size (the model's, so the order of building does not
// matter); the mask also lets clicks outside it through.
void ApplyClip(Ctrl& c) {
    if (!c.w) return;
    Ctrl* area = c.clipTo ? FindCtrl(c.panel, c.clipTo) : nullptr;
    if (!area) {
        if (!c.w->mask().isEmpty()) c.w->clearMask();
        return;
    }
    QRect seen = QRect(area->left, area->top, std::max(area->width, 0), std::max(area->height, 0))
                     .intersected(c.w->geometry())
                     .translated(-c.w->x(), -c.w->y());
    // An empty mask would show the whole control: a point outside it shows nothing.
    const QRegion mask = seen.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(seen);
    if (c.w->mask() != mask) c.w->setMask(mask);
}

// The other controls of the panel that are clipped to this one follow it.
void ApplyClipsTo(const Ctrl& area) {
    Panel* p = FindPanel(area.panel);
    if (!p) return;
    for (auto& other : p->ctrls)
        if (other->clipTo == area.id) ApplyClip(*other);
}

}  // namespace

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
    if (c.kind == Kind::Table && c.headerHeight > 0) {
        QHeaderView* head = static_cast<QTableWidget*>(c.w.data())->horizontalHeader();
        if (head->minimumHeight() != c.headerHeight || head->maximumHeight() != c.headerHeight)
            head->setFixedHeight(c.headerHeight);
    }
    if (c.labelW) {
        c.labelW->adjustSize();
        int lh = c.labelW->height();
        int top = c.labelPlaced ? c.labelTop : c.top - lh - 1;
        int left = c.labelPlaced ? c.labelLeft : c.left;
        c.labelW->move(left, top);
    }
    ApplyClip(c);
    ApplyClipsTo(c);
}

bool TabPageReachable(const Ctrl& tab, int page) {
    if (page < 0 || page >= static_cast<int>(tab.pages.size())) return false;
    return !tab.pages[static_cast<std::size_t>(page)].dimmed && (page == 0 || !KeptZero(tab, ATTR_TAB_ACCESS));
}

namespace {

double RangeMin(const Ctrl& c) { return c.hasRange ? c.min : -1e300; }
double RangeMax(const Ctrl& c) { return c.hasRange ? c.max : 1e300; }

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

void ApplyNumeric(Ctrl& c, QDoubleSpinBox* sb, const QColor& fg) {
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
}

void ApplyString(Ctrl& c, QLineEdit* le, const QColor& fg) {
    if (le->text() != c.value.s) le->setText(c.value.s);
    SetReadOnly(le, c.indicator);
    SetFieldColours(le, fg, c.bgColor);
}

void ApplyTextMsg(Ctrl& c, QLabel* lb, const QColor& fg) {
    SetText(lb, c.value.s);
    SetColor(lb, QPalette::WindowText, fg);
    SetBackground(lb, QPalette::Window, c.bgColor);
}

void ApplyTextBox(Ctrl& c, QPlainTextEdit* te, const QColor& fg) {
    if (te->toPlainText() != c.value.s) te->setPlainText(c.value.s);
    if (te->isReadOnly() != c.indicator) te->setReadOnly(c.indicator);
    SetFieldColours(te, fg, c.bgColor);
}

void ApplyToggle(Ctrl& c, QPushButton* b) {
    if (b->isChecked() != (c.value.i != 0)) b->setChecked(c.value.i != 0);
    QString face = c.value.i ? c.onText : c.offText;
    if (face.isEmpty()) face = c.label;
    SetText(b, AccessText(face));
    SetButtonText(b, QCol(c.value.i ? c.onColor : c.textColor));
}

void ApplyBinary(Ctrl& c, QWidget* w, const QColor& fg) {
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
}

void ApplyRadio(Ctrl& c, QRadioButton* rb, const QColor& fg) {
    if (rb->isChecked() != (c.value.i != 0)) rb->setChecked(c.value.i != 0);
    SetText(rb, PlainText(c.label));
    SetColors(rb, QPalette::WindowText, fg, QPalette::ButtonText, fg);
}

// A ring looks like the other entry fields, in its text and background
// colours, with its drop-down arrow while the user can choose; 742 = 0 takes
// away the arrow's column, not the arrow.
void ApplyRing(Ctrl& c, RingBox* cb, const QColor& fg) {
    if (!SameItems(c, cb, [](QComboBox* x, int i) { return x->itemText(i); })) {
        cb->clear();
        for (const auto& it : c.items) cb->addItem(it.label);
    }
    if (cb->currentIndex() != c.index) cb->setCurrentIndex(c.index);
    cb->setLook(c.indicator, !KeptZero(c, 742));
    SetFieldColours(cb, fg, c.bgColor);
    SetButtonText(cb, fg);
}

void ApplyListBox(Ctrl& c, QListWidget* lw, const QColor& fg) {
    if (!SameItems(c, lw, [](QListWidget* x, int i) { return x->item(i)->text(); })) {
        lw->clear();
        for (const auto& it : c.items) lw->addItem(it.label);
    }
    if (lw->currentRow() != c.index) lw->setCurrentRow(c.index);
    SetFieldColours(lw, fg, c.bgColor);
}

void ApplyTable(Ctrl& c, QTableWidget* tw) {
    SyncTable(c);
    if (c.active.y >= 1 && c.active.y <= tw->rowCount() && c.active.x >= 1 && c.active.x <= tw->columnCount() &&
        (tw->currentRow() != c.active.y - 1 || tw->currentColumn() != c.active.x - 1))
        tw->setCurrentCell(c.active.y - 1, c.active.x - 1);
    const bool grid = !KeptZero(c, 1524);
    if (tw->showGrid() != grid) tw->setShowGrid(grid);
    const auto sel = KeptZero(c, 1919) ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection;
    if (tw->selectionMode() != sel) tw->setSelectionMode(sel);
    // The row label of the active cell is marked only while the table is
    // usable: a dimmed table shows no active cell (its style draws none).
    if (tw->verticalHeader()->highlightSections() == c.dimmed) tw->verticalHeader()->setHighlightSections(!c.dimmed);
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
}

void ApplyPicture(Ctrl& c, QLabel* lb) {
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
}

void ApplyProgress(Ctrl& c, QProgressBar* pb) {
    double lo = c.hasRange ? c.min : 0, hi = c.hasRange ? c.max : 100;
    if (pb->minimum() != 0 || pb->maximum() != 10000) pb->setRange(0, 10000);
    double frac = hi > lo ? (c.value.d - lo) / (hi - lo) : 0;
    const int v = static_cast<int>(std::lround(std::clamp(frac, 0.0, 1.0) * 10000));
    if (pb->value() != v) pb->setValue(v);
}

void ApplyTab(Ctrl& c, QTabWidget* tw) {
    for (int i = 0; i < static_cast<int>(c.pages.size()) && i < tw->count(); ++i) {
        const TabPage& pg = c.pages[static_cast<std::size_t>(i)];
        const QString text = AccessText(pg.label);
        if (tw->tabText(i) != text) tw->setTabText(i, text);
        if (tw->isTabVisible(i) != pg.visible) tw->setTabVisible(i, pg.visible);
        const bool reach = TabPageReachable(c, i);
        if (tw->tabBar()->isTabEnabled(i) != reach) tw->tabBar()->setTabEnabled(i, reach);
        if (QWidget* pw = tw->widget(i); pw && pw->testAttribute(Qt::WA_ForceDisabled) != pg.dimmed)
            pw->setEnabled(!pg.dimmed);
    }
    if (c.activePage >= 0 && c.activePage < tw->count() && tw->currentIndex() != c.activePage)
        tw->setCurrentIndex(c.activePage);
}

// The face of the control: what its kind shows (value, items, texts, colours).
void ApplyFace(Ctrl& c, QWidget* w, const QColor& fg) {
    switch (c.kind) {
    case Kind::Numeric:
        ApplyNumeric(c, static_cast<QDoubleSpinBox*>(w), fg);
        break;
    case Kind::String:
        ApplyString(c, static_cast<QLineEdit*>(w), fg);
        break;
    case Kind::TextMsg:
        ApplyTextMsg(c, static_cast<QLabel*>(w), fg);
        break;
    case Kind::TextBox:
        ApplyTextBox(c, static_cast<QPlainTextEdit*>(w), fg);
        break;
    case Kind::Command: {
        auto* b = static_cast<QPushButton*>(w);
        SetText(b, AccessText(c.label));
        SetButtonText(b, fg);
        break;
    }
    case Kind::Toggle:
        ApplyToggle(c, static_cast<QPushButton*>(w));
        break;
    case Kind::Binary:
        ApplyBinary(c, w, fg);
        break;
    case Kind::Led:
        static_cast<LampWidget*>(w)->setColor(c.value.i ? c.onColor : c.offColor);
        break;
    case Kind::Radio:
        ApplyRadio(c, static_cast<QRadioButton*>(w), fg);
        break;
    case Kind::Ring:
        ApplyRing(c, static_cast<RingBox*>(w), fg);
        break;
    case Kind::ListBox:
        ApplyListBox(c, static_cast<QListWidget*>(w), fg);
        break;
    case Kind::Table:
        ApplyTable(c, static_cast<QTableWidget*>(w));
        break;
    case Kind::Picture:
        ApplyPicture(c, static_cast<QLabel*>(w));
        break;
    case Kind::Progress:
        ApplyProgress(c, static_cast<QProgressBar*>(w));
        break;
    case Kind::Tab:
        ApplyTab(c, static_cast<QTabWidget*>(w));
        break;
    case Kind::Decoration: {
        SetStyle(c, w, QStringLiteral("QFrame { background: %1; border: 1px solid %2; }")
                           .arg(BgCss(c.bgColor), ColorName(c.frameColor)));
        break;
    }
    case Kind::Timer:
        break;
    }
}

// An indicator is no stop of the Tab key: the user cannot change it. A click
// still puts the focus on it (to select and copy its text). The others keep
// their widget's own policy.
void ApplyTabStop(const Ctrl& c, QWidget* w) {
    if (c.kind != Kind::Numeric && c.kind != Kind::String && c.kind != Kind::TextBox && c.kind != Kind::Ring &&
        c.kind != Kind::ListBox && c.kind != Kind::Table)
        return;
    QVariant own = w->property("kui_focus_policy");
    if (!own.isValid()) {
        own = static_cast<int>(w->focusPolicy());
        w->setProperty("kui_focus_policy", own);
    }
    const auto want = c.indicator ? Qt::ClickFocus : static_cast<Qt::FocusPolicy>(own.toInt());
    if (w->focusPolicy() != want) w->setFocusPolicy(want);
}

// Dimmed, shown, and the label beside the control.
void ApplyState(Ctrl& c, QWidget* w) {
    ApplyTabStop(c, w);
    if (w->testAttribute(Qt::WA_ForceDisabled) != c.dimmed) w->setEnabled(!c.dimmed);
    if (w->isHidden() == c.visible) w->setVisible(c.visible);
    if (c.labelW) {
        SetText(c.labelW, PlainText(c.label));
        SetColor(c.labelW, QPalette::WindowText, QCol(c.labelColor));
        const bool show = c.visible && c.labelVisible && !c.label.isEmpty();
        if (c.labelW->isHidden() == show) c.labelW->setVisible(show);
        if (c.labelW->testAttribute(Qt::WA_ForceDisabled) != c.dimmed) c.labelW->setEnabled(!c.dimmed);
    }
}

}  // namespace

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
    ApplyFace(c, w, QCol(c.textColor));
    ApplyState(c, w);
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

}  // namespace kui

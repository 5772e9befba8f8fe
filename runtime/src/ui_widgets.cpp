// Qt widgets of panels, controls and menu bars. Every function here pushes the
// model (ui_internal.h) to the widgets; user edits come back through the
// signal handlers, which update the model and call the program's callbacks.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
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

// Text colour of a button while it is usable; a dimmed button keeps the
// style's grey.
void SetButtonText(QWidget* b, const QColor& c) {
    QPalette pal = b->palette();
    pal.setColor(QPalette::Active, QPalette::ButtonText, c);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, c);
    b->setPalette(pal);
}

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

void BuildTableCells(Panel& p, Ctrl& c);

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
    if (c.kind == Kind::TextMsg || c.kind == Kind::Binary) {
        // A text message grows with its text, as the run-time's does.
        QSize hint = c.w->sizeHint();
        c.w->setGeometry(c.left, c.top, std::max(c.width, hint.width()), std::max(c.height, 1));
    } else {
        c.w->setGeometry(c.left, c.top, std::max(c.width, 1), std::max(c.height, 1));
    }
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

void ApplyCtrl(Panel& p, Ctrl& c) {
    (void)p;
    if (c.kind == Kind::Timer) {
        ApplyTimer(c);
        return;
    }
    QWidget* w = c.w;
    if (!w) return;
    QSignalBlocker block(w);
    const QString fg = ColorName(c.textColor);
    const QString bg = BgCss(c.bgColor);
    switch (c.kind) {
    case Kind::Numeric: {
        auto* sb = static_cast<QDoubleSpinBox*>(w);
        sb->setDecimals(c.dataType == DT_DOUBLE ? std::clamp(c.precision, 0, 15) : 0);
        sb->setRange(RangeMin(c), RangeMax(c));
        sb->setValue(c.dataType == DT_DOUBLE ? c.value.d : static_cast<double>(c.value.i));
        sb->setReadOnly(c.indicator);
        sb->setButtonSymbols(c.indicator || (c.kept.count(742) && c.kept[742] == 0) ? QAbstractSpinBox::NoButtons
                                                                                 : QAbstractSpinBox::UpDownArrows);
        sb->setStyleSheet(QStringLiteral("QDoubleSpinBox { color: %1; background-color: %2; }").arg(fg, bg));
        break;
    }
    case Kind::String: {
        auto* le = static_cast<QLineEdit*>(w);
        if (le->text() != c.value.s) le->setText(c.value.s);
        le->setReadOnly(c.indicator);
        le->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background-color: %2; }").arg(fg, bg));
        break;
    }
    case Kind::TextMsg: {
        auto* lb = static_cast<QLabel*>(w);
        lb->setText(c.value.s);
        lb->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }").arg(fg, BgCss(c.bgColor)));
        break;
    }
    case Kind::TextBox: {
        auto* te = static_cast<QPlainTextEdit*>(w);
        if (te->toPlainText() != c.value.s) te->setPlainText(c.value.s);
        te->setReadOnly(c.indicator);
        te->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background-color: %2; }").arg(fg, bg));
        break;
    }
    case Kind::Command: {
        auto* b = static_cast<QPushButton*>(w);
        b->setText(AccessText(c.label));
        SetButtonText(b, QCol(c.textColor));
        break;
    }
    case Kind::Toggle: {
        auto* b = static_cast<QPushButton*>(w);
        b->setChecked(c.value.i != 0);
        QString face = c.value.i ? c.onText : c.offText;
        if (face.isEmpty()) face = c.label;
        b->setText(AccessText(face));
        SetButtonText(b, QCol(c.value.i ? c.onColor : c.textColor));
        break;
    }
    case Kind::Binary: {
        auto* slider = w->findChild<QSlider*>();
        auto labels = w->findChildren<QLabel*>();
        if (slider) {
            QSignalBlocker b2(slider);
            slider->setValue(c.value.i ? 1 : 0);
            slider->setStyleSheet(
                (c.vertical
                     ? QStringLiteral("QSlider::groove:vertical { background: %1; width: 9px; border-radius: 4px; }"
                                      "QSlider::handle:vertical { background: white; border: 1px solid #808080;"
                                      " height: 12px; margin: 0 -2px; border-radius: 6px; }")
                     : QStringLiteral("QSlider::groove:horizontal { background: %1; height: 10px; border-radius: 5px; }"
                                      "QSlider::handle:horizontal { background: white; border: 1px solid #808080;"
                                      " width: 14px; margin: -3px 0; border-radius: 7px; }"))
                    .arg(ColorName(c.value.i ? c.onColor : c.offColor)));
        }
        if (labels.size() >= 2) {
            labels[0]->setText(c.offText);
            labels[1]->setText(c.onText);
            labels[0]->setStyleSheet(QStringLiteral("color: %1;").arg(ColorName(c.textColor)));
            labels[1]->setStyleSheet(QStringLiteral("color: %1;").arg(c.value.i ? ColorName(c.onColor) : ColorName(c.textColor)));
        }
        break;
    }
    case Kind::Led: {
        int r = std::max(2, std::min(c.width, c.height) / 2);
        w->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid #606060; border-radius: %2px; }")
                             .arg(ColorName(c.value.i ? c.onColor : c.offColor))
                             .arg(r));
        break;
    }
    case Kind::Radio: {
        auto* rb = static_cast<QRadioButton*>(w);
        rb->setChecked(c.value.i != 0);
        rb->setText(PlainText(c.label));
        rb->setStyleSheet(QStringLiteral("QRadioButton { color: %1; }").arg(fg));
        break;
    }
    case Kind::Ring: {
        auto* cb = static_cast<QComboBox*>(w);
        bool same = cb->count() == static_cast<int>(c.items.size());
        for (int i = 0; same && i < cb->count(); ++i)
            if (cb->itemText(i) != c.items[static_cast<std::size_t>(i)].label) same = false;
        if (!same) {
            cb->clear();
            for (const auto& it : c.items) cb->addItem(it.label);
        }
        cb->setCurrentIndex(c.index);
        bool arrows = !(c.kept.count(742) && c.kept[742] == 0);
        cb->setStyleSheet(arrows ? QStringLiteral("QComboBox { color: %1; }").arg(fg)
                                 : QStringLiteral("QComboBox { color: %1; } QComboBox::drop-down { width: 0px; border: 0px; }")
                                       .arg(fg));
        break;
    }
    case Kind::ListBox: {
        auto* lw = static_cast<QListWidget*>(w);
        bool same = lw->count() == static_cast<int>(c.items.size());
        for (int i = 0; same && i < lw->count(); ++i)
            if (lw->item(i)->text() != c.items[static_cast<std::size_t>(i)].label) same = false;
        if (!same) {
            lw->clear();
            for (const auto& it : c.items) lw->addItem(it.label);
        }
        lw->setCurrentRow(c.index);
        lw->setStyleSheet(QStringLiteral("QListWidget { color: %1; background-color: %2; border: %3px inset #808080;"
                                         " padding: 0px; }")
                              .arg(fg, bg)
                              .arg(kListFrame));
        break;
    }
    case Kind::Table: {
        auto* tw = static_cast<QTableWidget*>(w);
        BuildTableCells(p, c);
        if (c.active.y >= 1 && c.active.y <= tw->rowCount() && c.active.x >= 1 && c.active.x <= tw->columnCount())
            tw->setCurrentCell(c.active.y - 1, c.active.x - 1);
        tw->setShowGrid(!(c.kept.count(1524) && c.kept[1524] == 0));
        tw->setSelectionMode(c.kept.count(1919) && c.kept[1919] == 0 ? QAbstractItemView::NoSelection
                                                                     : QAbstractItemView::SingleSelection);
        Qt::ScrollBarPolicy sp =
            c.kept.count(1522) && c.kept[1522] == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        tw->setHorizontalScrollBarPolicy(sp);
        tw->setVerticalScrollBarPolicy(sp);
        int back = c.kept.count(1513) ? static_cast<int>(c.kept[1513]) : c.bgColor;
        int frame = c.kept.count(550) ? static_cast<int>(c.kept[550]) : c.frameColor;
        tw->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; gridline-color: %2; border: 1px solid %2; }")
                              .arg(BgCss(back), BgCss(frame)));
        break;
    }
    case Kind::Picture: {
        auto* lb = static_cast<QLabel*>(w);
        if (c.image.isNull()) {
            lb->setPixmap(QPixmap());
        } else {
            QPixmap pm = QPixmap::fromImage(c.image);
            lb->setPixmap(pm.scaled(std::max(1, c.width), std::max(1, c.height), Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation));
        }
        lb->setStyleSheet(QStringLiteral("QLabel { background: %1; }").arg(BgCss(c.bgColor)));
        break;
    }
    case Kind::Progress: {
        auto* pb = static_cast<QProgressBar*>(w);
        double lo = c.hasRange ? c.min : 0, hi = c.hasRange ? c.max : 100;
        pb->setRange(0, 10000);
        double frac = hi > lo ? (c.value.d - lo) / (hi - lo) : 0;
        pb->setValue(static_cast<int>(std::lround(std::clamp(frac, 0.0, 1.0) * 10000)));
        break;
    }
    case Kind::Tab: {
        auto* tw = static_cast<QTabWidget*>(w);
        bool access = !(c.kept.count(ATTR_TAB_ACCESS) && c.kept[ATTR_TAB_ACCESS] == 0);
        for (int i = 0; i < static_cast<int>(c.pages.size()) && i < tw->count(); ++i) {
            const TabPage& pg = c.pages[static_cast<std::size_t>(i)];
            tw->setTabText(i, AccessText(pg.label));
            tw->setTabVisible(i, pg.visible);
            // Without access only the first page can be reached by the user;
            // the program can still show any page.
            tw->tabBar()->setTabEnabled(i, !pg.dimmed && (access || i == 0));
            if (QWidget* pw = tw->widget(i)) pw->setEnabled(!pg.dimmed);
        }
        if (c.activePage >= 0 && c.activePage < tw->count()) tw->setCurrentIndex(c.activePage);
        break;
    }
    case Kind::Decoration: {
        w->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; }")
                             .arg(BgCss(c.bgColor), ColorName(c.frameColor)));
        break;
    }
    case Kind::Timer:
        break;
    }
    w->setEnabled(!c.dimmed);
    w->setVisible(c.visible);
    if (c.labelW) {
        c.labelW->setText(PlainText(c.label));
        c.labelW->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(ColorName(c.labelColor)));
        c.labelW->setVisible(c.visible && c.labelVisible && !c.label.isEmpty());
        c.labelW->setEnabled(!c.dimmed);
    }
    ApplyGeometry(c);
}

void ApplyTimer(Ctrl& c) {
    if (!c.timer) return;
    int ms = static_cast<int>(std::lround(std::clamp(c.interval, 0.001, 86400.0) * 1000.0));
    if (c.timer->interval() != ms) c.timer->setInterval(ms);
    if (c.enabled && !c.timer->isActive()) c.timer->start();
    if (!c.enabled && c.timer->isActive()) c.timer->stop();
}

namespace {

void BuildTableCells(Panel& p, Ctrl& c) {
    auto* tw = static_cast<QTableWidget*>(c.w.data());
    QSignalBlocker block(tw);
    const int rows = static_cast<int>(c.cells.size());
    const int cols = static_cast<int>(c.columns.size());
    tw->setRowCount(rows);
    tw->setColumnCount(cols);
    QStringList heads;
    for (const auto& col : c.columns) heads << PlainText(col.label);
    tw->setHorizontalHeaderLabels(heads);
    QStringList rowHeads;
    for (int r = 0; r < rows; ++r)
        rowHeads << (r < static_cast<int>(c.rowLabels.size()) && !c.rowLabels[static_cast<std::size_t>(r)].isEmpty()
                         ? c.rowLabels[static_cast<std::size_t>(r)]
                         : QString::number(r + 1));
    tw->setVerticalHeaderLabels(rowHeads);
    for (int k = 0; k < cols; ++k) tw->setColumnWidth(k, c.columns[static_cast<std::size_t>(k)].width);
    for (int r = 0; r < rows; ++r) {
        tw->setRowHeight(r, 20);
        for (int k = 0; k < cols; ++k) {
            tw->removeCellWidget(r, k);
            ApplyCell(c, r, k);
        }
    }
    (void)p;
}

}  // namespace

void ApplyCell(Ctrl& c, int row, int col) {
    auto* tw = qobject_cast<QTableWidget*>(c.w.data());
    if (!tw || row < 0 || col < 0 || row >= static_cast<int>(c.cells.size()) ||
        col >= static_cast<int>(c.cells[static_cast<std::size_t>(row)].size()))
        return;
    QSignalBlocker block(tw);
    const Cell& cell = c.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    const int panel = c.panel, id = c.id;
    QWidget* existing = tw->cellWidget(row, col);
    if (cell.type == CELL_RING) {
        auto* cb = qobject_cast<QComboBox*>(existing);
        if (!cb) {
            tw->removeCellWidget(row, col);
            cb = new QComboBox;
            QObject::connect(cb, &QComboBox::activated, cb, [panel, id, row, col](int i) {
                Ctrl* cc = FindCtrl(panel, id);
                if (!cc || row >= static_cast<int>(cc->cells.size()) ||
                    col >= static_cast<int>(cc->cells[static_cast<std::size_t>(row)].size()))
                    return;
                cc->cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].ringIndex = i;
                UserChanged(panel, id, row + 1, col + 1);
            });
            tw->setCellWidget(row, col, cb);
        }
        QSignalBlocker b2(cb);
        cb->clear();
        for (const auto& s : cell.ringItems) cb->addItem(s);
        cb->setCurrentIndex(cell.ringIndex);
        cb->setEnabled(!cell.dimmed);
        cb->setStyleSheet(QStringLiteral("QComboBox { color: %1; }").arg(ColorName(cell.textColor)));
        return;
    }
    if (cell.type == CELL_BUTTON) {
        auto* b = qobject_cast<QPushButton*>(existing);
        if (!b) {
            tw->removeCellWidget(row, col);
            b = new QPushButton;
            QObject::connect(b, &QPushButton::clicked, b, [panel, id, row, col]() {
                Dispatch(panel, id, EVENT_COMMIT, row + 1, col + 1);
            });
            tw->setCellWidget(row, col, b);
        }
        b->setText(AccessText(cell.value.s));
        b->setEnabled(!cell.dimmed);
        QPalette pal = b->palette();
        pal.setColor(QPalette::Button, QCol(cell.bgColor));
        b->setPalette(pal);
        SetButtonText(b, QCol(cell.textColor));
        b->setAutoFillBackground(true);
        return;
    }
    if (existing) tw->removeCellWidget(row, col);
    QTableWidgetItem* item = tw->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        tw->setItem(row, col, item);
    }
    item->setText(CellText(cell));
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (!cell.dimmed) f |= Qt::ItemIsEnabled;
    const bool readOnly = c.indicator || (col < static_cast<int>(c.columns.size()) && c.columns[static_cast<std::size_t>(col)].indicator);
    if (!cell.dimmed && !readOnly) f |= Qt::ItemIsEditable;
    item->setFlags(f);
    item->setForeground(QCol(cell.textColor));
    item->setBackground(QCol(cell.bgColor));
    item->setTextAlignment(cell.type == CELL_NUMERIC && cell.dataType != DT_STRING ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                                   : (Qt::AlignLeft | Qt::AlignVCenter));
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
        QObject::connect(le, &QLineEdit::textEdited, le, [panel, id](const QString& t) {
            Ctrl* cc = FindCtrl(panel, id);
            if (!cc) return;
            cc->value.s = t;
            cc->dirty = true;
            Dispatch(panel, id, EVENT_VAL_CHANGED);
        });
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
        QObject::connect(te, &QPlainTextEdit::textChanged, te, [panel, id, te]() {
            Ctrl* cc = FindCtrl(panel, id);
            if (!cc) return;
            cc->value.s = te->toPlainText();
            cc->dirty = true;
            Dispatch(panel, id, EVENT_VAL_CHANGED);
        });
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
        QObject::connect(b, &QPushButton::clicked, b, [panel, id](bool on) {
            Panel* pp = nullptr;
            Ctrl* cc = FindCtrl(panel, id, &pp);
            if (!cc) return;
            cc->value.i = on ? 1 : 0;
            cc->value.d = cc->value.i;
            ApplyCtrl(*pp, *cc);
            UserChanged(panel, id);
        });
        w = b;
        break;
    }
    case Kind::Binary: {
        auto* box = new QWidget(canvas);
        auto* off = new QLabel(box);
        auto* slider = new QSlider(c.vertical ? Qt::Vertical : Qt::Horizontal, box);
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
        QObject::connect(slider, &QSlider::valueChanged, slider, [panel, id](int v) {
            Panel* pp = nullptr;
            Ctrl* cc = FindCtrl(panel, id, &pp);
            if (!cc) return;
            cc->value.i = v ? 1 : 0;
            cc->value.d = cc->value.i;
            ApplyCtrl(*pp, *cc);
            UserChanged(panel, id);
        });
        w = box;
        break;
    }
    case Kind::Led: {
        auto* lb = new QLabel(canvas);
        lb->setFocusPolicy(Qt::NoFocus);
        w = lb;
        break;
    }
    case Kind::Radio: {
        auto* rb = new QRadioButton(canvas);
        rb->setAutoExclusive(false);
        QObject::connect(rb, &QRadioButton::clicked, rb, [panel, id](bool on) {
            Ctrl* cc = FindCtrl(panel, id);
            if (!cc) return;
            cc->value.i = on ? 1 : 0;
            cc->value.d = cc->value.i;
            UserChanged(panel, id);
        });
        w = rb;
        break;
    }
    case Kind::Ring: {
        auto* cb = new QComboBox(canvas);
        QObject::connect(cb, &QComboBox::activated, cb, [panel, id](int i) {
            Ctrl* cc = FindCtrl(panel, id);
            if (!cc) return;
            cc->index = i;
            UserChanged(panel, id);
        });
        w = cb;
        break;
    }
    case Kind::ListBox: {
        auto* lw = new QListWidget(canvas);
        lw->setItemDelegate(new FixedRowDelegate(lw));
        lw->setUniformItemSizes(true);
        lw->setSpacing(0);
        QObject::connect(lw, &QListWidget::currentRowChanged, lw, [panel, id](int i) {
            Ctrl* cc = FindCtrl(panel, id);
            if (!cc) return;
            cc->index = i;
            UserChanged(panel, id);
        });
        w = lw;
        break;
    }
    case Kind::Table: {
        auto* tw = new QTableWidget(canvas);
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

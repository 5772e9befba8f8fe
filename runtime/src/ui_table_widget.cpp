// Table controls: the widget's rows, headers and cells follow the model, and
// the user's edits of a cell (text, ring pick, button) reach the program.
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

#include "ui_widget_kit.h"

namespace kui {

namespace {

// The table cell a cell widget stands in now (rows may have been inserted or
// deleted before it since it was made).
bool CellOf(const QPersistentModelIndex& ix, int* row, int* col) {
    // The persistent index moves with rows inserted or removed before it, so a handler made when
    // the cell was built still finds its cell; once that row is removed the index is invalid and
    // the handler does nothing.
    if (!ix.isValid()) return false;
    *row = ix.row();
    *col = ix.column();
    return true;
}

// Rows may differ in length, so the column is checked against that row's own cells; a null control
// or a cell out of range gives null.
Cell* ModelCell(Ctrl* c, int row, int col) {
    if (!c || row < 0 || col < 0 || row >= static_cast<int>(c->cells.size()) ||
        col >= static_cast<int>(c->cells[static_cast<std::size_t>(row)].size()))
        return nullptr;
    return &c->cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// The program's label when it is not empty, else the number the view would draw: row index 2 gives
// "3".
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

// The user cannot edit the cells of an indicator table or column.
bool ReadOnlyColumn(const Ctrl& c, int col) {
    // Columns past the end of the column list are not read-only unless the whole table is an
    // indicator.
    return c.indicator || (col < static_cast<int>(c.columns.size()) && c.columns[static_cast<std::size_t>(col)].indicator);
}

// A ring cell: a ring in the cell, made when the cell has none.
void ApplyRingCell(const Ctrl& c, QTableWidget* tw, QWidget* existing, int row, int col, const Cell& cell) {
    // An existing ring is reused, so its handler is connected only once; any other widget in the
    // cell is replaced.
    const int panel = c.panel, id = c.id;
    auto* cb = dynamic_cast<RingBox*>(existing);
    if (!cb) {
        tw->removeCellWidget(row, col);
        cb = new RingBox;
        const QPersistentModelIndex ix(tw->model()->index(row, col));
        // The handler holds the panel and control ids rather than pointers and looks the control
        // up at each pick, so a control deleted since then is ignored; the pick is stored in the
        // model before UserChanged, with row and column from 1.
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
    // The ring's signals are blocked while the model's state is written into it.
    QSignalBlocker b2(cb);
    // The items are rebuilt only when they differ from the model's, so an unchanged ring keeps its
    // list.
    bool same = cb->count() == static_cast<int>(cell.ringItems.size());
    for (int i = 0; same && i < cb->count(); ++i)
        if (cb->itemText(i) != cell.ringItems[static_cast<std::size_t>(i)]) same = false;
    if (!same) {
        cb->clear();
        for (const auto& s : cell.ringItems) cb->addItem(s);
    }
    if (cb->currentIndex() != cell.ringIndex) cb->setCurrentIndex(cell.ringIndex);
    // WA_ForceDisabled records the widget's own setEnabled(false), not one taken from its parent,
    // so setEnabled is called only when the widget's own state must change.
    if (cb->testAttribute(Qt::WA_ForceDisabled) != cell.dimmed) cb->setEnabled(!cell.dimmed);
    cb->setLook(ReadOnlyColumn(c, col), true);
    SetFieldColours(cb, QCol(cell.textColor), cell.bgColor);
    SetButtonText(cb, QCol(cell.textColor));
}

// A button cell: a push button in the cell, made when the cell has none.
void ApplyButtonCell(const Ctrl& c, QTableWidget* tw, QWidget* existing, int row, int col, const Cell& cell) {
    const int panel = c.panel, id = c.id;
    auto* b = qobject_cast<QPushButton*>(existing);
    if (!b) {
        tw->removeCellWidget(row, col);
        b = new QPushButton;
        b->setAutoFillBackground(true);
        const QPersistentModelIndex ix(tw->model()->index(row, col));
        // A click sends EVENT_COMMIT with row and column counted from 1 and leaves the model
        // unchanged.
        QObject::connect(b, &QPushButton::clicked, b, [panel, id, ix]() {
            int r = 0, k = 0;
            if (CellOf(ix, &r, &k)) Dispatch(panel, id, EVENT_COMMIT, r + 1, k + 1);
        });
        tw->setCellWidget(row, col, b);
    }
    SetText(b, AccessText(cell.value.s));
    if (b->testAttribute(Qt::WA_ForceDisabled) != cell.dimmed) b->setEnabled(!cell.dimmed);
    SetColors(b, QPalette::Button, QCol(cell.bgColor), QPalette::ButtonText, QCol(cell.textColor));
}

// A text or number cell: an item of the table, with its flags and colours.
void ApplyItemCell(const Ctrl& c, QTableWidget* tw, int row, int col, const Cell& cell) {
    // Each property below is written only when it differs, so applying an unchanged cell again
    // leaves the item as it is.
    QTableWidgetItem* item = tw->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        tw->setItem(row, col, item);
    }
    const QString text = CellText(cell);
    if (item->text() != text) item->setText(text);
    // Always selectable; enabled unless dimmed; editable only when neither dimmed nor in a
    // read-only column.
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (!cell.dimmed) f |= Qt::ItemIsEnabled;
    if (!cell.dimmed && !ReadOnlyColumn(c, col)) f |= Qt::ItemIsEditable;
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
    // Numbers are right-aligned and everything else is left-aligned; a numeric cell holding a
    // string type counts as text.
    const Qt::Alignment align = cell.type == CELL_NUMERIC && cell.dataType != DT_STRING ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                                         : (Qt::AlignLeft | Qt::AlignVCenter);
    if (item->textAlignment() != static_cast<int>(align)) item->setTextAlignment(align);
}

}  // namespace

// Headers, column widths and, when the widget's rows do not match the model,
// every cell. Rows inserted or deleted by the program are mirrored one by one
// (TableRowsInserted, TableRowsDeleted), so filling a table row by row does
// not redraw the rows already there.
void SyncTable(Ctrl& c) {
    auto* tw = qobject_cast<QTableWidget*>(c.w.data());
    if (!tw) return;
    // All changes are made with the table's signals blocked, so filling it in does not emit
    // item-change signals.
    QSignalBlocker block(tw);
    const int rows = static_cast<int>(c.cells.size());
    const int cols = static_cast<int>(c.columns.size());
    // Worked out before the resize below, since after it the counts always match.
    const bool rebuild = !c.shown.cellsValid || tw->rowCount() != rows || tw->columnCount() != cols;
    if (tw->columnCount() != cols) tw->setColumnCount(cols);
    if (tw->rowCount() != rows) tw->setRowCount(rows);
    QStringList heads;
    for (const auto& col : c.columns) heads << PlainText(col.label);
    if (heads != c.shown.heads || rebuild) {
        tw->setHorizontalHeaderLabels(heads);
        c.shown.heads = heads;
    }
    // isHidden equal to the wanted visibility means the header is in the wrong state, and only
    // then is it changed.
    if (tw->verticalHeader()->isHidden() == c.rowLabelsVisible) tw->verticalHeader()->setVisible(c.rowLabelsVisible);
    // Row heads: the numbers the view draws by itself, or the program's labels.
    if (HasRowLabels(c)) {
        for (int r = 0; r < rows; ++r) {
            const QString h = RowHead(c, r);
            QTableWidgetItem* it = tw->verticalHeaderItem(r);
            if (!it) tw->setVerticalHeaderItem(r, new QTableWidgetItem(h));
            else if (it->text() != h) it->setText(h);
        }
        // shown.rowHeads only records that labels were put in; once the labels are gone the header
        // items are taken out and deleted, so the view draws plain numbers again.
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
            // Every row of a rebuilt or inserted table is given a height of 20.
            if (tw->rowHeight(r) != 20) tw->setRowHeight(r, 20);
            for (int k = 0; k < cols; ++k) ApplyCell(c, r, k);
        }
        c.shown.cellsValid = true;
    }
}

// Called once the model already holds the new rows.
void TableRowsInserted(Ctrl& c, int first, int count) {
    auto* tw = qobject_cast<QTableWidget*>(c.w.data());
    if (!tw) return;
    // The rows are mirrored only while the widget matches the model as it was before, e.g. 5
    // widget rows, a model of 7 and a count of 2; otherwise the cells are marked stale and the
    // next SyncTable rebuilds all.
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
    // Mirrored only when the widget has exactly count more rows than the model now has; otherwise
    // the next SyncTable rebuilds all.
    if (c.shown.cellsValid && tw->rowCount() - count == static_cast<int>(c.cells.size())) {
        QSignalBlocker block(tw);
        // Rows move up after each removal, so removing at first count times takes rows
        // first..first+count-1.
        for (int k = 0; k < count; ++k) tw->removeRow(first);
    } else {
        c.shown.cellsValid = false;
    }
}

void ApplyAllCells(Ctrl& c) {
    // Walks the model's own row lengths; cells that the widget has no room for are skipped in
    // ApplyCell.
    for (int r = 0; r < static_cast<int>(c.cells.size()); ++r)
        for (int k = 0; k < static_cast<int>(c.cells[static_cast<std::size_t>(r)].size()); ++k) ApplyCell(c, r, k);
}

void ApplyCell(Ctrl& c, int row, int col) {
    auto* tw = qobject_cast<QTableWidget*>(c.w.data());
    const Cell* cp = ModelCell(&c, row, col);
    // Nothing is done while the model and the widget disagree about where the cell is.
    if (!tw || !cp || row >= tw->rowCount() || col >= tw->columnCount()) return;
    QSignalBlocker block(tw);
    const Cell& cell = *cp;
    QWidget* existing = tw->cellWidget(row, col);
    if (cell.type == CELL_RING) {
        ApplyRingCell(c, tw, existing, row, col, cell);
        return;
    }
    if (cell.type == CELL_BUTTON) {
        ApplyButtonCell(c, tw, existing, row, col, cell);
        return;
    }
    // A text or number cell loses any ring or button it had before its item is written.
    if (existing) tw->removeCellWidget(row, col);
    ApplyItemCell(c, tw, row, col, cell);
}

void OnTableEdit(int panel, int id, QTableWidgetItem* item) {
    Ctrl* c = FindCtrl(panel, id);
    if (!c || !item) return;
    const int row = item->row(), col = item->column();
    if (row < 0 || col < 0 || row >= static_cast<int>(c->cells.size()) ||
        col >= static_cast<int>(c->cells[static_cast<std::size_t>(row)].size()))
        return;
    Cell& cell = c->cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // Numbers are parsed from the trimmed text, while a text cell keeps the user's text untrimmed.
    const QString text = item->text().trimmed();
    if (cell.type == CELL_NUMERIC && cell.dataType != DT_STRING) {
        bool ok = false;
        double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            // Applying the cell again puts the model's value back on screen over the rejected
            // text.
            ApplyCell(*c, row, col);  // not a number: the cell keeps its value
            return;
        }
        const Column& column = c->columns[static_cast<std::size_t>(col)];
        // With a range of 0..10 on an integer column, " 12.6 " parses as 12.6 and is clamped to
        // 10, so i and d both become 10.
        if (column.hasRange) v = std::clamp(v, column.min, column.max);
        cell.value.d = v;
        cell.value.i = std::llround(v);
        if (cell.dataType == DT_INT) cell.value.d = static_cast<double>(cell.value.i);
    } else {
        cell.value.s = item->text();
    }
    // Applied again so the cell shows the stored value, e.g. the clamped one, before the program
    // hears of the change with row and column counted from 1.
    ApplyCell(*c, row, col);
    UserChanged(panel, id, row + 1, col + 1);
}

}  // namespace kui

// Items of rings and list boxes, table cells and rows, pictures.
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "image_file.h"
#include "ui_internal.h"

namespace kui {
namespace {

// Looks up a control and checks that it is a ring or a list box. When FindCtrl reported an owner
// panel but no control, the error is UIE_BAD_CONTROL; when it found no panel, UIE_BAD_HANDLE. A
// control of any other kind also gives UIE_BAD_CONTROL. The owner is handed back even on failure,
// so callers can use the panel's character set.
Ctrl* ListCtrl(int panel, int control, int* err, Panel** owner = nullptr) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (owner) *owner = p;
    if (!c) {
        *err = p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
        return nullptr;
    }
    if (c->kind != Kind::Ring && c->kind != Kind::ListBox) {
        *err = UIE_BAD_CONTROL;
        return nullptr;
    }
    return c;
}

// Builds an item value from an integer, filling all three forms (integer, double, decimal text) so
// the value reads the same whatever the control's data type is.
Value IntValue(long long v) {
    Value x;
    x.i = v;
    x.d = static_cast<double>(v);
    x.s = QString::number(v);
    return x;
}

// Builds an item value from text. The text is always kept as given; the numeric forms are set only
// when the trimmed text parses as a finite number, otherwise they stay 0.
Value TextValue(const QString& s) {
    Value x;
    x.s = s;
    bool ok = false;
    double d = s.trimmed().toDouble(&ok);
    if (ok && std::isfinite(d)) {
        x.d = d;
        // The clamp to ±9.2e18 keeps llround inside the range of long long (about ±9.22e18). For
        // example, "1e300" stores i = 9200000000000000000 while d keeps 1e300.
        x.i = std::llround(std::clamp(d, -9.2e18, 9.2e18));
    }
    return x;
}

// Shared body of both InsertListItem overloads: it checks the control and the index, inserts the
// item, moves the selection, then pushes the model to the widget.
int InsertItem(int panel, int control, int index, const char* label, const Value& v) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = ListCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (!label) return UIE_BAD_VALUE;
    const int n = static_cast<int>(c->items.size());
    // -1 means append; any index from 0 to n inclusive is also accepted, where n is the end.
    if (index == -1) index = n;
    if (index < 0 || index > n) return UIE_INDEX;
    ListItem it;
    it.label = Dec(p->charset, label);
    it.value = v;
    c->items.insert(c->items.begin() + index, it);
    // The first item in an empty control becomes the selection. Otherwise, an insert at or before
    // the selection shifts it by one so the same item stays selected. For example, with 3 items,
    // selection 1 and an insert at 0, the selection becomes 2.
    if (c->index < 0) c->index = 0;
    else if (c->index >= index && n > 0) ++c->index;
    ApplyCtrl(*p, *c);
    return 0;
}

// Overwrites the label and value of an existing item in place; the selection and the item count do
// not change.
int ReplaceItem(int panel, int control, int index, const char* label, const Value& v) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = ListCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (!label) return UIE_BAD_VALUE;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return UIE_INDEX;
    ListItem& it = c->items[static_cast<std::size_t>(index)];
    it.label = Dec(p->charset, label);
    it.value = v;
    ApplyCtrl(*p, *c);
    return 0;
}

// Same lookup rules as ListCtrl, but accepts only table controls.
Ctrl* TableCtrl(int panel, int control, int* err, Panel** owner = nullptr) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (owner) *owner = p;
    if (!c) {
        *err = p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
        return nullptr;
    }
    if (c->kind != Kind::Table) {
        *err = UIE_BAD_CONTROL;
        return nullptr;
    }
    return c;
}

// Maps a 1-based Point (x = column, y = row) to the model cell, which is stored from 0. It returns
// null outside the rows, or outside the columns of that row.
Cell* CellAt(Ctrl& c, Point pt) {
    if (pt.y < 1 || pt.y > static_cast<int>(c.cells.size())) return nullptr;
    auto& row = c.cells[static_cast<std::size_t>(pt.y - 1)];
    if (pt.x < 1 || pt.x > static_cast<int>(row.size())) return nullptr;
    return &row[static_cast<std::size_t>(pt.x - 1)];
}

// Declares err_, p_, c_ and cell in the caller's scope and returns early on a bad handle, a
// non-table control or a cell outside the table. Because it declares names, each function can use
// it only once.
#define CELL_OR_RETURN(panel, control, pt)              \
    int err_ = 0;                                        \
    Panel* p_ = nullptr;                                 \
    Ctrl* c_ = TableCtrl(panel, control, &err_, &p_);    \
    if (!c_) return err_;                                \
    Cell* cell = CellAt(*c_, pt);                        \
    if (!cell) return UIE_INDEX;

// Stores a number in a cell according to the cell's type. isInt tells whether iv or dv is the
// source. When isInt is true, dv is iv converted to double, so the finiteness check can only
// reject a double input.
int SetCellNumber(int panel, int control, Point pt, long long iv, double dv, bool isInt) {
    CELL_OR_RETURN(panel, control, pt)
    if (!std::isfinite(dv)) return UIE_BAD_VALUE;
    switch (cell->type) {
    case CELL_RING: {
        // A ring cell takes the number as the index of its item; a double is rounded first, so 1.6
        // selects item 2.
        long long idx = isInt ? iv : std::llround(dv);
        if (idx < 0 || idx >= static_cast<long long>(cell->ringItems.size())) return UIE_INDEX;
        cell->ringIndex = static_cast<int>(idx);
        break;
    }
    case CELL_NUMERIC:
        if (cell->dataType == DT_STRING) {
            // A numeric cell that holds text keeps the number as text, with up to 10 significant
            // digits for a double.
            cell->value.s = isInt ? QString::number(iv) : QString::number(dv, 'g', 10);
            break;
        }
        {
            const Column& col = c_->columns[static_cast<std::size_t>(pt.x - 1)];
            double d = isInt ? static_cast<double>(iv) : dv;
            // The range belongs to the column, not the cell, so every cell of the column is
            // clamped the same way.
            if (col.hasRange) d = std::clamp(d, col.min, col.max);
            if (cell->dataType == DT_DOUBLE) {
                cell->value.d = d;
                cell->value.i = std::llround(std::clamp(d, -9.2e18, 9.2e18));
            } else {
                // An integer input with no range is stored exactly, with no trip through double,
                // so values beyond 2^53 keep all their digits. Every other case is rounded from
                // the possibly clamped double.
                cell->value.i = (isInt && !col.hasRange) ? iv : std::llround(std::clamp(d, -9.2e18, 9.2e18));
                cell->value.d = static_cast<double>(cell->value.i);
            }
        }
        break;
    default:
        // String, button and any other cell types store the number as text.
        cell->value.s = isInt ? QString::number(iv) : QString::number(dv, 'g', 10);
        break;
    }
    ApplyCell(*c_, pt.y - 1, pt.x - 1);
    return 0;
}

// Reads a cell as a number into both a double and an integer. A ring cell gives its item index,
// and a numeric cell gives its stored number.
int GetCellNumber(int panel, int control, Point pt, double* d, long long* i) {
    CELL_OR_RETURN(panel, control, pt)
    switch (cell->type) {
    case CELL_RING:
        *i = cell->ringIndex;
        *d = cell->ringIndex;
        return 0;
    case CELL_NUMERIC:
        if (cell->dataType != DT_STRING) {
            *d = cell->value.d;
            *i = cell->dataType == DT_DOUBLE ? std::llround(std::clamp(cell->value.d, -9.2e18, 9.2e18)) : cell->value.i;
            if (cell->dataType == DT_INT) *d = static_cast<double>(cell->value.i);
            return 0;
        }
        // A numeric cell of string data type is read like a text cell: its text is parsed.
        [[fallthrough]];
    default: {
        bool ok = false;
        double v = cell->value.s.trimmed().toDouble(&ok);
        // Text that is not a finite number cannot be read as a number and gives UIE_BAD_VALUE.
        if (!ok || !std::isfinite(v)) return UIE_BAD_VALUE;
        *d = v;
        *i = std::llround(std::clamp(v, -9.2e18, 9.2e18));
        return 0;
    }
    }
}

// Resolves an image file name to an existing file, or returns an empty string. Backslashes become
// slashes. An absolute name must exist as is. A relative name is tried against the current
// directory, then against the directory of the running executable, found through /proc/self/exe.
QString FindImageFile(const char* fileName) {
    // strnlen caps how far the name is read at 4096 bytes.
    QString n = QString::fromUtf8(fileName, static_cast<qsizetype>(strnlen(fileName, 4096)));
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty()) return QString();
    if (QFileInfo(n).isAbsolute()) return QFileInfo(n).isFile() ? n : QString();
    if (QFileInfo(n).isFile()) return QFileInfo(n).absoluteFilePath();
    char buf[4096];
    ssize_t len = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (len > 0) {
        // readlink does not terminate the string it writes, and one byte of the buffer was kept
        // free for this terminator.
        buf[len] = 0;
        QString dir = QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
        QString c = dir + QLatin1Char('/') + n;
        if (QFileInfo(c).isFile()) return c;
    }
    return QString();
}

}  // namespace
}  // namespace kui

using namespace kui;

// ---- rings and lists

int InsertListItem(int panel, int control, int index, const char* label, int value) {
    // Integer items keep the value in every form (see IntValue).
    return InsertItem(panel, control, index, label, IntValue(value));
}

int InsertListItem(int panel, int control, int index, const char* label, const char* value) {
    if (!value) return UIE_BAD_VALUE;
    // The text value is decoded from the panel's character set before it is parsed, so items
    // compare by decoded text.
    return InsertItem(panel, control, index, label, TextValue(Dec(PanelCharset(panel), value)));
}

int ReplaceListItem(int panel, int control, int index, const char* label, int value) {
    return ReplaceItem(panel, control, index, label, IntValue(value));
}

int ReplaceListItem(int panel, int control, int index, const char* label, const char* value) {
    if (!value) return UIE_BAD_VALUE;
    return ReplaceItem(panel, control, index, label, TextValue(Dec(PanelCharset(panel), value)));
}

int DeleteListItem(int panel, int control, int index, int count) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = ListCtrl(panel, control, &err, &p);
    if (!c) return err;
    const int n = static_cast<int>(c->items.size());
    if (index < 0 || index >= n) return UIE_INDEX;
    // A negative count, or one that runs past the end, deletes everything from index to the end.
    if (count < 0 || index + count > n) count = n - index;
    c->items.erase(c->items.begin() + index, c->items.begin() + index + count);
    const int left = static_cast<int>(c->items.size());
    // Keeps the selection on the same item when it lies after the deleted range. When the selected
    // item was deleted, the selection moves to the item now at index, or to the last item when
    // none is there. For example, with 5 items, selection 3 and 2 deleted from index 1, the
    // selection becomes 1.
    if (c->index >= index + count) c->index -= count;
    else if (c->index >= index) c->index = std::min(index, left - 1);
    // An emptied control has no selection.
    if (left == 0) c->index = -1;
    ApplyCtrl(*p, *c);
    return 0;
}

int ClearListCtrl(int panel, int control) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = ListCtrl(panel, control, &err, &p);
    if (!c) return err;
    c->items.clear();
    c->index = -1;
    ApplyCtrl(*p, *c);
    return 0;
}

int GetNumListItems(int panel, int control, int* count) {
    int err = 0;
    Ctrl* c = ListCtrl(panel, control, &err);
    if (!c) return err;
    if (count) *count = static_cast<int>(c->items.size());
    return 0;
}

int GetCtrlIndex(int panel, int control, int* index) {
    int err = 0;
    Ctrl* c = ListCtrl(panel, control, &err);
    if (!c) return err;
    // An empty control always reports -1, whatever index is stored.
    if (index) *index = c->items.empty() ? -1 : c->index;
    return 0;
}

int SetCtrlIndex(int panel, int control, int index) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = ListCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return UIE_INDEX;
    c->index = index;
    ApplyCtrl(*p, *c);
    return 0;
}

int GetLabelFromIndex(int panel, int control, int index, char* buffer, std::size_t size) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = ListCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return UIE_INDEX;
    // The label is encoded back into the panel's character set; the result is CopyOut's result.
    return CopyOut(p->charset, Enc(p->charset, c->items[static_cast<std::size_t>(index)].label), buffer, size);
}

int GetValueFromIndex(int panel, int control, int index, int* value) {
    int err = 0;
    Ctrl* c = ListCtrl(panel, control, &err);
    if (!c) return err;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return UIE_INDEX;
    const Value& v = c->items[static_cast<std::size_t>(index)].value;
    // Double values are rounded. Text values must parse as a number, but their integer comes from
    // the form TextValue set when the item was stored. The result is then clamped into the int
    // range.
    long long x = c->dataType == DT_DOUBLE ? std::llround(std::clamp(v.d, -9.2e18, 9.2e18)) : v.i;
    if (c->dataType == DT_STRING) {
        bool ok = false;
        v.s.trimmed().toDouble(&ok);
        if (!ok) return UIE_BAD_VALUE;
    }
    if (value) *value = static_cast<int>(std::clamp<long long>(x, INT32_MIN, INT32_MAX));
    return 0;
}

int GetValueFromIndex(int panel, int control, int index, char* buffer, std::size_t size) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = ListCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return UIE_INDEX;
    const Value& v = c->items[static_cast<std::size_t>(index)].value;
    // Gives the value in the control's data type: the text as stored, a double with up to 15
    // significant digits, or the integer in decimal.
    std::string s = c->dataType == DT_STRING   ? Enc(p->charset, v.s)
                     : c->dataType == DT_DOUBLE ? QString::number(v.d, 'g', 15).toStdString()
                                                : std::to_string(v.i);
    return CopyOut(p->charset, s, buffer, size);
}

int GetIndexFromValue(int panel, int control, int* index, int value) {
    int err = 0;
    Ctrl* c = ListCtrl(panel, control, &err);
    if (!c) return err;
    // Returns the first item whose value equals the given number, compared in the control's data
    // type.
    for (std::size_t i = 0; i < c->items.size(); ++i) {
        const Value& v = c->items[i].value;
        // For text items, the trimmed text must be exactly the decimal form of the number, so "07"
        // does not match 7.
        bool eq = c->dataType == DT_STRING ? v.s.trimmed() == QString::number(value)
                  : c->dataType == DT_DOUBLE ? v.d == value
                                             : v.i == value;
        if (eq) {
            if (index) *index = static_cast<int>(i);
            return 0;
        }
    }
    // When no item matches, index is set to -1 and the result is UIE_BAD_VALUE.
    if (index) *index = -1;
    return UIE_BAD_VALUE;
}

int GetIndexFromValue(int panel, int control, int* index, const char* value) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = ListCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (!value) return UIE_BAD_VALUE;
    const Value want = TextValue(Dec(p->charset, value));
    for (std::size_t i = 0; i < c->items.size(); ++i) {
        const Value& v = c->items[i].value;
        // Text items must match the text exactly, untrimmed. Numeric items compare the parsed
        // number, and an empty argument never matches them.
        bool eq = c->dataType == DT_STRING ? v.s == want.s
                  : c->dataType == DT_DOUBLE ? v.d == want.d && !want.s.isEmpty()
                                             : v.i == want.i && !want.s.isEmpty();
        if (eq) {
            if (index) *index = static_cast<int>(i);
            return 0;
        }
    }
    if (index) *index = -1;
    return UIE_BAD_VALUE;
}

// ---- tables

int SetTableCellVal(int panel, int control, Point cell, int value) {
    // The integer is also passed as a double so SetCellNumber can clamp it and store it in a
    // double cell.
    return SetCellNumber(panel, control, cell, value, static_cast<double>(value), true);
}

int SetTableCellVal(int panel, int control, Point cell, double value) {
    return SetCellNumber(panel, control, cell, 0, value, false);
}

// Sets a cell from text. A ring cell selects the item whose label equals the text exactly, and
// fails if none does. A numeric cell parses the text, and any other cell stores it as is.
int SetTableCellVal(int panel, int control, Point pt, const char* value) {
    CELL_OR_RETURN(panel, control, pt)
    if (!value) return UIE_BAD_VALUE;
    const QString text = Dec(p_->charset, value);
    switch (cell->type) {
    case CELL_RING: {
        auto it = std::find(cell->ringItems.begin(), cell->ringItems.end(), text);
        if (it == cell->ringItems.end()) return UIE_BAD_VALUE;
        cell->ringIndex = static_cast<int>(it - cell->ringItems.begin());
        break;
    }
    case CELL_NUMERIC:
        if (cell->dataType != DT_STRING) {
            bool ok = false;
            double d = text.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d)) return UIE_BAD_VALUE;
            // Re-enters SetCellNumber, which looks up the cell again and applies the column range.
            // Integer cells pass the rounded value, so "2.6" stores 3.
            return SetCellNumber(panel, control, pt, std::llround(std::clamp(d, -9.2e18, 9.2e18)), d,
                                 cell->dataType == DT_INT);
        }
        cell->value.s = text;
        break;
    default:
        cell->value.s = text;
        break;
    }
    ApplyCell(*c_, pt.y - 1, pt.x - 1);
    return 0;
}

int GetTableCellVal(int panel, int control, Point cell, int* value) {
    double d = 0;
    long long i = 0;
    int r = GetCellNumber(panel, control, cell, &d, &i);
    // The integer form is clamped into the int range, so a large cell value reads as INT32_MAX
    // rather than wrapping.
    if (r == 0 && value) *value = static_cast<int>(std::clamp<long long>(i, INT32_MIN, INT32_MAX));
    return r;
}

int GetTableCellVal(int panel, int control, Point cell, double* value) {
    double d = 0;
    long long i = 0;
    int r = GetCellNumber(panel, control, cell, &d, &i);
    if (r == 0 && value) *value = d;
    return r;
}

int GetTableCellVal(int panel, int control, Point pt, char* buffer, std::size_t size) {
    CELL_OR_RETURN(panel, control, pt)
    return CopyOut(p_->charset, Enc(p_->charset, CellText(*cell)), buffer, size);
}

int SetTableCellValFromIndex(int panel, int control, Point pt, int index) {
    CELL_OR_RETURN(panel, control, pt)
    if (cell->type != CELL_RING) return UIE_BAD_VALUE;
    if (index < 0 || index >= static_cast<int>(cell->ringItems.size())) return UIE_INDEX;
    cell->ringIndex = index;
    ApplyCell(*c_, pt.y - 1, pt.x - 1);
    return 0;
}

int GetTableCellValIndex(int panel, int control, Point pt, int* index) {
    CELL_OR_RETURN(panel, control, pt)
    if (cell->type != CELL_RING) return UIE_BAD_VALUE;
    if (index) *index = cell->ringIndex;
    return 0;
}

// Applies one integer attribute to a single model cell without drawing. The caller redraws only
// when the result is 0, and an unknown attribute gives UIE_BAD_ATTRIBUTE.
static int SetCellIntAttr(Ctrl& c, Cell& cell, int attribute, int value) {
    (void)c;
    switch (attribute) {
    case ATTR_CELL_DIMMED:
    case ATTR_DIMMED: cell.dimmed = value != 0; return 0;
    case ATTR_TEXT_COLOR: cell.textColor = value; return 0;
    case ATTR_TEXT_BGCOLOR:
    case ATTR_BACKCOLOR: cell.bgColor = value; return 0;
    case ATTR_PRECISION:
        // Precision is limited to 0 through 15 digits.
        if (value < 0 || value > 15) return UIE_BAD_VALUE;
        cell.precision = value;
        return 0;
    case ATTR_CELL_TYPE:
        if (value < CELL_NUMERIC || value > CELL_BUTTON) return UIE_BAD_VALUE;
        if (cell.type != value) {
            cell.type = value;
            // Changing the cell type keeps the data type consistent: string and button cells
            // always hold text, and a numeric cell that held text becomes an integer cell. Other
            // changes keep the data type.
            if (value == CELL_STRING || value == CELL_BUTTON) {
                cell.dataType = DT_STRING;
            } else if (value == CELL_NUMERIC && cell.dataType == DT_STRING) {
                cell.dataType = DT_INT;
            }
        }
        return 0;
    case ATTR_DATA_TYPE:
        // The data type can only be chosen for numeric cells.
        if (cell.type != CELL_NUMERIC || value < DT_INT || value > DT_STRING) return UIE_BAD_VALUE;
        cell.dataType = value;
        return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
}

int SetTableCellAttribute(int panel, int control, Point pt, int attribute, int value) {
    CELL_OR_RETURN(panel, control, pt)
    int r = SetCellIntAttr(*c_, *cell, attribute, value);
    if (r == 0) ApplyCell(*c_, pt.y - 1, pt.x - 1);
    return r;
}

int SetTableCellAttribute(int panel, int control, Point pt, int attribute, const char* value) {
    CELL_OR_RETURN(panel, control, pt)
    if (!value) return UIE_BAD_VALUE;
    // Only the value can be set through text, and it takes the same path as SetTableCellVal.
    if (attribute != ATTR_CTRL_VAL) return UIE_BAD_ATTRIBUTE;
    (void)cell;
    return SetTableCellVal(panel, control, pt, value);
}

int GetTableCellAttribute(int panel, int control, Point pt, int attribute, int* value) {
    CELL_OR_RETURN(panel, control, pt)
    if (!value) return UIE_BAD_VALUE;
    switch (attribute) {
    case ATTR_CELL_DIMMED:
    case ATTR_DIMMED: *value = cell->dimmed; return 0;
    case ATTR_TEXT_COLOR: *value = cell->textColor; return 0;
    case ATTR_TEXT_BGCOLOR:
    case ATTR_BACKCOLOR: *value = cell->bgColor; return 0;
    case ATTR_PRECISION: *value = cell->precision; return 0;
    case ATTR_CELL_TYPE: *value = cell->type; return 0;
    case ATTR_DATA_TYPE: *value = cell->dataType; return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, const char* value) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TableCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (column < 1 || column > static_cast<int>(c->columns.size())) return UIE_INDEX;
    if (!value) return UIE_BAD_VALUE;
    // Column numbers start at 1; the label is decoded from the panel's character set and the whole
    // control is pushed again.
    if (attribute != ATTR_COLUMN_LABEL && attribute != ATTR_LABEL_TEXT) return UIE_BAD_ATTRIBUTE;
    c->columns[static_cast<std::size_t>(column - 1)].label = Dec(p->charset, value);
    ApplyCtrl(*p, *c);
    return 0;
}

int SetTableRowAttribute(int panel, int control, int row, int attribute, const char* value) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TableCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (row < 1 || row > static_cast<int>(c->cells.size())) return UIE_INDEX;
    if (!value) return UIE_BAD_VALUE;
    if (attribute != ATTR_ROW_LABEL && attribute != ATTR_LABEL_TEXT) return UIE_BAD_ATTRIBUTE;
    // Row labels may be fewer than the rows. The list grows up to this row, and the labels it adds
    // are empty.
    if (static_cast<int>(c->rowLabels.size()) < row) c->rowLabels.resize(static_cast<std::size_t>(row));
    c->rowLabels[static_cast<std::size_t>(row - 1)] = Dec(p->charset, value);
    ApplyCtrl(*p, *c);
    return 0;
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TableCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (column < 1 || column > static_cast<int>(c->columns.size())) return UIE_INDEX;
    Column& col = c->columns[static_cast<std::size_t>(column - 1)];
    // Width is a column property alone: range 0 through 10000, pushed with the whole control, and
    // not given to the cells.
    if (attribute == ATTR_WIDTH) {
        if (value < 0 || value > 10000) return UIE_BAD_VALUE;
        col.width = value;
        ApplyCtrl(*p, *c);
        return 0;
    }
    if (attribute == ATTR_CELL_TYPE) {
        if (value < CELL_NUMERIC || value > CELL_BUTTON) return UIE_BAD_VALUE;
        // The column also keeps the cell type, so rows inserted later with no type of their own
        // get it.
        col.type = value;
    }
    // Any cell attribute given to a column applies to all its cells.
    for (auto& row : c->cells) {
        int r = SetCellIntAttr(*c, row[static_cast<std::size_t>(column - 1)], attribute, value);
        // Stops at the first cell that rejects the attribute and returns its error; the cells are
        // redrawn only when every cell accepted it.
        if (r < 0) return r;
    }
    for (int r = 0; r < static_cast<int>(c->cells.size()); ++r) ApplyCell(*c, r, column - 1);
    return 0;
}

int SetTableRowAttribute(int panel, int control, int row, int attribute, int value) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TableCtrl(panel, control, &err, &p);
    if (!c) return err;
    if (row < 1 || row > static_cast<int>(c->cells.size())) return UIE_INDEX;
    // Gives the attribute to each cell of the row, with the same rules as for a column. Rows keep
    // no attributes of their own.
    for (auto& cell : c->cells[static_cast<std::size_t>(row - 1)]) {
        int r = SetCellIntAttr(*c, cell, attribute, value);
        if (r < 0) return r;
    }
    for (int k = 0; k < static_cast<int>(c->columns.size()); ++k) ApplyCell(*c, row - 1, k);
    (void)p;
    return 0;
}

int SetActiveTableCell(int panel, int control, Point pt) {
    CELL_OR_RETURN(panel, control, pt)
    (void)cell;
    // The cell must exist (checked by the macro); the active cell is stored 1-based.
    c_->active = pt;
    ApplyCtrl(*p_, *c_);
    return 0;
}

int GetActiveTableCell(int panel, int control, Point* pt) {
    int err = 0;
    Ctrl* c = TableCtrl(panel, control, &err);
    if (!c) return err;
    if (pt) *pt = c->active;
    return 0;
}

int InsertTableRows(int panel, int control, int index, int count, int cellType) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TableCtrl(panel, control, &err, &p);
    if (!c) return err;
    const int n = static_cast<int>(c->cells.size());
    // Rows are numbered from 1. -1 appends, and index n+1 is also valid for appending.
    if (index == -1) index = n + 1;
    if (index < 1 || index > n + 1 || count < 0 || count > 100000 || n + count > 100000) return UIE_INDEX;
    // Caps the table at 100000 rows and one million cells; the product is taken in long long so it
    // cannot overflow.
    if (static_cast<long long>(n + count) * static_cast<long long>(c->columns.size()) > 1000000) return UIE_INDEX;
    if (cellType > CELL_BUTTON) return UIE_BAD_VALUE;
    for (int k = 0; k < count; ++k) {
        std::vector<Cell> row;
        for (const Column& col : c->columns) {
            Cell cell;
            // A negative cellType lets each cell take its column's type.
            cell.type = cellType >= 0 ? cellType : col.type;
            // The data type follows the cell type: string and button cells hold text, and other
            // cells take the column's type, with text turned into integer. When both the cell and
            // its column are numeric, the column's data type is used as is. For example, a numeric
            // column of string data gives numeric cells that hold text.
            cell.dataType = (cell.type == CELL_STRING || cell.type == CELL_BUTTON) ? DT_STRING
                            : col.dataType == DT_STRING                             ? DT_INT
                                                                                    : col.dataType;
            if (cell.type == CELL_NUMERIC && col.type == CELL_NUMERIC) cell.dataType = col.dataType;
            cell.precision = col.precision;
            cell.ringItems = col.ringItems;
            // Ring cells start on their first item when the column has any items.
            cell.ringIndex = col.ringItems.empty() ? -1 : 0;
            row.push_back(cell);
        }
        c->cells.insert(c->cells.begin() + (index - 1) + k, row);
        // A row label is inserted only where the label list already reaches this row, so existing
        // labels stay with their rows without the list growing.
        if (static_cast<int>(c->rowLabels.size()) >= index + k)
            c->rowLabels.insert(c->rowLabels.begin() + (index - 1) + k, QString());
    }
    // The widget is told which rows (from 0) are new before the full push, so it can avoid
    // redrawing the other rows.
    TableRowsInserted(*c, index - 1, count);
    ApplyCtrl(*p, *c);
    return 0;
}

int DeleteTableRows(int panel, int control, int index, int count) {
    int err = 0;
    Panel* p = nullptr;
    Ctrl* c = TableCtrl(panel, control, &err, &p);
    if (!c) return err;
    const int n = static_cast<int>(c->cells.size());
    if (index < 1 || index > n) return UIE_INDEX;
    // A negative count, or one that runs past the last row, deletes to the end of the table.
    if (count < 0 || index - 1 + count > n) count = n - (index - 1);
    c->cells.erase(c->cells.begin() + (index - 1), c->cells.begin() + (index - 1) + count);
    if (static_cast<int>(c->rowLabels.size()) >= index) {
        // Only the labels that exist within the deleted range are erased, since the label list may
        // be shorter than the rows.
        int until = std::min(static_cast<int>(c->rowLabels.size()), index - 1 + count);
        c->rowLabels.erase(c->rowLabels.begin() + (index - 1), c->rowLabels.begin() + until);
    }
    // The active row is moved to the last remaining row, or to row 1 when the table is empty.
    if (c->active.y > static_cast<int>(c->cells.size())) c->active.y = std::max(1, static_cast<int>(c->cells.size()));
    TableRowsDeleted(*c, index - 1, count);
    ApplyCtrl(*p, *c);
    return 0;
}

int GetNumTableRows(int panel, int control, int* rows) {
    int err = 0;
    Ctrl* c = TableCtrl(panel, control, &err);
    if (!c) return err;
    if (rows) *rows = static_cast<int>(c->cells.size());
    return 0;
}

int InsertTableCellRingItem(int panel, int control, Point pt, int index, const char* label) {
    CELL_OR_RETURN(panel, control, pt)
    if (!label) return UIE_BAD_VALUE;
    if (cell->type != CELL_RING) return UIE_BAD_VALUE;
    const int n = static_cast<int>(cell->ringItems.size());
    if (index == -1) index = n;
    if (index < 0 || index > n) return UIE_INDEX;
    cell->ringItems.insert(cell->ringItems.begin() + index, Dec(p_->charset, label));
    // Same selection rule as for list items: the first item is selected, and an insert at or
    // before the selection shifts it so the same item stays selected.
    if (cell->ringIndex < 0) cell->ringIndex = 0;
    else if (cell->ringIndex >= index && n > 0) ++cell->ringIndex;
    ApplyCell(*c_, pt.y - 1, pt.x - 1);
    return 0;
}

// ---- pictures

int DisplayImageFile(int panel, int control, const char* fileName) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    if (c->kind != Kind::Picture) return UIE_BAD_CONTROL;
    if (!fileName) return UIE_BAD_VALUE;
    // A name that resolves to no existing file gives UIE_FILE_NOT_FOUND; a file that LoadImageFile
    // cannot read gives UIE_BAD_FILE.
    QString path = FindImageFile(fileName);
    if (path.isEmpty()) return UIE_FILE_NOT_FOUND;
    QImage img;
    if (!kui::LoadImageFile(path, &img)) return UIE_BAD_FILE;
    // The model keeps the decoded image and its resolved path; the widget is drawn from the model.
    c->image = img;
    c->imageFile = path;
    ApplyCtrl(*p, *c);
    return 0;
}

int CopyPicture(int srcPanel, int srcControl, int dstPanel, int dstControl) {
    Panel* sp = nullptr;
    Ctrl* s = FindCtrl(srcPanel, srcControl, &sp);
    if (!s) return sp ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    Panel* dp = nullptr;
    Ctrl* d = FindCtrl(dstPanel, dstControl, &dp);
    if (!d) return dp ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    if (s->kind != Kind::Picture || d->kind != Kind::Picture) return UIE_BAD_CONTROL;
    // Copying a picture onto itself changes nothing and succeeds.
    if (s == d) return 0;
    // Both the image and its file path are taken, so the destination reports the same source file
    // as the original.
    d->image = s->image;
    d->imageFile = s->imageFile;
    ApplyCtrl(*dp, *d);
    return 0;
}

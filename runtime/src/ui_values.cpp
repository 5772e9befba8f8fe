// Control values and attributes.
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui_internal.h"

namespace kui {

namespace {

// Surrounding whitespace is accepted, so " 2.5 " gives 2.5. Unreadable text, and text that parses
// to infinity or NaN, are refused and leave *out untouched.
bool ParseNumber(const QString& s, double* out) {
    bool ok = false;
    double d = s.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    *out = d;
    return true;
}

bool IsOnOff(Kind k) { return k == Kind::Toggle || k == Kind::Binary || k == Kind::Led || k == Kind::Radio; }
bool IsText(Kind k) { return k == Kind::String || k == Kind::TextMsg || k == Kind::TextBox; }

// Only the field that the data type uses is compared; the other Value fields are ignored.
bool SameValue(const Value& a, const Value& b, int dataType) {
    if (dataType == DT_STRING) return a.s == b.s;
    if (dataType == DT_DOUBLE) return a.d == b.d;
    return a.i == b.i;
}

// Sets a control's value from an int, a double or a text (src is the kind).
int SetValue(int panel, int control, long long iv, double dv, const char* sv, int src) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    QString text;
    // Text is decoded with the panel's charset once, before the kind switch.
    if (src == DT_STRING) text = Dec(p->charset, sv);
    // The snapshot lets an unchanged result skip the redraw at the end.
    const Value before = c->value;
    const int indexBefore = c->index;
    switch (c->kind) {
    case Kind::Numeric:
    case Kind::Progress: {
        double d = src == DT_INT ? static_cast<double>(iv) : dv;
        if (src == DT_STRING && !ParseNumber(text, &d)) return UIE_BAD_VALUE;
        // Catches a NaN or infinite double passed in directly, which skips ParseNumber.
        if (!std::isfinite(d)) return UIE_BAD_VALUE;
        // Double numerics and every progress bar keep the double and derive i by rounding. The
        // value is clamped to ±9.2e18 first so that llround stays within long long.
        if (c->dataType == DT_DOUBLE || c->kind == Kind::Progress) {
            c->value.d = src == DT_INT ? static_cast<double>(iv) : d;
            c->value.i = std::llround(std::clamp(c->value.d, -9.2e18, 9.2e18));
        } else {
            // Integer numerics round first and derive d from i. For example, 2.6 stores i 3 and d
            // 3.0.
            c->value.i = src == DT_INT ? iv : std::llround(std::clamp(d, -9.2e18, 9.2e18));
            c->value.d = static_cast<double>(c->value.i);
        }
        CoerceNumeric(*c);
        break;
    }
    case Kind::String:
    case Kind::TextMsg:
    case Kind::TextBox:
        // Numbers given to text controls become text: ints in decimal, doubles with 10 significant
        // digits. For example, 1.0/3 gives "0.3333333333".
        if (src == DT_STRING) c->value.s = text;
        else if (src == DT_INT) c->value.s = QString::number(iv);
        else c->value.s = QString::number(dv, 'g', 10);
        c->dirty = false;
        break;
    case Kind::Toggle:
    case Kind::Binary:
    case Kind::Led:
    case Kind::Radio: {
        double d = src == DT_INT ? static_cast<double>(iv) : dv;
        if (src == DT_STRING && !ParseNumber(text, &d)) return UIE_BAD_VALUE;
        // Any nonzero value stores 1. For example, 0.5 or the text "-3" turns the control on.
        c->value.i = d != 0 ? 1 : 0;
        c->value.d = static_cast<double>(c->value.i);
        break;
    }
    case Kind::Ring:
    case Kind::ListBox: {
        // All fields that can be derived are filled, so SameValue finds a match through whichever
        // field the data type uses. A number given to a string list matches by text, so 2.5 must
        // equal an item "2.5".
        Value v;
        if (src == DT_STRING) {
            v.s = text;
            if (c->dataType != DT_STRING) {
                double d = 0;
                if (!ParseNumber(text, &d)) return UIE_BAD_VALUE;
                v.d = d;
                v.i = std::llround(d);
            }
        } else {
            v.i = src == DT_INT ? iv : std::llround(dv);
            v.d = src == DT_INT ? static_cast<double>(iv) : dv;
            v.s = src == DT_INT ? QString::number(iv) : QString::number(dv, 'g', 10);
        }
        // The first matching item wins, so with duplicates the lowest index is selected. With no
        // match, UIE_BAD_VALUE is returned and the index is left unchanged.
        int found = -1;
        for (std::size_t i = 0; i < c->items.size(); ++i)
            if (SameValue(c->items[i].value, v, c->dataType)) {
                found = static_cast<int>(i);
                break;
            }
        if (found < 0) return UIE_BAD_VALUE;
        c->index = found;
        break;
    }
    default:
        // Kinds not listed here take no value.
        return UIE_BAD_VALUE;
    }
    // The same value again draws nothing new.
    if (c->index == indexBefore && c->value.i == before.i && c->value.s == before.s &&
        (c->value.d == before.d || (std::isnan(c->value.d) && std::isnan(before.d))))
        return 0;
    // Only a real change reaches ApplyCtrl. The check treats two NaN doubles as equal, since NaN
    // never equals itself.
    ApplyCtrl(*p, *c);
    return 0;
}

// The selected item of a ring or list; nullptr when there is none.
const ListItem* Selected(const Ctrl& c) {
    // An index out of range, including -1, means nothing is selected.
    if (c.index < 0 || c.index >= static_cast<int>(c.items.size())) return nullptr;
    return &c.items[static_cast<std::size_t>(c.index)];
}

// Fills both the double and the integer form. Text controls and string lists parse their text, so
// an item "12.7" gives d 12.7 and i 13. An empty selection gives UIE_INDEX, and unreadable text
// gives UIE_BAD_VALUE.
int GetNumber(int panel, int control, double* d, long long* i) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    switch (c->kind) {
    case Kind::Numeric:
    case Kind::Progress:
        *d = c->value.d;
        *i = (c->dataType == DT_DOUBLE || c->kind == Kind::Progress) ? std::llround(std::clamp(c->value.d, -9.2e18, 9.2e18))
                                                                     : c->value.i;
        // Integer numerics report d from i, so the two outputs always agree.
        if (c->dataType != DT_DOUBLE && c->kind != Kind::Progress) *d = static_cast<double>(c->value.i);
        return 0;
    case Kind::Toggle:
    case Kind::Binary:
    case Kind::Led:
    case Kind::Radio:
        *i = c->value.i;
        *d = static_cast<double>(c->value.i);
        return 0;
    case Kind::Ring:
    case Kind::ListBox: {
        const ListItem* it = Selected(*c);
        if (!it) return UIE_INDEX;
        if (c->dataType == DT_STRING) {
            if (!ParseNumber(it->value.s, d)) return UIE_BAD_VALUE;
            *i = std::llround(std::clamp(*d, -9.2e18, 9.2e18));
        } else {
            *d = c->dataType == DT_DOUBLE ? it->value.d : static_cast<double>(it->value.i);
            *i = c->dataType == DT_DOUBLE ? std::llround(std::clamp(it->value.d, -9.2e18, 9.2e18)) : it->value.i;
        }
        return 0;
    }
    case Kind::String:
    case Kind::TextMsg:
    case Kind::TextBox:
        if (!ParseNumber(c->value.s, d)) return UIE_BAD_VALUE;
        *i = std::llround(std::clamp(*d, -9.2e18, 9.2e18));
        return 0;
    default:
        return UIE_BAD_VALUE;
    }
}

// Text is encoded with the panel's charset. On/off controls read "1" or "0", and double lists use
// 15 significant digits, so 0.1 reads "0.1".
int GetText(int panel, int control, std::string* out) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    switch (c->kind) {
    case Kind::String:
    case Kind::TextMsg:
    case Kind::TextBox:
        *out = Enc(p->charset, c->value.s);
        return 0;
    case Kind::Numeric:
    case Kind::Progress:
        *out = NumberText(*c).toStdString();
        return 0;
    case Kind::Toggle:
    case Kind::Binary:
    case Kind::Led:
    case Kind::Radio:
        out->assign(1, c->value.i ? '1' : '0');
        return 0;
    case Kind::Ring:
    case Kind::ListBox: {
        const ListItem* it = Selected(*c);
        if (!it) return UIE_INDEX;
        if (c->dataType == DT_STRING) *out = Enc(p->charset, it->value.s);
        else if (c->dataType == DT_DOUBLE) *out = QString::number(it->value.d, 'g', 15).toStdString();
        else *out = std::to_string(it->value.i);
        return 0;
    }
    default:
        return UIE_BAD_VALUE;
    }
}

// A value stored in kept wins. Otherwise two attributes mirror the control's colour fields, and
// the rest take the fixed defaults below.
long long KeptDefault(const Ctrl& c, int attr) {
    auto it = c.kept.find(attr);
    if (it != c.kept.end()) return it->second;
    switch (attr) {
    case 1513: return c.bgColor;
    case 550: return c.frameColor;
    case 1237: return 0;
    default: return 1;  // 742, 1290, 1522, 1524, 1919, 2202: on until set
    }
}

// These attributes have no field of their own. SetDrawnAttr stores them in kept, and GetIntAttr
// reads them back through KeptDefault.
bool IsKept(int attr) {
    switch (attr) {
    case ATTR_742:
    case ATTR_1237:
    case ATTR_1290:
    case ATTR_1513:
    case ATTR_1522:
    case ATTR_1524:
    case ATTR_1919:
    case ATTR_TAB_ACCESS:
    case ATTR_550:
        return true;
    default:
        return false;
    }
}

// Removes the id wherever it is, then inserts it at pos clamped to the list end. For example,
// [4,7,9] with 4 moved to 5 becomes [7,9,4]. An id not yet in the list is added.
void MoveInTabOrder(Panel& p, int id, int pos) {
    auto& v = p.tabOrder;
    v.erase(std::remove(v.begin(), v.end(), id), v.end());
    pos = std::clamp(pos, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + pos, id);
    ApplyTabOrder(p);
}

// Attributes whose new value equals the old one change nothing on the
// screen: the call returns at once.
bool Unchanged(const Ctrl& c, int attr, long long value) {
    // Only attributes with a model field are checked, and any other attribute counts as changed.
    // Flags compare by truth, so setting visible to 2 on a visible control is unchanged.
    const bool b = value != 0;
    switch (attr) {
    case ATTR_DIMMED: return c.dimmed == b;
    case ATTR_VISIBLE: return c.visible == b;
    case ATTR_TEXT_COLOR: return c.textColor == value;
    case ATTR_TEXT_BGCOLOR:
    case ATTR_BACKCOLOR: return c.bgColor == value;
    case ATTR_LABEL_COLOR: return c.labelColor == value;
    case ATTR_ON_COLOR: return c.onColor == value;
    case ATTR_OFF_COLOR: return c.offColor == value;
    case ATTR_FRAME_COLOR: return c.frameColor == value;
    case ATTR_LABEL_VISIBLE: return c.labelVisible == b;
    case ATTR_TOP: return c.top == value;
    case ATTR_LEFT: return c.left == value;
    default: return false;
    }
}

// Attributes that act at once (stacking, tab order, timers, the value) and
// need no redraw here; false when attr is not one of them.
bool SetActingAttr(Panel& p, Ctrl& c, int attr, long long value, int* result) {
    const bool b = value != 0;
    *result = 0;
    switch (attr) {
    case ATTR_ZPLANE_POSITION:
        // The value is stored so GetIntAttr can report it. A value of 0 or less raises the widget
        // and its label above their siblings, while a positive value lowers the widget alone.
        c.kept[ATTR_ZPLANE_POSITION] = value;
        if (c.w) {
            if (value <= 0) {
                c.w->raise();
                if (c.labelW) c.labelW->raise();
            } else {
                c.w->lower();
            }
        }
        return true;
    case ATTR_CTRL_TAB_POSITION:
        // Negative positions are refused; positions past the end are clamped by MoveInTabOrder.
        if (value < 0) *result = UIE_BAD_VALUE;
        else MoveInTabOrder(p, c.id, static_cast<int>(value));
        return true;
    case ATTR_ENABLED:
        // Here only timers accept ATTR_ENABLED.
        if (c.kind != Kind::Timer) {
            *result = UIE_BAD_ATTRIBUTE;
            return true;
        }
        c.enabled = b;
        ApplyTimer(c);
        return true;
    case ATTR_INTERVAL:
        if (c.kind != Kind::Timer) *result = UIE_BAD_ATTRIBUTE;
        else if (value <= 0) *result = UIE_BAD_VALUE;
        else {
            c.interval = static_cast<double>(value);
            ApplyTimer(c);
        }
        return true;
    case ATTR_CTRL_VAL:
        *result = SetValue(p.handle, c.id, value, static_cast<double>(value), nullptr, DT_INT);
        return true;
    default:
        return false;
    }
}

int SetPrecision(Ctrl& c, long long value) {
    // Precision is limited to 0..15. Tables copy it into every cell, replacing each cell's own
    // precision, and redraw their cells themselves.
    if (value < 0 || value > 15) return UIE_BAD_VALUE;
    c.precision = static_cast<int>(value);
    if (c.kind == Kind::Table) {
        for (auto& row : c.cells)
            for (auto& cell : row) cell.precision = c.precision;
        ApplyAllCells(c);
    }
    return 0;
}

// ATTR_MIN_VALUE or ATTR_MAX_VALUE; the other end follows when they cross.
int SetRangeEnd(Ctrl& c, int attr, long long value) {
    if (c.kind != Kind::Numeric && c.kind != Kind::Progress) return UIE_BAD_ATTRIBUTE;
    // The first end that is set opens a range of ±1e300, so only that end limits. For example, min
    // 5 on a fresh control gives [5, 1e300].
    if (!c.hasRange) {
        c.hasRange = true;
        c.min = -1e300;
        c.max = 1e300;
    }
    (attr == ATTR_MIN_VALUE ? c.min : c.max) = static_cast<double>(value);
    // An end set past the other end drags the other end with it. For example, [0,10] with max set
    // to -3 becomes [-3,-3].
    if (c.min > c.max) (attr == ATTR_MIN_VALUE ? c.max : c.min) = static_cast<double>(value);
    CoerceNumeric(c);
    return 0;
}

// Attributes kept in the model and drawn by ApplyCtrl; 0 or a UI error.
int SetDrawnAttr(Ctrl& c, int attr, long long value) {
    const bool b = value != 0;
    switch (attr) {
    case ATTR_DIMMED: c.dimmed = b; break;
    case ATTR_VISIBLE: c.visible = b; break;
    case ATTR_TEXT_COLOR: c.textColor = static_cast<int>(value); break;
    case ATTR_TEXT_BGCOLOR:
    case ATTR_BACKCOLOR: c.bgColor = static_cast<int>(value); break;
    case ATTR_LABEL_COLOR: c.labelColor = static_cast<int>(value); break;
    case ATTR_ON_COLOR: c.onColor = static_cast<int>(value); break;
    case ATTR_OFF_COLOR: c.offColor = static_cast<int>(value); break;
    case ATTR_FRAME_COLOR: c.frameColor = static_cast<int>(value); break;
    case ATTR_PRECISION: return SetPrecision(c, value);
    case ATTR_TOP: c.top = static_cast<int>(value); break;
    case ATTR_LEFT: c.left = static_cast<int>(value); break;
    case ATTR_HEIGHT:
        if (value < 0) return UIE_BAD_VALUE;
        c.height = static_cast<int>(value);
        break;
    case ATTR_WIDTH:
        if (value < 0) return UIE_BAD_VALUE;
        c.width = static_cast<int>(value);
        break;
    case ATTR_LABEL_TOP:
    case ATTR_LABEL_LEFT:
        // The first placement seeds both label coordinates from the label widget, or 18 above the
        // control when there is none. That way, setting only the top keeps the current left.
        if (!c.labelPlaced) {
            c.labelPlaced = true;
            c.labelTop = c.labelW ? c.labelW->y() : c.top - 18;
            c.labelLeft = c.labelW ? c.labelW->x() : c.left;
        }
        (attr == ATTR_LABEL_TOP ? c.labelTop : c.labelLeft) = static_cast<int>(value);
        break;
    case ATTR_LABEL_VISIBLE: c.labelVisible = b; break;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE: return SetRangeEnd(c, attr, value);
    case ATTR_CELL_DIMMED:
        if (c.kind != Kind::Table) return UIE_BAD_ATTRIBUTE;
        for (auto& row : c.cells)
            for (auto& cell : row) cell.dimmed = b;
        ApplyAllCells(c);
        break;
    case ATTR_CHECKED:
        if (!IsOnOff(c.kind)) return UIE_BAD_ATTRIBUTE;
        // The truth value is written to both fields, and ApplyCtrl draws it once SetIntAttr
        // returns.
        c.value.i = b;
        c.value.d = b;
        break;
    default:
        // Kept attributes land here; ATTR_TAB_ACCESS is kept only for tab controls.
        if (!IsKept(attr)) return UIE_BAD_ATTRIBUTE;
        if (attr == ATTR_TAB_ACCESS && c.kind != Kind::Tab) return UIE_BAD_ATTRIBUTE;
        c.kept[attr] = value;
        break;
    }
    return 0;
}

// The unchanged check runs first. Acting attributes then handle their own effects and return.
// Drawn attributes are stored and redrawn with one ApplyCtrl, and a negative result returns before
// any redraw.
int SetIntAttr(Panel& p, Ctrl& c, int attr, long long value) {
    if (Unchanged(c, attr, value)) return 0;
    int r = 0;
    if (SetActingAttr(p, c, attr, value, &r)) return r;
    r = SetDrawnAttr(c, attr, value);
    if (r < 0) return r;
    ApplyCtrl(p, c);
    return 0;
}

int GetIntAttr(Panel& p, Ctrl& c, int attr, long long* out) {
    switch (attr) {
    case ATTR_DIMMED: *out = c.dimmed; return 0;
    case ATTR_VISIBLE: *out = c.visible; return 0;
    case ATTR_TEXT_COLOR: *out = c.textColor; return 0;
    case ATTR_TEXT_BGCOLOR:
    case ATTR_BACKCOLOR: *out = c.bgColor; return 0;
    case ATTR_LABEL_COLOR: *out = c.labelColor; return 0;
    case ATTR_ON_COLOR: *out = c.onColor; return 0;
    case ATTR_OFF_COLOR: *out = c.offColor; return 0;
    case ATTR_FRAME_COLOR: *out = c.frameColor; return 0;
    case ATTR_PRECISION: *out = c.precision; return 0;
    case ATTR_TOP: *out = c.top; return 0;
    case ATTR_LEFT: *out = c.left; return 0;
    case ATTR_HEIGHT: *out = c.height; return 0;
    case ATTR_WIDTH:
        *out = (c.kind == Kind::TextMsg && c.w) ? c.w->width() : c.width;
        return 0;
    // The label position comes from the label widget when there is one, then from the placed
    // coordinates, then from the control's own top and left.
    case ATTR_LABEL_TOP: *out = c.labelW ? c.labelW->y() : (c.labelPlaced ? c.labelTop : c.top); return 0;
    case ATTR_LABEL_LEFT: *out = c.labelW ? c.labelW->x() : (c.labelPlaced ? c.labelLeft : c.left); return 0;
    case ATTR_LABEL_WIDTH: *out = c.labelW ? c.labelW->width() : 0; return 0;
    case ATTR_LABEL_HEIGHT: *out = c.labelW ? c.labelW->height() : 0; return 0;
    case ATTR_LABEL_VISIBLE: *out = c.labelVisible; return 0;
    case ATTR_ZPLANE_POSITION: {
        auto it = c.kept.find(ATTR_ZPLANE_POSITION);
        *out = it == c.kept.end() ? 0 : it->second;
        return 0;
    }
    case ATTR_CTRL_TAB_POSITION: {
        auto it = std::find(p.tabOrder.begin(), p.tabOrder.end(), c.id);
        *out = it - p.tabOrder.begin();
        return 0;
    }
    case ATTR_ENABLED:
        if (c.kind != Kind::Timer) return UIE_BAD_ATTRIBUTE;
        *out = c.enabled;
        return 0;
    case ATTR_INTERVAL:
        if (c.kind != Kind::Timer) return UIE_BAD_ATTRIBUTE;
        *out = std::llround(c.interval);
        return 0;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
        if (c.kind != Kind::Numeric && c.kind != Kind::Progress) return UIE_BAD_ATTRIBUTE;
        *out = std::llround(std::clamp(attr == ATTR_MIN_VALUE ? (c.hasRange ? c.min : -9.2e18) : (c.hasRange ? c.max : 9.2e18),
                                       -9.2e18, 9.2e18));
        return 0;
    case ATTR_DATA_TYPE: *out = c.dataType; return 0;
    case ATTR_NUM_ROWS:
        if (c.kind == Kind::Table) *out = static_cast<long long>(c.cells.size());
        else if (c.kind == Kind::Ring || c.kind == Kind::ListBox) *out = static_cast<long long>(c.items.size());
        else return UIE_BAD_ATTRIBUTE;
        return 0;
    case ATTR_NUM_COLUMNS:
        if (c.kind != Kind::Table) return UIE_BAD_ATTRIBUTE;
        *out = static_cast<long long>(c.columns.size());
        return 0;
    case ATTR_CTRL_VAL: {
        double d = 0;
        // Goes through GetNumber and keeps only the integer form.
        return GetNumber(p.handle, c.id, &d, out);
    }
    case ATTR_CHECKED:
        if (!IsOnOff(c.kind)) return UIE_BAD_ATTRIBUTE;
        *out = c.value.i;
        return 0;
    case ATTR_TAB_ACCESS:
        if (c.kind != Kind::Tab) return UIE_BAD_ATTRIBUTE;
        *out = KeptDefault(c, attr);
        return 0;
    default:
        if (!IsKept(attr)) return UIE_BAD_ATTRIBUTE;
        *out = KeptDefault(c, attr);
        return 0;
    }
}

// Points at the field holding the text attribute so callers can compare and write through it. It
// is nullptr for attributes that are not text, and ATTR_CTRL_TEXT on a kind that is not text
// addresses the label.
QString* TextAttr(Ctrl& c, int attr) {
    switch (attr) {
    case ATTR_LABEL_TEXT:
        // A text message shows one text: its label is its value.
        return c.kind == Kind::TextMsg ? &c.value.s : &c.label;
    case ATTR_ON_TEXT: return &c.onText;
    case ATTR_OFF_TEXT: return &c.offText;
    case ATTR_CTRL_TEXT:
        if (IsText(c.kind)) return &c.value.s;
        return &c.label;
    default: return nullptr;
    }
}

}  // namespace

}  // namespace kui

using namespace kui;

// ---- values

int SetCtrlValInt(int panel, int control, long long value) {
    return SetValue(panel, control, value, static_cast<double>(value), nullptr, DT_INT);
}

int SetCtrlValDouble(int panel, int control, double value) {
    return SetValue(panel, control, 0, value, nullptr, DT_DOUBLE);
}

int SetCtrlVal(int panel, int control, const char* value) {
    // A null text is refused before the lookup, so it wins over a bad panel handle.
    if (!value) return UIE_BAD_VALUE;
    return SetValue(panel, control, 0, 0, value, DT_STRING);
}

int GetCtrlValInt(int panel, int control, long long* value) {
    if (!value) return UIE_BAD_VALUE;
    double d = 0;
    long long i = 0;
    int r = GetNumber(panel, control, &d, &i);
    // The output is written only on success.
    if (r == 0) *value = i;
    return r;
}

int GetCtrlValDouble(int panel, int control, double* value) {
    if (!value) return UIE_BAD_VALUE;
    double d = 0;
    long long i = 0;
    int r = GetNumber(panel, control, &d, &i);
    if (r == 0) *value = d;
    return r;
}

int GetCtrlVal(int panel, int control, char* buffer, std::size_t size) {
    std::string s;
    int r = GetText(panel, control, &s);
    // On failure a non-empty buffer is left holding an empty string. On success CopyOut's result
    // is returned.
    if (r < 0) {
        if (buffer && size) buffer[0] = 0;
        return r;
    }
    return CopyOut(PanelCharset(panel), s, buffer, size);
}

int GetCtrlVal(int panel, int control, std::string* value) {
    if (!value) return UIE_BAD_VALUE;
    return GetText(panel, control, value);
}

// ---- control attributes

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    return SetIntAttr(*p, *c, attribute, value);
}

int SetCtrlAttribute(int panel, int control, int attribute, double value) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    // Non-finite values are refused for every attribute.
    if (!std::isfinite(value)) return UIE_BAD_VALUE;
    switch (attribute) {
    case ATTR_INTERVAL:
        if (c->kind != Kind::Timer) return UIE_BAD_ATTRIBUTE;
        // Intervals are accepted above 0 and up to 86400.
        if (value <= 0 || value > 86400) return UIE_BAD_VALUE;
        c->interval = value;
        ApplyTimer(*c);
        return 0;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
        if (c->kind != Kind::Numeric && c->kind != Kind::Progress) return UIE_BAD_ATTRIBUTE;
        // Uses the same range rules as SetRangeEnd but keeps fractional ends. There is no
        // unchanged check, so it always redraws.
        if (!c->hasRange) {
            c->hasRange = true;
            c->min = -1e300;
            c->max = 1e300;
        }
        (attribute == ATTR_MIN_VALUE ? c->min : c->max) = value;
        if (c->min > c->max) (attribute == ATTR_MIN_VALUE ? c->max : c->min) = value;
        CoerceNumeric(*c);
        ApplyCtrl(*p, *c);
        return 0;
    case ATTR_CTRL_VAL:
        return SetCtrlValDouble(panel, control, value);
    default:
        // Other attributes are rounded, so 2.5 gives 3, then take the integer path.
        return SetIntAttr(*p, *c, attribute, std::llround(std::clamp(value, -9.2e18, 9.2e18)));
    }
}

int SetCtrlAttribute(int panel, int control, int attribute, const char* value) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    if (!value) return UIE_BAD_VALUE;
    if (attribute == ATTR_CTRL_VAL) return SetCtrlVal(panel, control, value);
    QString* t = TextAttr(*c, attribute);
    if (!t) return UIE_BAD_ATTRIBUTE;
    QString text = Dec(p->charset, value);
    // Equal text returns at once without a redraw.
    if (*t == text) return 0;
    *t = std::move(text);
    ApplyCtrl(*p, *c);
    return 0;
}

int GetCtrlAttribute(int panel, int control, int attribute, int* value) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    if (!value) return UIE_BAD_VALUE;
    long long v = 0;
    int r = GetIntAttr(*p, *c, attribute, &v);
    // The value is clamped into int range, so an unset minimum of -9.2e18 reads INT32_MIN.
    if (r == 0) *value = static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return r;
}

int GetCtrlAttribute(int panel, int control, int attribute, double* value) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    if (!value) return UIE_BAD_VALUE;
    switch (attribute) {
    case ATTR_INTERVAL:
        if (c->kind != Kind::Timer) return UIE_BAD_ATTRIBUTE;
        *value = c->interval;
        return 0;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
        if (c->kind != Kind::Numeric && c->kind != Kind::Progress) return UIE_BAD_ATTRIBUTE;
        *value = attribute == ATTR_MIN_VALUE ? (c->hasRange ? c->min : -1e300) : (c->hasRange ? c->max : 1e300);
        return 0;
    case ATTR_CTRL_VAL:
        return GetCtrlValDouble(panel, control, value);
    default: {
        long long v = 0;
        int r = GetIntAttr(*p, *c, attribute, &v);
        if (r == 0) *value = static_cast<double>(v);
        return r;
    }
    }
}

int GetCtrlAttribute(int panel, int control, int attribute, char* buffer, std::size_t size) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    if (attribute == ATTR_CTRL_VAL) return GetCtrlVal(panel, control, buffer, size);
    QString* t = TextAttr(*c, attribute);
    if (!t) return UIE_BAD_ATTRIBUTE;
    // Text attributes are encoded with the panel's charset before copying out.
    return CopyOut(p->charset, Enc(p->charset, *t), buffer, size);
}

int SetActiveCtrl(int panel, int control) {
    Panel* p = nullptr;
    Ctrl* c = FindCtrl(panel, control, &p);
    if (!c) return p ? UIE_BAD_CONTROL : UIE_BAD_HANDLE;
    // Records the choice in the panel and in the global focus state even when the widget cannot
    // take focus.
    p->activeCtrl = control;
    p->activeChosen = true;
    State& s = S();
    s.focusPanel = panel;
    s.focusCtrl = control;
    if (TakesFocus(c->w)) {
        // The flag is true only for the duration of setFocus, so code reacting to that focus
        // change can tell it came from here.
        s.programmaticFocus = true;
        c->w->setFocus(Qt::OtherFocusReason);
        s.programmaticFocus = false;
    }
    return 0;
}

int GetActiveCtrl(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    // An active control of 0, or one no longer on the panel, gives UIE_BAD_CONTROL.
    if (p->activeCtrl == 0 || !p->find(p->activeCtrl)) return UIE_BAD_CONTROL;
    return p->activeCtrl;
}

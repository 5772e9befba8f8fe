// Panel files: the object of a control, with its items, table columns and
// cells, picture, kept attributes and tab pages.
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>

#include "image_file.h"
#include "ui_panel_file.h"

namespace kui::panelfile {

namespace {

// Attribute numbers a panel file may give in "attributes".
const int kFileAttributes[] = {742, 1237, 1290, 1513, 1522, 1524, 1919, 2202, 550};

// Reads the optional "items" list into c.items; a missing field leaves the control with no items.
// c.dataType must already be set, since it decides how each item's value is stored.
bool ParseItems(Ctx& cx, const QJsonObject& o, const QString& place, Ctrl& c) {
    QJsonValue v = o.value(QLatin1String("items"));
    if (v.isUndefined()) return true;
    if (!v.isArray()) return cx.fail(place, QStringLiteral("field \"items\" must be a list"));
    const QJsonArray arr = v.toArray();
    for (int i = 0; i < arr.size(); ++i) {
        const QString ip = QStringLiteral("%1 > item %2").arg(place).arg(i);
        ListItem it;
        // A bare text item is its own label. For a string control the label is also the value;
        // otherwise the value is the item's 0-based position, set in both the integer and the
        // double slot. For example, ["Low", "High"] on an integer ring gives the values 0 and 1.
        if (arr[i].isString()) {
            it.label = arr[i].toString();
            if (c.dataType == DT_STRING) it.value.s = it.label;
            else {
                it.value.i = i;
                it.value.d = i;
            }
        } else if (arr[i].isObject()) {
            const QJsonObject io = arr[i].toObject();
            // An object item must have a "label"; without "value" it falls back to the same rule
            // as a bare text item.
            if (!CheckKeys(cx, io, ip, {"label", "value"})) return false;
            if (!GetStr(cx, io, "label", ip, &it.label, true)) return false;
            QJsonValue val = io.value(QLatin1String("value"));
            if (val.isUndefined()) {
                if (c.dataType == DT_STRING) it.value.s = it.label;
                else {
                    it.value.i = i;
                    it.value.d = i;
                }
            } else if (!ToValue(cx, val, c.dataType, ip, "value", &it.value)) {
                return false;
            }
        } else {
            return cx.fail(ip, QStringLiteral("an item is a text or an object with \"label\" and \"value\""));
        }
        c.items.push_back(it);
    }
    return true;
}

// One column of a table: label, cell type, data type, width, range, ring items.
bool ParseColumn(Ctx& cx, const QJsonObject& co, const QString& cp, Column& col) {
    // Unknown keys are refused before any field is read, so a misspelt key fails at once rather
    // than being dropped without notice.
    if (!CheckKeys(cx, co, cp, {"label", "type", "data_type", "precision", "width", "items", "min", "max", "indicator"}))
        return false;
    // A column is an integer column unless "data_type" says otherwise.
    col.dataType = DT_INT;
    if (!GetStr(cx, co, "label", cp, &col.label, false) || !GetCellType(cx, co, cp, &col.type) ||
        !GetDataType(cx, co, cp, &col.dataType) || !GetInt(cx, co, "precision", cp, &col.precision, false) ||
        !GetInt(cx, co, "width", cp, &col.width, false) || !GetBool(cx, co, "indicator", cp, &col.indicator))
        return false;
    // String and button cells always hold text, whatever "data_type" gave, so this runs after the
    // fields are read.
    if (col.type == CELL_STRING || col.type == CELL_BUTTON) col.dataType = DT_STRING;
    double mn = 0, mx = 0;
    // A range exists only when "min" or "max" is given; the side that is left out stays open at
    // ±1e300. For example, only "max": 10 gives the range -1e300..10.
    if (co.contains(QLatin1String("min")) || co.contains(QLatin1String("max"))) {
        mn = -1e300;
        mx = 1e300;
        if (!GetNum(cx, co, "min", cp, &mn, false) || !GetNum(cx, co, "max", cp, &mx, false)) return false;
        if (mn > mx) return cx.fail(cp, QStringLiteral("min is above max"));
        col.hasRange = true;
        col.min = mn;
        col.max = mx;
    }
    QJsonValue iv = co.value(QLatin1String("items"));
    if (!iv.isUndefined()) {
        if (!iv.isArray()) return cx.fail(cp, QStringLiteral("field \"items\" must be a list of texts"));
        // Ring items of a column are plain texts; they are copied into every cell of the column by
        // ParseTable.
        for (const QJsonValue& s : iv.toArray()) {
            if (!s.isString()) return cx.fail(cp, QStringLiteral("field \"items\" must be a list of texts"));
            col.ringItems.push_back(s.toString());
        }
    }
    // Precision is checked after every field is read, so an earlier field error is reported first.
    if (col.precision < 0 || col.precision > 15) return cx.fail(cp, QStringLiteral("precision must be 0..15"));
    return true;
}

// A table must have "columns" as a non-empty list of objects; columns are added to c.columns in
// file order.
bool ParseColumns(Ctx& cx, const QJsonObject& o, const QString& place, Ctrl& c) {
    QJsonValue cv = o.value(QLatin1String("columns"));
    if (cv.isUndefined()) return cx.fail(place, QStringLiteral("missing field \"columns\""));
    if (!cv.isArray() || cv.toArray().isEmpty()) return cx.fail(place, QStringLiteral("field \"columns\" must be a list of columns"));
    const QJsonArray cols = cv.toArray();
    for (int k = 0; k < cols.size(); ++k) {
        // Columns are counted from 1 in messages, while items and pages are counted from 0.
        const QString cp = QStringLiteral("%1 > column %2").arg(place).arg(k + 1);
        if (!cols[k].isObject()) return cx.fail(cp, QStringLiteral("a column is an object"));
        const QJsonObject co = cols[k].toObject();
        Column col;
        if (!ParseColumn(cx, co, cp, col)) return false;
        c.columns.push_back(col);
    }
    return true;
}

// The values given in "cells", row by row; null leaves a cell as it is.
bool ParseCells(Ctx& cx, const QJsonObject& o, const QString& place, int rows, Ctrl& c) {
    // Fills values into the grid that ParseTable has already built, so it must run after the cells
    // exist. Rows and cells may be fewer than the table has; the missing ones keep their column
    // defaults.
    QJsonValue cells = o.value(QLatin1String("cells"));
    if (cells.isUndefined()) return true;
    if (!cells.isArray()) return cx.fail(place, QStringLiteral("field \"cells\" must be a list of rows"));
    const QJsonArray ra = cells.toArray();
    // More rows than "rows" would index past the grid, so they are refused here.
    if (ra.size() > rows) return cx.fail(place, QStringLiteral("\"cells\" has more rows than \"rows\""));
    for (int r = 0; r < ra.size(); ++r) {
        if (!ra[r].isArray()) return cx.fail(place, QStringLiteral("cells row %1 must be a list").arg(r + 1));
        const QJsonArray ca = ra[r].toArray();
        // Likewise a row longer than the column count is refused before any of its cells are
        // indexed.
        if (ca.size() > static_cast<int>(c.columns.size()))
            return cx.fail(place, QStringLiteral("cells row %1 has more cells than columns").arg(r + 1));
        for (int k = 0; k < ca.size(); ++k) {
            Cell& cell = c.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
            // Messages give the cell as (column, row), both counted from 1.
            const QString cp = QStringLiteral("%1 > cell (%2, %3)").arg(place).arg(k + 1).arg(r + 1);
            if (ca[k].isNull()) continue;
            // A ring cell takes a number that is an index into its column's ring items; the double
            // is truncated toward zero, so 1.7 selects item 1.
            if (cell.type == CELL_RING) {
                if (!ca[k].isDouble()) return cx.fail(cp, QStringLiteral("a ring cell takes the index of its item"));
                int idx = static_cast<int>(ca[k].toDouble());
                if (idx < 0 || idx >= static_cast<int>(cell.ringItems.size()))
                    return cx.fail(cp, QStringLiteral("item index out of range"));
                cell.ringIndex = idx;
            } else if (!ToValue(cx, ca[k], cell.dataType, cp, "cell value", &cell.value)) {
                return false;
            }
        }
    }
    return true;
}

// Columns come first because each cell copies its column's settings, and the cells are filled last
// because ParseCells writes into the grid built here.
bool ParseTable(Ctx& cx, const QJsonObject& o, const QString& place, Ctrl& c) {
    if (!ParseColumns(cx, o, place, c)) return false;
    int rows = 0;
    if (!GetInt(cx, o, "rows", place, &rows, false)) return false;
    // "rows" defaults to 0, which gives a table with columns and no cells.
    if (rows < 0 || rows > 100000) return cx.fail(place, QStringLiteral("rows must be 0..100000"));
    // The product is taken in long long so it cannot overflow int. For example, 100000 rows times
    // 11 columns is 1100000 cells and is refused.
    if (static_cast<long long>(rows) * static_cast<long long>(c.columns.size()) > 1000000)
        return cx.fail(place, QStringLiteral("a table holds at most 1000000 cells"));
    for (int r = 0; r < rows; ++r) {
        std::vector<Cell> row;
        for (const Column& col : c.columns) {
            Cell cell;
            cell.type = col.type;
            cell.dataType = col.dataType;
            cell.precision = col.precision;
            cell.ringItems = col.ringItems;
            // A ring cell starts on its first item; a cell whose column has no ring items gets -1.
            cell.ringIndex = col.ringItems.empty() ? -1 : 0;
            row.push_back(cell);
        }
        c.cells.push_back(row);
    }
    if (!GetBool(cx, o, "row_labels_visible", place, &c.rowLabelsVisible)) return false;
    if (!GetInt(cx, o, "header_height", place, &c.headerHeight, false)) return false;
    if (c.headerHeight < 0 || c.headerHeight > 1000) return cx.fail(place, QStringLiteral("header_height must be 0..1000"));
    // Row labels are optional texts, kept in file order; their count is not checked against
    // "rows".
    QJsonValue rl = o.value(QLatin1String("row_labels"));
    if (!rl.isUndefined()) {
        if (!rl.isArray()) return cx.fail(place, QStringLiteral("field \"row_labels\" must be a list of texts"));
        for (const QJsonValue& s : rl.toArray()) {
            if (!s.isString()) return cx.fail(place, QStringLiteral("field \"row_labels\" must be a list of texts"));
            c.rowLabels.push_back(s.toString());
        }
    }
    return ParseCells(cx, o, place, rows, c);
}

// Finds a picture file for a control and returns its path, or an empty string when nothing is
// found. Backslashes are turned into slashes first, so Windows-style names work on every platform.
QString FindPicture(const Ctx& cx, const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An absolute name is used as it stands, with no search.
    if (QFileInfo(n).isAbsolute()) return QFileInfo::exists(n) ? n : QString();
    // A relative name is tried, in this order, against the panel file's folder, the folder above
    // it, the program's folder and the working directory; the first that is a file wins and is
    // returned as an absolute path.
    const QString cands[] = {cx.dir + QLatin1Char('/') + n, cx.dir + QStringLiteral("/../") + n,
                             QString::fromStdString(ExeDir()) + QLatin1Char('/') + n, n};
    for (const QString& c : cands)
        if (QFileInfo(c).isFile()) return QFileInfo(c).absoluteFilePath();
    return QString();
}

// Id, kind and the fields a control may have; *out gets the place that names
// the control in messages from here on.
bool ParseHead(Ctx& cx, const QJsonObject& o, const QString& where, Ctrl& c, QString* out) {
    QString kindName;
    int id = 0;
    // The id is read before anything else so that later messages can name the control by its id.
    if (!GetInt(cx, o, "id", where, &id, true)) return false;
    if (id <= 0) return cx.fail(where, QStringLiteral("control id must be above 0"));
    c.id = id;
    // The place changes from the list position to the id. For example, "panel 3 > controls[2]"
    // becomes "panel 3 > control 7" for id 7; section keeps only the text before " > controls[".
    const QString place = QStringLiteral("%1 > control %2").arg(where.section(QStringLiteral(" > controls["), 0, 0)).arg(id);
    if (!GetStr(cx, o, "kind", place, &kindName, true)) return false;
    // The kind must be known before the key check and the defaults, since both depend on the
    // control being recognised.
    if (!KindFromName(kindName, &c.kind)) return cx.fail(place, QStringLiteral("unknown kind \"%1\"").arg(kindName));
    if (!CheckKeys(cx, o, place,
                   {"id", "kind", "top", "left", "width", "height", "label", "label_visible", "label_color",
                    "label_top", "label_left", "value", "data_type", "min", "max", "precision", "indicator", "items",
                    "index", "on_text", "off_text", "on_color", "off_color", "text_color", "bg_color", "frame_color",
                    "visible", "dimmed", "image", "callback", "interval", "enabled", "pages", "columns", "rows",
                    "row_labels", "row_labels_visible", "cells", "active_page", "attributes", "vertical", "clip_to",
                    "header_height", "font_size"}))
        return false;
    GetStr(cx, o, "name", place, &c.constName, false);
    *out = place;
    return true;
}

// Gives each kind its starting data type, range, texts and colours. It runs before ParseLook, so
// any value the file gives overrides these defaults.
void SetKindDefaults(Ctrl& c) {
    switch (c.kind) {
    case Kind::String:
    case Kind::TextMsg:
    case Kind::TextBox: c.dataType = DT_STRING; break;
    case Kind::Numeric: c.dataType = DT_INT; break;
    // A progress bar starts as a double with the range 0..100.
    case Kind::Progress: c.dataType = DT_DOUBLE; c.hasRange = true; c.min = 0; c.max = 100; break;
    case Kind::Binary: c.onText = QStringLiteral("On"); c.offText = QStringLiteral("Off"); c.onColor = COLOR_BLUE; break;
    case Kind::Led: c.onColor = 0xFF0000; c.offColor = 0x600000; break;
    default: break;
    }
    // These kinds are drawn with no background unless the file gives "bg_color".
    if (c.kind == Kind::TextMsg || c.kind == Kind::Picture || c.kind == Kind::Decoration || c.kind == Kind::Radio)
        c.bgColor = COLOR_TRANSPARENT;
}

// Geometry, label, texts, colours, flags and range.
bool ParseLook(Ctx& cx, const QJsonObject& o, const QString& place, Ctrl& c) {
    // A timer has no place on the panel, so only other kinds must give top, left, width and
    // height.
    if (c.kind != Kind::Timer) {
        if (!GetInt(cx, o, "top", place, &c.top, true) || !GetInt(cx, o, "left", place, &c.left, true) ||
            !GetInt(cx, o, "width", place, &c.width, true) || !GetInt(cx, o, "height", place, &c.height, true))
            return false;
        if (c.width < 0 || c.height < 0 || c.width > 10000 || c.height > 10000)
            return cx.fail(place, QStringLiteral("width and height must be 0..10000"));
    }
    if (!GetStr(cx, o, "label", place, &c.label, false) || !GetBool(cx, o, "label_visible", place, &c.labelVisible) ||
        !GetColor(cx, o, "label_color", place, &c.labelColor) || !GetDataType(cx, o, place, &c.dataType) ||
        !GetInt(cx, o, "precision", place, &c.precision, false) || !GetBool(cx, o, "indicator", place, &c.indicator) ||
        !GetStr(cx, o, "on_text", place, &c.onText, false) || !GetStr(cx, o, "off_text", place, &c.offText, false) ||
        !GetColor(cx, o, "on_color", place, &c.onColor) || !GetColor(cx, o, "off_color", place, &c.offColor) ||
        !GetColor(cx, o, "text_color", place, &c.textColor) || !GetColor(cx, o, "bg_color", place, &c.bgColor) ||
        !GetColor(cx, o, "frame_color", place, &c.frameColor) || !GetBool(cx, o, "visible", place, &c.visible) ||
        !GetBool(cx, o, "dimmed", place, &c.dimmed) || !GetBool(cx, o, "vertical", place, &c.vertical))
        return false;
    if (c.vertical && c.kind != Kind::Binary)
        return cx.fail(place, QStringLiteral("only binary switches are \"vertical\""));
    if (c.precision < 0 || c.precision > 15) return cx.fail(place, QStringLiteral("precision must be 0..15"));
    if (!GetInt(cx, o, "font_size", place, &c.fontSize, false)) return false;
    if (c.fontSize < 0 || c.fontSize > 72) return cx.fail(place, QStringLiteral("font_size must be 1..72"));
    if (!GetInt(cx, o, "clip_to", place, &c.clipTo, false)) return false;
    // A clip_to of 0 means no clipping. Whether the id names a control of the same panel is
    // checked later by ParsePanelObject, once every id is known.
    if (c.clipTo < 0 || c.clipTo == c.id) return cx.fail(place, QStringLiteral("clip_to must name another control"));
    if (c.clipTo != 0 && (c.kind == Kind::Timer || c.kind == Kind::Tab))
        return cx.fail(place, QStringLiteral("a timer or tab control is not clipped"));
    // A double numeric control without an explicit "precision" shows two decimals, which overrides
    // the 0 that an absent field leaves.
    if (c.kind == Kind::Numeric && c.dataType == DT_DOUBLE && !o.contains(QLatin1String("precision"))) c.precision = 2;
    // Giving either label position places the label by hand; the side that is left out defaults to
    // 18 above the control's top or to its left edge. For example, top 100 with only "label_left"
    // gives labelTop 82.
    if (o.contains(QLatin1String("label_top")) || o.contains(QLatin1String("label_left"))) {
        c.labelPlaced = true;
        c.labelTop = c.top - 18;
        c.labelLeft = c.left;
        if (!GetInt(cx, o, "label_top", place, &c.labelTop, false) || !GetInt(cx, o, "label_left", place, &c.labelLeft, false))
            return false;
    }
    if (o.contains(QLatin1String("min")) || o.contains(QLatin1String("max"))) {
        // Only the given side of the range is read. The other keeps 0 or 100 for a progress bar
        // and stays open for other kinds, so a progress bar with only "max": 50 ranges 0..50.
        double mn = c.kind == Kind::Progress ? 0 : -1e300, mx = c.kind == Kind::Progress ? 100 : 1e300;
        if (!GetNum(cx, o, "min", place, &mn, false) || !GetNum(cx, o, "max", place, &mx, false)) return false;
        if (mn > mx) return cx.fail(place, QStringLiteral("min is above max"));
        c.hasRange = true;
        c.min = mn;
        c.max = mx;
    }
    return true;
}

// The index of the item whose value is v; -1 when none has it.
int ItemOfValue(const Ctrl& c, const Value& v) {
    // Values are compared in the control's data type, with doubles compared exactly; the first
    // matching item wins when values repeat.
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const Value& iv = c.items[i].value;
        if (c.dataType == DT_STRING ? iv.s == v.s : (c.dataType == DT_DOUBLE ? iv.d == v.d : iv.i == v.i))
            return static_cast<int>(i);
    }
    return -1;
}

// Items, value and index.
bool ParseValue(Ctx& cx, const QJsonObject& o, const QString& place, Ctrl& c) {
    // Items are parsed for every kind and only then refused for kinds other than rings and list
    // boxes, so an item error is reported before the kind error.
    if (!ParseItems(cx, o, place, c)) return false;
    if (!c.items.empty() && c.kind != Kind::Ring && c.kind != Kind::ListBox)
        return cx.fail(place, QStringLiteral("only rings and list boxes have \"items\""));
    // A ring with items starts on its first item; "value" or "index" below can change this.
    if (c.kind == Kind::Ring && !c.items.empty()) c.index = 0;
    QJsonValue val = o.value(QLatin1String("value"));
    if (!val.isUndefined()) {
        // For rings and list boxes "value" picks an item by its value and sets c.index; for other
        // kinds it becomes the control's own value.
        if (c.kind == Kind::Ring || c.kind == Kind::ListBox) {
            Value v;
            if (!ToValue(cx, val, c.dataType, place, "value", &v)) return false;
            const int found = ItemOfValue(c, v);
            if (found < 0) return cx.fail(place, QStringLiteral("value is not the value of an item"));
            c.index = found;
        } else if (!ToValue(cx, val, c.dataType, place, "value", &c.value)) {
            return false;
        }
    }
    // A text message with no "value" shows its label text.
    if (c.kind == Kind::TextMsg && val.isUndefined()) c.value.s = c.label;
    // "index" is applied after "value", so it wins when both are given; -1 selects no item.
    if (o.contains(QLatin1String("index"))) {
        int idx = 0;
        if (!GetInt(cx, o, "index", place, &idx, false)) return false;
        if (idx < -1 || idx >= static_cast<int>(c.items.size())) return cx.fail(place, QStringLiteral("index out of range"));
        c.index = idx;
    }
    return true;
}

// A picture that cannot be read leaves the control empty, with a message on stderr.
void LoadPicture(const Ctx& cx, const QString& place, const QString& image, Ctrl& c) {
    // A missing or unreadable picture is reported but does not fail the parse; c.image and
    // c.imageFile stay unset.
    QString path = FindPicture(cx, image);
    QImage img;
    if (path.isEmpty() || !LoadImageFile(path, &img))
        std::fprintf(stderr, "%s: %s: picture \"%s\" cannot be read; the control stays empty\n",
                     qPrintable(cx.file), qPrintable(place), qPrintable(image));
    else {
        c.image = img;
        c.imageFile = path;
    }
}

// Copies the optional "attributes" object into c.kept. Each key must be the decimal text of a
// number in kFileAttributes and each value a number, which is truncated to a whole number.
bool ParseAttributes(Ctx& cx, const QJsonObject& o, const QString& place, Ctrl& c) {
    QJsonValue attrs = o.value(QLatin1String("attributes"));
    if (attrs.isUndefined()) return true;
    if (!attrs.isObject()) return cx.fail(place, QStringLiteral("field \"attributes\" must be an object"));
    const QJsonObject ao = attrs.toObject();
    for (auto it = ao.begin(); it != ao.end(); ++it) {
        bool ok = false;
        // A key that is not a number leaves ok false and is refused even though num is then 0.
        int num = it.key().toInt(&ok);
        bool allowed = false;
        for (int a : kFileAttributes) allowed = allowed || a == num;
        if (!ok || !allowed) return cx.fail(place, QStringLiteral("attribute \"%1\" cannot be given in a panel file").arg(it.key()));
        if (!it.value().isDouble()) return cx.fail(place, QStringLiteral("attribute %1 must be a number").arg(num));
        c.kept[num] = static_cast<long long>(it.value().toDouble());
    }
    return true;
}

// The pages of a tab control: each a panel of its own, sized to the control.
bool ParsePages(Ctx& cx, const QJsonObject& o, const QString& place, ParsedPanel* pp, Ctrl& c) {
    QJsonValue pv = o.value(QLatin1String("pages"));
    if (pv.isUndefined()) return cx.fail(place, QStringLiteral("missing field \"pages\""));
    if (!pv.isArray() || pv.toArray().isEmpty()) return cx.fail(place, QStringLiteral("field \"pages\" must be a list of pages"));
    const QJsonArray pages = pv.toArray();
    // The pages are stored in the owning panel's map under the tab control's id, so the tab and
    // its page panels can be matched by that id.
    auto& list = pp->pages[c.id];
    for (int i = 0; i < pages.size(); ++i) {
        const QString pgp = QStringLiteral("%1 > page %2").arg(place).arg(i);
        if (!pages[i].isObject()) return cx.fail(pgp, QStringLiteral("a page is an object"));
        auto child = std::make_unique<ParsedPanel>();
        // Each page is parsed as a panel in page mode, which takes "label", "visible" and "dimmed"
        // in place of an id and size.
        if (!ParsePanelObject(cx, pages[i].toObject(), pgp, true, child.get())) return false;
        TabPage tp;
        // The page's label, visibility and dimming are kept on the tab control's TabPage; the page
        // panel itself is then made visible and undimmed, so showing or hiding the page is decided
        // by the tab.
        tp.label = child->panel->title;
        tp.visible = child->panel->visible;
        tp.dimmed = child->panel->dimmed;
        c.pages.push_back(tp);
        // A page fills the tab control less a 4-pixel width and a 28-pixel height, with a minimum
        // of 1. For example, a 300 by 200 tab gives pages of 296 by 172.
        child->panel->width = std::max(1, c.width - 4);
        child->panel->height = std::max(1, c.height - 28);
        child->panel->visible = true;
        child->panel->dimmed = false;
        list.push_back(std::move(child));
    }
    // "active_page" defaults to the first page and must index an existing page.
    int ap = 0;
    if (!GetInt(cx, o, "active_page", place, &ap, false)) return false;
    if (ap < 0 || ap >= pages.size()) return cx.fail(place, QStringLiteral("active_page out of range"));
    c.activePage = ap;
    return true;
}

}  // namespace

// Parses one control object into c, in a fixed order: head, kind defaults, look, callback, value,
// then kind-specific parts. pp receives any tab pages. On the first error it returns false, with
// the message already set through cx.fail.
bool ParseControl(Ctx& cx, const QJsonObject& o, const QString& where, ParsedPanel* pp, Ctrl& c) {
    QString place;
    if (!ParseHead(cx, o, where, c, &place)) return false;
    SetKindDefaults(c);
    if (!ParseLook(cx, o, place, c)) return false;
    QString cb;
    if (!GetStr(cx, o, "callback", place, &cb, false)) return false;
    c.cbName = cb.toStdString();

    if (!ParseValue(cx, o, place, c)) return false;
    // CoerceNumeric runs once the data type, range and value are all known.
    CoerceNumeric(c);

    if (c.kind == Kind::Timer) {
        // "interval" is required for timers and must be above 0 and at most 86400 seconds.
        if (!GetNum(cx, o, "interval", place, &c.interval, true)) return false;
        if (c.interval <= 0 || c.interval > 86400) return cx.fail(place, QStringLiteral("interval must be above 0 and at most 86400 s"));
        if (!GetBool(cx, o, "enabled", place, &c.enabled)) return false;
    }
    QString image;
    if (!GetStr(cx, o, "image", place, &image, false)) return false;
    // An empty "image" is the same as none.
    if (!image.isEmpty()) {
        if (c.kind != Kind::Picture) return cx.fail(place, QStringLiteral("only pictures have an \"image\""));
        if (cx.checkOnly) return true;
        LoadPicture(cx, place, image, c);
    }
    if (!ParseAttributes(cx, o, place, c)) return false;

    if (c.kind == Kind::Table) {
        if (!ParseTable(cx, o, place, c)) return false;
    } else if (o.contains(QLatin1String("columns")) || o.contains(QLatin1String("rows")) || o.contains(QLatin1String("cells")) ||
               o.contains(QLatin1String("row_labels_visible")) || o.contains(QLatin1String("header_height"))) {
        return cx.fail(place, QStringLiteral("only tables have columns, rows, cells, row labels and a header height"));
    }

    if (c.kind == Kind::Tab) {
        if (!ParsePages(cx, o, place, pp, c)) return false;
    } else if (o.contains(QLatin1String("pages"))) {
        return cx.fail(place, QStringLiteral("only tab controls have pages"));
    }
    return true;
}

}  // namespace kui::panelfile

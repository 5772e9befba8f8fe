// Panel files: our JSON format (data/panels/README.md), read with Qt's JSON
// classes, checked in full, then turned into panels, controls and menu bars.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "image_file.h"
#include "ui_internal.h"

namespace kui {

namespace {

constexpr qint64 kMaxPanelFile = 16 * 1024 * 1024;

struct KindName {
    const char* name;
    Kind kind;
};
const KindName kKinds[] = {
    {"numeric", Kind::Numeric},   {"string", Kind::String},       {"textmsg", Kind::TextMsg},
    {"textbox", Kind::TextBox},   {"command", Kind::Command},     {"toggle", Kind::Toggle},
    {"binary", Kind::Binary},     {"led", Kind::Led},             {"radio", Kind::Radio},
    {"ring", Kind::Ring},         {"listbox", Kind::ListBox},     {"table", Kind::Table},
    {"picture", Kind::Picture},   {"progress", Kind::Progress},   {"timer", Kind::Timer},
    {"tab", Kind::Tab},           {"decoration", Kind::Decoration},
};

// Attribute numbers a panel file may give in "attributes".
const int kFileAttributes[] = {742, 1237, 1290, 1513, 1522, 1524, 1919, 2202, 550};

std::string ExeDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string s(buf);
    auto pos = s.rfind('/');
    return pos == std::string::npos ? "." : s.substr(0, pos);
}

struct Ctx {
    QString file;  // name shown in messages
    QString dir;   // folder of the panel file (pictures are looked up there)
    bool checkOnly = false;  // no pictures are read
    std::string err;
    bool fail(const QString& place, const QString& msg) {
        if (err.empty()) err = QStringLiteral("%1: %2: %3").arg(file, place, msg).toStdString();
        return false;
    }
};

struct ParsedPanel {
    std::unique_ptr<Panel> panel;
    std::map<int, std::vector<std::unique_ptr<ParsedPanel>>> pages;  // by tab control id
};

bool CheckKeys(Ctx& cx, const QJsonObject& o, const QString& place, std::initializer_list<const char*> keys) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = it.key() == QLatin1String("comment") || it.key() == QLatin1String("name");
        for (const char* k : keys)
            if (it.key() == QLatin1String(k)) known = true;
        if (!known) return cx.fail(place, QStringLiteral("unknown field \"%1\"").arg(it.key()));
    }
    return true;
}

bool GetInt(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, int* out, bool required) {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return required ? cx.fail(place, QStringLiteral("missing field \"%1\"").arg(key)) : true;
    double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 2147483647.0)
        return cx.fail(place, QStringLiteral("field \"%1\" must be an integer").arg(key));
    *out = static_cast<int>(d);
    return true;
}

bool GetNum(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, double* out, bool required) {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return required ? cx.fail(place, QStringLiteral("missing field \"%1\"").arg(key)) : true;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return cx.fail(place, QStringLiteral("field \"%1\" must be a number").arg(key));
    *out = v.toDouble();
    return true;
}

bool GetStr(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, QString* out, bool required) {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return required ? cx.fail(place, QStringLiteral("missing field \"%1\"").arg(key)) : true;
    if (!v.isString()) return cx.fail(place, QStringLiteral("field \"%1\" must be a text").arg(key));
    *out = v.toString();
    return true;
}

bool GetBool(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, bool* out) {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return true;
    if (!v.isBool()) return cx.fail(place, QStringLiteral("field \"%1\" must be true or false").arg(key));
    *out = v.toBool();
    return true;
}

bool GetColor(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, int* out) {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return true;
    if (v.isDouble()) {
        double d = v.toDouble();
        if (d >= 0 && d <= static_cast<double>(COLOR_TRANSPARENT) && d == std::floor(d)) {
            *out = static_cast<int>(d);
            return true;
        }
    } else if (v.isString()) {
        QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("transparent")) {
            *out = COLOR_TRANSPARENT;
            return true;
        }
        bool ok = false;
        int c = 0;
        if (s.startsWith(QLatin1Char('#')) && s.size() == 7) c = s.mid(1).toInt(&ok, 16);
        else if (s.startsWith(QLatin1String("0x"))) c = s.mid(2).toInt(&ok, 16);
        if (ok && c >= 0 && c <= 0xFFFFFF) {
            *out = c;
            return true;
        }
    }
    return cx.fail(place, QStringLiteral("field \"%1\" must be a colour (\"#RRGGBB\", 0xRRGGBB as a number, or \"transparent\")").arg(key));
}

bool GetDataType(Ctx& cx, const QJsonObject& o, const QString& place, int* out) {
    QString s;
    if (!GetStr(cx, o, "data_type", place, &s, false)) return false;
    if (s.isEmpty()) return true;
    if (s == QLatin1String("int")) *out = DT_INT;
    else if (s == QLatin1String("double")) *out = DT_DOUBLE;
    else if (s == QLatin1String("string")) *out = DT_STRING;
    else return cx.fail(place, QStringLiteral("data_type \"%1\" is not int, double or string").arg(s));
    return true;
}

bool GetCellType(Ctx& cx, const QJsonObject& o, const QString& place, int* out) {
    QString s;
    if (!GetStr(cx, o, "type", place, &s, false)) return false;
    if (s.isEmpty()) return true;
    if (s == QLatin1String("numeric")) *out = CELL_NUMERIC;
    else if (s == QLatin1String("string")) *out = CELL_STRING;
    else if (s == QLatin1String("ring")) *out = CELL_RING;
    else if (s == QLatin1String("button")) *out = CELL_BUTTON;
    else return cx.fail(place, QStringLiteral("cell type \"%1\" is not numeric, string, ring or button").arg(s));
    return true;
}

// A value of the given data type from JSON (number or text).
bool ToValue(Ctx& cx, const QJsonValue& v, int dataType, const QString& place, const char* what, Value* out) {
    if (v.isDouble()) {
        if (!std::isfinite(v.toDouble())) return cx.fail(place, QStringLiteral("%1 is not a finite number").arg(what));
        out->d = v.toDouble();
        out->i = std::llround(out->d);
        if (dataType == DT_INT) out->d = static_cast<double>(out->i);
        out->s = dataType == DT_DOUBLE ? QString::number(out->d) : QString::number(out->i);
        return true;
    }
    if (v.isString()) {
        out->s = v.toString();
        if (dataType != DT_STRING) {
            bool ok = false;
            double d = out->s.toDouble(&ok);
            if (!ok || !std::isfinite(d)) return cx.fail(place, QStringLiteral("%1 \"%2\" is not a number").arg(what, out->s));
            out->d = d;
            out->i = std::llround(d);
        }
        return true;
    }
    return cx.fail(place, QStringLiteral("%1 must be a number or a text").arg(what));
}

bool ParseItems(Ctx& cx, const QJsonObject& o, const QString& place, Ctrl& c) {
    QJsonValue v = o.value(QLatin1String("items"));
    if (v.isUndefined()) return true;
    if (!v.isArray()) return cx.fail(place, QStringLiteral("field \"items\" must be a list"));
    const QJsonArray arr = v.toArray();
    for (int i = 0; i < arr.size(); ++i) {
        const QString ip = QStringLiteral("%1 > item %2").arg(place).arg(i);
        ListItem it;
        if (arr[i].isString()) {
            it.label = arr[i].toString();
            if (c.dataType == DT_STRING) it.value.s = it.label;
            else {
                it.value.i = i;
                it.value.d = i;
            }
        } else if (arr[i].isObject()) {
            const QJsonObject io = arr[i].toObject();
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

bool ParseTable(Ctx& cx, const QJsonObject& o, const QString& place, Ctrl& c) {
    QJsonValue cv = o.value(QLatin1String("columns"));
    if (cv.isUndefined()) return cx.fail(place, QStringLiteral("missing field \"columns\""));
    if (!cv.isArray() || cv.toArray().isEmpty()) return cx.fail(place, QStringLiteral("field \"columns\" must be a list of columns"));
    const QJsonArray cols = cv.toArray();
    for (int k = 0; k < cols.size(); ++k) {
        const QString cp = QStringLiteral("%1 > column %2").arg(place).arg(k + 1);
        if (!cols[k].isObject()) return cx.fail(cp, QStringLiteral("a column is an object"));
        const QJsonObject co = cols[k].toObject();
        if (!CheckKeys(cx, co, cp, {"label", "type", "data_type", "precision", "width", "items", "min", "max", "indicator"}))
            return false;
        Column col;
        col.dataType = DT_INT;
        if (!GetStr(cx, co, "label", cp, &col.label, false) || !GetCellType(cx, co, cp, &col.type) ||
            !GetDataType(cx, co, cp, &col.dataType) || !GetInt(cx, co, "precision", cp, &col.precision, false) ||
            !GetInt(cx, co, "width", cp, &col.width, false) || !GetBool(cx, co, "indicator", cp, &col.indicator))
            return false;
        if (col.type == CELL_STRING || col.type == CELL_BUTTON) col.dataType = DT_STRING;
        double mn = 0, mx = 0;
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
            for (const QJsonValue& s : iv.toArray()) {
                if (!s.isString()) return cx.fail(cp, QStringLiteral("field \"items\" must be a list of texts"));
                col.ringItems.push_back(s.toString());
            }
        }
        if (col.precision < 0 || col.precision > 15) return cx.fail(cp, QStringLiteral("precision must be 0..15"));
        c.columns.push_back(col);
    }
    int rows = 0;
    if (!GetInt(cx, o, "rows", place, &rows, false)) return false;
    if (rows < 0 || rows > 100000) return cx.fail(place, QStringLiteral("rows must be 0..100000"));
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
            cell.ringIndex = col.ringItems.empty() ? -1 : 0;
            row.push_back(cell);
        }
        c.cells.push_back(row);
    }
    if (!GetBool(cx, o, "row_labels_visible", place, &c.rowLabelsVisible)) return false;
    QJsonValue rl = o.value(QLatin1String("row_labels"));
    if (!rl.isUndefined()) {
        if (!rl.isArray()) return cx.fail(place, QStringLiteral("field \"row_labels\" must be a list of texts"));
        for (const QJsonValue& s : rl.toArray()) {
            if (!s.isString()) return cx.fail(place, QStringLiteral("field \"row_labels\" must be a list of texts"));
            c.rowLabels.push_back(s.toString());
        }
    }
    QJsonValue cells = o.value(QLatin1String("cells"));
    if (!cells.isUndefined()) {
        if (!cells.isArray()) return cx.fail(place, QStringLiteral("field \"cells\" must be a list of rows"));
        const QJsonArray ra = cells.toArray();
        if (ra.size() > rows) return cx.fail(place, QStringLiteral("\"cells\" has more rows than \"rows\""));
        for (int r = 0; r < ra.size(); ++r) {
            if (!ra[r].isArray()) return cx.fail(place, QStringLiteral("cells row %1 must be a list").arg(r + 1));
            const QJsonArray ca = ra[r].toArray();
            if (ca.size() > static_cast<int>(c.columns.size()))
                return cx.fail(place, QStringLiteral("cells row %1 has more cells than columns").arg(r + 1));
            for (int k = 0; k < ca.size(); ++k) {
                Cell& cell = c.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
                const QString cp = QStringLiteral("%1 > cell (%2, %3)").arg(place).arg(k + 1).arg(r + 1);
                if (ca[k].isNull()) continue;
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
    }
    return true;
}

QString FindPicture(const Ctx& cx, const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(n).isAbsolute()) return QFileInfo::exists(n) ? n : QString();
    const QString cands[] = {cx.dir + QLatin1Char('/') + n, cx.dir + QStringLiteral("/../") + n,
                             QString::fromStdString(ExeDir()) + QLatin1Char('/') + n, n};
    for (const QString& c : cands)
        if (QFileInfo(c).isFile()) return QFileInfo(c).absoluteFilePath();
    return QString();
}

bool ParsePanelObject(Ctx& cx, const QJsonObject& o, const QString& place, bool page, ParsedPanel* out);

bool ParseControl(Ctx& cx, const QJsonObject& o, const QString& where, ParsedPanel* pp, Ctrl& c) {
    QString kindName;
    int id = 0;
    if (!GetInt(cx, o, "id", where, &id, true)) return false;
    if (id <= 0) return cx.fail(where, QStringLiteral("control id must be above 0"));
    c.id = id;
    const QString place = QStringLiteral("%1 > control %2").arg(where.section(QStringLiteral(" > controls["), 0, 0)).arg(id);
    if (!GetStr(cx, o, "kind", place, &kindName, true)) return false;
    if (!KindFromName(kindName, &c.kind)) return cx.fail(place, QStringLiteral("unknown kind \"%1\"").arg(kindName));
    if (!CheckKeys(cx, o, place,
                   {"id", "kind", "top", "left", "width", "height", "label", "label_visible", "label_color",
                    "label_top", "label_left", "value", "data_type", "min", "max", "precision", "indicator", "items",
                    "index", "on_text", "off_text", "on_color", "off_color", "text_color", "bg_color", "frame_color",
                    "visible", "dimmed", "image", "callback", "interval", "enabled", "pages", "columns", "rows",
                    "row_labels", "row_labels_visible", "cells", "active_page", "attributes", "vertical"}))
        return false;
    GetStr(cx, o, "name", place, &c.constName, false);

    // Defaults by kind.
    switch (c.kind) {
    case Kind::String:
    case Kind::TextMsg:
    case Kind::TextBox: c.dataType = DT_STRING; break;
    case Kind::Numeric: c.dataType = DT_INT; break;
    case Kind::Progress: c.dataType = DT_DOUBLE; c.hasRange = true; c.min = 0; c.max = 100; break;
    case Kind::Binary: c.onText = QStringLiteral("On"); c.offText = QStringLiteral("Off"); c.onColor = COLOR_BLUE; break;
    case Kind::Led: c.onColor = 0xFF0000; c.offColor = 0x600000; break;
    default: break;
    }
    if (c.kind == Kind::TextMsg || c.kind == Kind::Picture || c.kind == Kind::Decoration || c.kind == Kind::Radio)
        c.bgColor = COLOR_TRANSPARENT;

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
    if (c.kind == Kind::Numeric && c.dataType == DT_DOUBLE && !o.contains(QLatin1String("precision"))) c.precision = 2;
    if (o.contains(QLatin1String("label_top")) || o.contains(QLatin1String("label_left"))) {
        c.labelPlaced = true;
        c.labelTop = c.top - 18;
        c.labelLeft = c.left;
        if (!GetInt(cx, o, "label_top", place, &c.labelTop, false) || !GetInt(cx, o, "label_left", place, &c.labelLeft, false))
            return false;
    }
    if (o.contains(QLatin1String("min")) || o.contains(QLatin1String("max"))) {
        double mn = c.kind == Kind::Progress ? 0 : -1e300, mx = c.kind == Kind::Progress ? 100 : 1e300;
        if (!GetNum(cx, o, "min", place, &mn, false) || !GetNum(cx, o, "max", place, &mx, false)) return false;
        if (mn > mx) return cx.fail(place, QStringLiteral("min is above max"));
        c.hasRange = true;
        c.min = mn;
        c.max = mx;
    }
    QString cb;
    if (!GetStr(cx, o, "callback", place, &cb, false)) return false;
    c.cbName = cb.toStdString();

    if (!ParseItems(cx, o, place, c)) return false;
    if (!c.items.empty() && c.kind != Kind::Ring && c.kind != Kind::ListBox)
        return cx.fail(place, QStringLiteral("only rings and list boxes have \"items\""));
    if (c.kind == Kind::Ring && !c.items.empty()) c.index = 0;
    QJsonValue val = o.value(QLatin1String("value"));
    if (!val.isUndefined()) {
        if (c.kind == Kind::Ring || c.kind == Kind::ListBox) {
            Value v;
            if (!ToValue(cx, val, c.dataType, place, "value", &v)) return false;
            int found = -1;
            for (std::size_t i = 0; i < c.items.size(); ++i) {
                const Value& iv = c.items[i].value;
                if (c.dataType == DT_STRING ? iv.s == v.s : (c.dataType == DT_DOUBLE ? iv.d == v.d : iv.i == v.i)) {
                    found = static_cast<int>(i);
                    break;
                }
            }
            if (found < 0) return cx.fail(place, QStringLiteral("value is not the value of an item"));
            c.index = found;
        } else if (!ToValue(cx, val, c.dataType, place, "value", &c.value)) {
            return false;
        }
    }
    if (c.kind == Kind::TextMsg && val.isUndefined()) c.value.s = c.label;
    if (o.contains(QLatin1String("index"))) {
        int idx = 0;
        if (!GetInt(cx, o, "index", place, &idx, false)) return false;
        if (idx < -1 || idx >= static_cast<int>(c.items.size())) return cx.fail(place, QStringLiteral("index out of range"));
        c.index = idx;
    }
    CoerceNumeric(c);

    if (c.kind == Kind::Timer) {
        if (!GetNum(cx, o, "interval", place, &c.interval, true)) return false;
        if (c.interval <= 0 || c.interval > 86400) return cx.fail(place, QStringLiteral("interval must be above 0 and at most 86400 s"));
        if (!GetBool(cx, o, "enabled", place, &c.enabled)) return false;
    }
    QString image;
    if (!GetStr(cx, o, "image", place, &image, false)) return false;
    if (!image.isEmpty()) {
        if (c.kind != Kind::Picture) return cx.fail(place, QStringLiteral("only pictures have an \"image\""));
        if (cx.checkOnly) return true;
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
    QJsonValue attrs = o.value(QLatin1String("attributes"));
    if (!attrs.isUndefined()) {
        if (!attrs.isObject()) return cx.fail(place, QStringLiteral("field \"attributes\" must be an object"));
        const QJsonObject ao = attrs.toObject();
        for (auto it = ao.begin(); it != ao.end(); ++it) {
            bool ok = false;
            int num = it.key().toInt(&ok);
            bool allowed = false;
            for (int a : kFileAttributes) allowed = allowed || a == num;
            if (!ok || !allowed) return cx.fail(place, QStringLiteral("attribute \"%1\" cannot be given in a panel file").arg(it.key()));
            if (!it.value().isDouble()) return cx.fail(place, QStringLiteral("attribute %1 must be a number").arg(num));
            c.kept[num] = static_cast<long long>(it.value().toDouble());
        }
    }

    if (c.kind == Kind::Table) {
        if (!ParseTable(cx, o, place, c)) return false;
    } else if (o.contains(QLatin1String("columns")) || o.contains(QLatin1String("rows")) || o.contains(QLatin1String("cells")) ||
               o.contains(QLatin1String("row_labels_visible"))) {
        return cx.fail(place, QStringLiteral("only tables have columns, rows, cells and row labels"));
    }

    if (c.kind == Kind::Tab) {
        QJsonValue pv = o.value(QLatin1String("pages"));
        if (pv.isUndefined()) return cx.fail(place, QStringLiteral("missing field \"pages\""));
        if (!pv.isArray() || pv.toArray().isEmpty()) return cx.fail(place, QStringLiteral("field \"pages\" must be a list of pages"));
        const QJsonArray pages = pv.toArray();
        auto& list = pp->pages[c.id];
        for (int i = 0; i < pages.size(); ++i) {
            const QString pgp = QStringLiteral("%1 > page %2").arg(place).arg(i);
            if (!pages[i].isObject()) return cx.fail(pgp, QStringLiteral("a page is an object"));
            auto child = std::make_unique<ParsedPanel>();
            if (!ParsePanelObject(cx, pages[i].toObject(), pgp, true, child.get())) return false;
            TabPage tp;
            tp.label = child->panel->title;
            tp.visible = child->panel->visible;
            tp.dimmed = child->panel->dimmed;
            c.pages.push_back(tp);
            child->panel->width = std::max(1, c.width - 4);
            child->panel->height = std::max(1, c.height - 28);
            child->panel->visible = true;
            child->panel->dimmed = false;
            list.push_back(std::move(child));
        }
        int ap = 0;
        if (!GetInt(cx, o, "active_page", place, &ap, false)) return false;
        if (ap < 0 || ap >= pages.size()) return cx.fail(place, QStringLiteral("active_page out of range"));
        c.activePage = ap;
    } else if (o.contains(QLatin1String("pages"))) {
        return cx.fail(place, QStringLiteral("only tab controls have pages"));
    }
    return true;
}

bool ParsePanelObject(Ctx& cx, const QJsonObject& o, const QString& place, bool page, ParsedPanel* out) {
    auto p = std::make_unique<Panel>();
    if (page) {
        if (!CheckKeys(cx, o, place, {"label", "background", "callback", "controls", "visible", "dimmed"})) return false;
        if (!GetStr(cx, o, "label", place, &p->title, false)) return false;
        p->visible = true;
        if (!GetBool(cx, o, "visible", place, &p->visible) || !GetBool(cx, o, "dimmed", place, &p->dimmed)) return false;
    } else {
        if (!CheckKeys(cx, o, place,
                       {"id", "title", "width", "height", "top", "left", "background", "charset", "callback", "controls"}))
            return false;
        if (!GetInt(cx, o, "id", place, &p->resId, true)) return false;
        if (!GetStr(cx, o, "title", place, &p->title, false) || !GetInt(cx, o, "width", place, &p->width, true) ||
            !GetInt(cx, o, "height", place, &p->height, true) || !GetInt(cx, o, "top", place, &p->top, false) ||
            !GetInt(cx, o, "left", place, &p->left, false) || !GetInt(cx, o, "charset", place, &p->charset, false))
            return false;
        if (p->width <= 0 || p->height <= 0 || p->width > 10000 || p->height > 10000)
            return cx.fail(place, QStringLiteral("width and height must be 1..10000"));
        if (p->charset != CHARSET_DEFAULT && p->charset != CHARSET_BIG5 && p->charset != CHARSET_GB2312)
            return cx.fail(place, QStringLiteral("charset must be -1, 136 or 134"));
    }
    if (!GetColor(cx, o, "background", place, &p->bgColor)) return false;
    QString cb;
    if (!GetStr(cx, o, "callback", place, &cb, false)) return false;
    p->cbName = cb.toStdString();
    QJsonValue cv = o.value(QLatin1String("controls"));
    if (!cv.isUndefined() && !cv.isArray()) return cx.fail(place, QStringLiteral("field \"controls\" must be a list"));
    const QJsonArray ctrls = cv.toArray();
    QSet<int> ids;
    for (int i = 0; i < ctrls.size(); ++i) {
        const QString where = QStringLiteral("%1 > controls[%2]").arg(place).arg(i);
        if (!ctrls[i].isObject()) return cx.fail(where, QStringLiteral("a control is an object"));
        auto c = std::make_unique<Ctrl>();
        if (!ParseControl(cx, ctrls[i].toObject(), where, out, *c)) return false;
        if (ids.contains(c->id)) return cx.fail(QStringLiteral("%1 > control %2").arg(place).arg(c->id), QStringLiteral("duplicate control id"));
        ids.insert(c->id);
        p->tabOrder.push_back(c->id);
        p->ctrls.push_back(std::move(c));
    }
    out->panel = std::move(p);
    return true;
}

bool ParseMenuEntries(Ctx& cx, const QJsonArray& arr, const QString& place, int parent, MenuBar& bar,
                      std::vector<int>* order, int depth) {
    if (depth > 8) return cx.fail(place, QStringLiteral("menus nest too deep"));
    int sep = -1;
    for (int i = 0; i < arr.size(); ++i) {
        const QString where = QStringLiteral("%1 > items[%2]").arg(place).arg(i);
        if (!arr[i].isObject()) return cx.fail(where, QStringLiteral("a menu entry is an object"));
        const QJsonObject o = arr[i].toObject();
        bool isSep = false;
        if (!GetBool(cx, o, "separator", where, &isSep)) return false;
        if (isSep) {
            if (!CheckKeys(cx, o, where, {"separator"})) return false;
            order->push_back(sep--);
            continue;
        }
        MenuEntry e;
        if (!GetInt(cx, o, "id", where, &e.id, true)) return false;
        if (e.id <= 0) return cx.fail(where, QStringLiteral("menu id must be above 0"));
        const QString ep = QStringLiteral("%1 > item %2").arg(place.section(QStringLiteral(" > items["), 0, 0)).arg(e.id);
        if (!CheckKeys(cx, o, ep, {"id", "items", "callback", "dimmed", "checked", "charset", "separator"})) return false;
        if (bar.entries.count(e.id)) return cx.fail(ep, QStringLiteral("duplicate menu id"));
        if (!GetStr(cx, o, "name", ep, &e.name, true)) return false;
        QString cb;
        if (!GetStr(cx, o, "callback", ep, &cb, false) || !GetBool(cx, o, "dimmed", ep, &e.dimmed) ||
            !GetBool(cx, o, "checked", ep, &e.checked))
            return false;
        e.cbName = cb.toStdString();
        if (o.contains(QLatin1String("charset"))) {
            if (!GetInt(cx, o, "charset", ep, &e.charset, false)) return false;
            if (e.charset != CHARSET_DEFAULT && e.charset != CHARSET_BIG5 && e.charset != CHARSET_GB2312)
                return cx.fail(ep, QStringLiteral("charset must be -1, 136 or 134"));
            e.hasCharset = true;
        }
        e.parent = parent;
        QJsonValue items = o.value(QLatin1String("items"));
        e.isMenu = !items.isUndefined();
        int id = e.id;
        bar.entries[id] = e;
        order->push_back(id);
        if (e.isMenu) {
            if (!items.isArray()) return cx.fail(ep, QStringLiteral("field \"items\" must be a list"));
            std::vector<int> children;
            if (!ParseMenuEntries(cx, items.toArray(), ep, id, bar, &children, depth + 1)) return false;
            bar.entries[id].children = children;
        }
    }
    return true;
}

bool ParseMenuBar(Ctx& cx, const QJsonObject& o, const QString& place, MenuBar& bar) {
    if (!CheckKeys(cx, o, place, {"id", "menus"})) return false;
    if (!GetInt(cx, o, "id", place, &bar.resId, true)) return false;
    QJsonValue mv = o.value(QLatin1String("menus"));
    if (mv.isUndefined()) return cx.fail(place, QStringLiteral("missing field \"menus\""));
    if (!mv.isArray()) return cx.fail(place, QStringLiteral("field \"menus\" must be a list"));
    return ParseMenuEntries(cx, mv.toArray(), place, 0, bar, &bar.top, 0);
}

struct ParsedFile {
    std::vector<std::unique_ptr<ParsedPanel>> panels;
    std::vector<std::unique_ptr<MenuBar>> bars;
};

void LineCol(const QByteArray& data, int offset, int* line, int* col) {
    *line = 1;
    *col = 1;
    for (int i = 0; i < offset && i < data.size(); ++i) {
        if (data[i] == '\n') {
            ++*line;
            *col = 1;
        } else {
            ++*col;
        }
    }
}

bool ParseDocument(Ctx& cx, const QByteArray& data, ParsedFile* out) {
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(data, &pe);
    if (pe.error != QJsonParseError::NoError) {
        int line = 0, col = 0;
        LineCol(data, pe.offset, &line, &col);
        return cx.fail(QStringLiteral("line %1, column %2").arg(line).arg(col),
                       QStringLiteral("bad JSON (%1)").arg(pe.errorString()));
    }
    if (!doc.isObject()) return cx.fail(QStringLiteral("top"), QStringLiteral("the file must hold one JSON object"));
    const QJsonObject root = doc.object();
    if (!CheckKeys(cx, root, QStringLiteral("top"), {"panels", "menubars"})) return false;
    QJsonValue pv = root.value(QLatin1String("panels"));
    if (!pv.isUndefined() && !pv.isArray()) return cx.fail(QStringLiteral("top"), QStringLiteral("field \"panels\" must be a list"));
    QSet<int> pids;
    const QJsonArray panels = pv.toArray();
    for (int i = 0; i < panels.size(); ++i) {
        QString place = QStringLiteral("panels[%1]").arg(i);
        if (!panels[i].isObject()) return cx.fail(place, QStringLiteral("a panel is an object"));
        const QJsonObject po = panels[i].toObject();
        int id = 0;
        if (!GetInt(cx, po, "id", place, &id, true)) return false;
        if (id <= 0) return cx.fail(place, QStringLiteral("panel id must be above 0"));
        place = QStringLiteral("panel %1").arg(id);
        if (pids.contains(id)) return cx.fail(place, QStringLiteral("duplicate panel id"));
        pids.insert(id);
        auto pp = std::make_unique<ParsedPanel>();
        if (!ParsePanelObject(cx, po, place, false, pp.get())) return false;
        out->panels.push_back(std::move(pp));
    }
    QJsonValue mv = root.value(QLatin1String("menubars"));
    if (!mv.isUndefined() && !mv.isArray()) return cx.fail(QStringLiteral("top"), QStringLiteral("field \"menubars\" must be a list"));
    QSet<int> mids;
    const QJsonArray bars = mv.toArray();
    for (int i = 0; i < bars.size(); ++i) {
        QString place = QStringLiteral("menubars[%1]").arg(i);
        if (!bars[i].isObject()) return cx.fail(place, QStringLiteral("a menu bar is an object"));
        auto bar = std::make_unique<MenuBar>();
        int id = 0;
        if (!GetInt(cx, bars[i].toObject(), "id", place, &id, true)) return false;
        place = QStringLiteral("menu bar %1").arg(id);
        if (id <= 0) return cx.fail(place, QStringLiteral("menu bar id must be above 0"));
        if (mids.contains(id)) return cx.fail(place, QStringLiteral("duplicate menu bar id"));
        mids.insert(id);
        if (!ParseMenuBar(cx, bars[i].toObject(), place, *bar)) return false;
        out->bars.push_back(std::move(bar));
    }
    return true;
}

// "G20.uir" -> the panel file; see data/panels/README.md for the order.
bool ResolveFile(const char* name, std::string* path, QString* base, QString* shown, std::string* err) {
    if (!name || !*name) {
        *err = "no panel file named";
        return false;
    }
    QString n = QString::fromUtf8(name, static_cast<qsizetype>(strnlen(name, 4096)));
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFileInfo fi(n);
    QString file = fi.fileName();
    if (file.endsWith(QLatin1String(".uir"), Qt::CaseInsensitive)) file = file.left(file.size() - 4) + QStringLiteral(".json");
    else if (!file.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) file += QStringLiteral(".json");
    *base = file.left(file.size() - 5);
    *shown = file;
    std::vector<QString> cands;
    if (n.contains(QLatin1Char('/'))) {
        cands.push_back(fi.path() + QLatin1Char('/') + file);
    } else {
        if (const char* env = std::getenv("KELMORA_PANEL_DIR"); env && *env)
            cands.push_back(QString::fromLocal8Bit(env) + QLatin1Char('/') + file);
        cands.push_back(QString::fromStdString(ExeDir()) + QStringLiteral("/panels/") + file);
        cands.push_back(QStringLiteral("panels/") + file);
    }
    for (const QString& c : cands) {
        if (QFileInfo(c).isFile()) {
            *path = QFileInfo(c).absoluteFilePath().toStdString();
            return true;
        }
    }
    QStringList tried;
    for (const QString& c : cands) tried << c;
    *err = QStringLiteral("%1: panel file not found (looked for %2)").arg(QString::fromUtf8(name), tried.join(QStringLiteral(", "))).toStdString();
    return false;
}

int LoadFile(const char* fileName, Ctx* cx, ParsedFile* out, std::string* path, QString* base) {
    QString shown;
    std::string err;
    if (!ResolveFile(fileName, path, base, &shown, &err)) {
        S().lastError = err;
        return UIE_FILE_NOT_FOUND;
    }
    cx->file = shown;
    cx->dir = QFileInfo(QString::fromStdString(*path)).absolutePath();
    QFile f(QString::fromStdString(*path));
    if (!f.open(QIODevice::ReadOnly)) {
        S().lastError = (shown + QStringLiteral(": cannot be read")).toStdString();
        return UIE_FILE_NOT_FOUND;
    }
    if (f.size() > kMaxPanelFile) {
        S().lastError = (shown + QStringLiteral(": file too large")).toStdString();
        return UIE_BAD_FILE;
    }
    QByteArray data = f.read(kMaxPanelFile + 1);
    if (data.size() > kMaxPanelFile) {
        S().lastError = (shown + QStringLiteral(": file too large")).toStdString();
        return UIE_BAD_FILE;
    }
    if (!ParseDocument(*cx, data, out)) {
        S().lastError = cx->err;
        return UIE_BAD_FILE;
    }
    return 0;
}

bool BindCtrlCallback(Ctx& cx, const std::string& name, const QString& place, CtrlCallbackPtr* out) {
    if (name.empty()) return true;
    Registered r;
    if (!LookupCallback(name, &r) || !r.ctrl) {
        if (S().lenientCallbacks) return true;
        return cx.fail(place, QStringLiteral("callback \"%1\" is not registered by the program").arg(QString::fromStdString(name)));
    }
    *out = r.ctrl;
    return true;
}

bool BindPanel(Ctx& cx, ParsedPanel& pp, const QString& place) {
    Panel& p = *pp.panel;
    if (!BindCtrlCallback(cx, p.cbName, place, &p.cb)) return false;
    for (auto& c : p.ctrls) {
        if (!BindCtrlCallback(cx, c->cbName, QStringLiteral("%1 > control %2").arg(place).arg(c->id), &c->cb)) return false;
        auto it = pp.pages.find(c->id);
        if (it == pp.pages.end()) continue;
        for (std::size_t i = 0; i < it->second.size(); ++i)
            if (!BindPanel(cx, *it->second[i], QStringLiteral("%1 > control %2 > page %3").arg(place).arg(c->id).arg(i)))
                return false;
    }
    return true;
}

int Register(ParsedPanel& pp, int parent, int tabCtrl, int pageIndex, int charset, const QString& base,
             const std::string& path, int resId) {
    State& s = S();
    Panel& p = *pp.panel;
    p.handle = s.nextHandle++;
    p.parent = parent;
    p.tabCtrl = tabCtrl;
    p.pageIndex = pageIndex;
    p.fileBase = base;
    p.filePath = path;
    if (tabCtrl) {
        p.charset = charset;
        p.resId = resId;
    }
    for (auto& c : p.ctrls) c->panel = p.handle;
    const int handle = p.handle;
    for (auto& c : p.ctrls) {
        auto it = pp.pages.find(c->id);
        if (it == pp.pages.end()) continue;
        for (std::size_t i = 0; i < it->second.size(); ++i)
            c->pages[i].panel = Register(*it->second[i], handle, c->id, static_cast<int>(i), p.charset, base, path, p.resId);
    }
    s.panels[handle] = std::move(pp.panel);
    return handle;
}

void CollectPanels(int handle, std::vector<int>* out) {
    out->push_back(handle);
    for (auto& [h, p] : S().panels)
        if (p->parent == handle) CollectPanels(h, out);
}

}  // namespace

const char* KindName(Kind k) {
    for (const auto& kn : kKinds)
        if (kn.kind == k) return kn.name;
    return "?";
}

bool KindFromName(const QString& name, Kind* k) {
    for (const auto& kn : kKinds)
        if (name == QLatin1String(kn.name)) {
            *k = kn.kind;
            return true;
        }
    return false;
}

int PanelTextCheck(const char* data, std::size_t size) {
    if (!data && size) return UIE_BAD_VALUE;
    if (size > static_cast<std::size_t>(kMaxPanelFile)) {
        S().lastError = "<text>: file too large";
        return UIE_BAD_FILE;
    }
    Ctx cx;
    cx.file = QStringLiteral("<text>");
    cx.checkOnly = true;
    ParsedFile pf;
    if (!ParseDocument(cx, QByteArray(data, static_cast<qsizetype>(size)), &pf)) {
        S().lastError = cx.err;
        return UIE_BAD_FILE;
    }
    S().lastError.clear();
    return 0;
}

int PanelFileIds(const char* fileName, std::vector<int>* panelIds, std::vector<int>* menuBarIds) {
    Ctx cx;
    ParsedFile pf;
    std::string path;
    QString base;
    int r = LoadFile(fileName, &cx, &pf, &path, &base);
    if (r < 0) return r;
    if (panelIds)
        for (auto& p : pf.panels) panelIds->push_back(p->panel->resId);
    if (menuBarIds)
        for (auto& b : pf.bars) menuBarIds->push_back(b->resId);
    return 0;
}

}  // namespace kui

using namespace kui;

int LoadPanel(int parentPanel, const char* fileName, int panelResourceId) {
    if (!EnsureApp()) {
        S().lastError = "no user interface can be shown";
        return UIE_NO_UI;
    }
    Panel* parent = nullptr;
    if (parentPanel != 0) {
        parent = FindPanel(parentPanel);
        if (!parent) return UIE_BAD_HANDLE;
    }
    Ctx cx;
    ParsedFile pf;
    std::string path;
    QString base;
    int r = LoadFile(fileName, &cx, &pf, &path, &base);
    if (r < 0) return r;
    ParsedPanel* found = nullptr;
    for (auto& p : pf.panels)
        if (p->panel->resId == panelResourceId) found = p.get();
    if (!found) {
        S().lastError = QStringLiteral("%1: no panel %2 in the file").arg(cx.file).arg(panelResourceId).toStdString();
        return UIE_BAD_FILE;
    }
    if (!BindPanel(cx, *found, QStringLiteral("panel %1").arg(panelResourceId))) {
        S().lastError = cx.err;
        return UIE_UNKNOWN_CALLBACK;
    }
    const int resId = found->panel->resId;
    if (parent) found->panel->charset = parent->charset;
    const int handle = Register(*found, parentPanel, 0, -1, found->panel->charset, base, path, resId);
    Panel* p = FindPanel(handle);
    BuildPanelWidgets(*p, parent ? parent->canvas.data() : nullptr);
    // The first control in the tab order that takes the focus is active.
    for (int id : p->tabOrder) {
        Ctrl* c = p->find(id);
        if (c && c->w && c->w->focusPolicy() != Qt::NoFocus) {
            p->activeCtrl = id;
            break;
        }
    }
    S().lastError.clear();
    return handle;
}

int LoadMenuBar(int panel, const char* fileName, int menuBarResourceId) {
    if (!EnsureApp()) {
        S().lastError = "no user interface can be shown";
        return UIE_NO_UI;
    }
    Panel* p = nullptr;
    if (panel != 0) {
        p = FindPanel(panel);
        if (!p) return UIE_BAD_HANDLE;
        if (p->parent != 0) {
            S().lastError = "a menu bar belongs on a top-level panel";
            return UIE_BAD_HANDLE;
        }
    }
    Ctx cx;
    ParsedFile pf;
    std::string path;
    QString base;
    int r = LoadFile(fileName, &cx, &pf, &path, &base);
    if (r < 0) return r;
    std::unique_ptr<MenuBar>* found = nullptr;
    for (auto& b : pf.bars)
        if (b->resId == menuBarResourceId) found = &b;
    if (!found) {
        S().lastError = QStringLiteral("%1: no menu bar %2 in the file").arg(cx.file).arg(menuBarResourceId).toStdString();
        return UIE_BAD_FILE;
    }
    MenuBar& bar = **found;
    for (auto& [id, e] : bar.entries) {
        if (e.cbName.empty()) continue;
        Registered reg;
        if (!LookupCallback(e.cbName, &reg) || !reg.menu) {
            if (S().lenientCallbacks) continue;
            S().lastError = QStringLiteral("%1: menu bar %2 > item %3: menu callback \"%4\" is not registered by the program")
                                .arg(cx.file)
                                .arg(menuBarResourceId)
                                .arg(id)
                                .arg(QString::fromStdString(e.cbName))
                                .toStdString();
            return UIE_UNKNOWN_CALLBACK;
        }
        e.cb = reg.menu;
    }
    State& s = S();
    bar.handle = s.nextHandle++;
    bar.panel = panel;
    bar.fileBase = base;
    bar.filePath = path;
    if (p) {
        // A panel shows one menu bar: an earlier one is let go.
        if (MenuBar* old = FindMenuBar(p->menuBar)) old->panel = 0;
        p->menuBar = bar.handle;
    }
    const int handle = bar.handle;
    s.menuBars[handle] = std::move(*found);
    BuildMenuBarWidgets(*s.menuBars[handle]);
    s.lastError.clear();
    return handle;
}

int DisplayPanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (p->tabCtrl != 0) return 0;  // a page shows with its tab control
    p->visible = true;
    ApplyPanel(*p);
    if (p->parent == 0 && p->window && !OffscreenPlatform()) {
        p->window->raise();
        p->window->activateWindow();
    }
    // The focus goes to the panel's active control (or that of its shown tab
    // page), as the program chose it before the panel was shown.
    Panel* focusPanel = p;
    for (auto& c : p->ctrls)
        if (c->kind == Kind::Tab && c->activePage >= 0 && c->activePage < static_cast<int>(c->pages.size()))
            if (Panel* page = FindPanel(c->pages[static_cast<std::size_t>(c->activePage)].panel))
                if (page->activeChosen && !p->activeChosen) focusPanel = page;
    if (Ctrl* c = focusPanel->find(focusPanel->activeCtrl); c && c->w && c->w->focusPolicy() != Qt::NoFocus) {
        S().programmaticFocus = true;
        c->w->setFocus(Qt::OtherFocusReason);
        S().programmaticFocus = false;
    }
    return 0;
}

int HidePanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (p->tabCtrl != 0) return 0;
    p->visible = false;
    ApplyPanel(*p);
    return 0;
}

int DiscardPanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_HANDLE;
    if (p->tabCtrl != 0) return UIE_BAD_HANDLE;  // pages go with their panel
    State& s = S();
    std::vector<int> all;
    CollectPanels(panel, &all);
    const bool now = s.callbackDepth == 0;
    for (int h : all) {
        Panel* q = FindPanel(h);
        if (!q) continue;
        for (auto& c : q->ctrls)
            if (c->timer) c->timer->stop();
        if (s.focusPanel == h) {
            s.focusPanel = 0;
            s.focusCtrl = 0;
        }
    }
    for (auto& [bh, bar] : s.menuBars)
        if (bar->panel == panel) {
            bar->panel = 0;
            bar->w = nullptr;  // goes with the window
        }
    DestroyPanelWidgets(*p, now);
    for (int h : all) {
        auto it = s.panels.find(h);
        if (it == s.panels.end()) continue;
        if (now) s.panels.erase(it);
        else {
            s.panelGrave.push_back(std::move(it->second));
            s.panels.erase(it);
        }
    }
    return 0;
}

int DiscardMenuBar(int menuBar) {
    State& s = S();
    auto it = s.menuBars.find(menuBar);
    if (it == s.menuBars.end()) return UIE_BAD_HANDLE;
    MenuBar& bar = *it->second;
    const bool now = s.callbackDepth == 0;
    DestroyMenuBarWidgets(bar, now);
    if (Panel* p = FindPanel(bar.panel))
        if (p->menuBar == menuBar) p->menuBar = 0;
    if (now) s.menuBars.erase(it);
    else {
        s.barGrave.push_back(std::move(it->second));
        s.menuBars.erase(it);
    }
    return 0;
}

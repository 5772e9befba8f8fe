// Panel files: the document, its panels and menu bars, and finding and
// reading the file itself.
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ui_panel_file.h"

namespace kui::panelfile {

namespace {

bool ParseMenuEntries(Ctx& cx, const QJsonArray& arr, const QString& place, int parent, MenuBar& bar,
                      std::vector<int>* order, int depth) {
    // Top-level entries come at depth 0, so this allows nine levels of menus in all.
    if (depth > 8) return cx.fail(place, QStringLiteral("menus nest too deep"));
    // Each separator is recorded in the order list as a negative number, counting down from -1
    // within each list, so it cannot be mistaken for an entry id, which is always above 0.
    int sep = -1;
    for (int i = 0; i < arr.size(); ++i) {
        const QString where = QStringLiteral("%1 > items[%2]").arg(place).arg(i);
        if (!arr[i].isObject()) return cx.fail(where, QStringLiteral("a menu entry is an object"));
        const QJsonObject o = arr[i].toObject();
        bool isSep = false;
        if (!GetBool(cx, o, "separator", where, &isSep)) return false;
        if (isSep) {
            // A separator object may hold only "separator".
            if (!CheckKeys(cx, o, where, {"separator"})) return false;
            order->push_back(sep--);
            continue;
        }
        MenuEntry e;
        if (!GetInt(cx, o, "id", where, &e.id, true)) return false;
        if (e.id <= 0) return cx.fail(where, QStringLiteral("menu id must be above 0"));
        // The entry's place names it by id under the menu bar or parent item. For example, "menu
        // bar 2" with id 10 gives "menu bar 2 > item 10".
        const QString ep = QStringLiteral("%1 > item %2").arg(place.section(QStringLiteral(" > items["), 0, 0)).arg(e.id);
        // "const" names the id for the program's code (tools/panelids); "name" is the text.
        if (!CheckKeys(cx, o, ep, {"id", "items", "callback", "dimmed", "checked", "charset", "separator", "const"}))
            return false;
        // Ids are checked against every entry stored so far in the whole bar, not just in this
        // list, so an id cannot repeat in any submenu.
        if (bar.entries.count(e.id)) return cx.fail(ep, QStringLiteral("duplicate menu id"));
        if (!GetStr(cx, o, "name", ep, &e.name, true)) return false;
        QString cb;
        if (!GetStr(cx, o, "callback", ep, &cb, false) || !GetBool(cx, o, "dimmed", ep, &e.dimmed) ||
            !GetBool(cx, o, "checked", ep, &e.checked))
            return false;
        e.cbName = cb.toStdString();
        // "charset" is marked as given only when present, so an entry without it is not treated as
        // carrying the default.
        if (o.contains(QLatin1String("charset"))) {
            if (!GetInt(cx, o, "charset", ep, &e.charset, false)) return false;
            if (e.charset != CHARSET_DEFAULT && e.charset != CHARSET_BIG5 && e.charset != CHARSET_GB2312)
                return cx.fail(ep, QStringLiteral("charset must be -1, 136 or 134"));
            e.hasCharset = true;
        }
        e.parent = parent;
        QJsonValue items = o.value(QLatin1String("items"));
        // An entry is a submenu whenever "items" is present, even when the list is empty.
        e.isMenu = !items.isUndefined();
        int id = e.id;
        // The entry is stored and put in the order list before its children are parsed, so a child
        // that reuses this id is caught as a duplicate.
        bar.entries[id] = e;
        order->push_back(id);
        if (e.isMenu) {
            if (!items.isArray()) return cx.fail(ep, QStringLiteral("field \"items\" must be a list"));
            std::vector<int> children;
            if (!ParseMenuEntries(cx, items.toArray(), ep, id, bar, &children, depth + 1)) return false;
            // The children list is set on the stored entry after the recursion, since the entry
            // was copied into the map before its children were known.
            bar.entries[id].children = children;
        }
    }
    return true;
}

// A menu bar must have an id and a "menus" list; its top-level entries get parent 0 and are
// ordered in bar.top.
bool ParseMenuBar(Ctx& cx, const QJsonObject& o, const QString& place, MenuBar& bar) {
    if (!CheckKeys(cx, o, place, {"id", "menus"})) return false;
    if (!GetInt(cx, o, "id", place, &bar.resId, true)) return false;
    QJsonValue mv = o.value(QLatin1String("menus"));
    if (mv.isUndefined()) return cx.fail(place, QStringLiteral("missing field \"menus\""));
    if (!mv.isArray()) return cx.fail(place, QStringLiteral("field \"menus\" must be a list"));
    return ParseMenuEntries(cx, mv.toArray(), place, 0, bar, &bar.top, 0);
}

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

// "G20.uir" -> the panel file; see data/panels/README.md for the order.
bool ResolveFile(const char* name, std::string* path, QString* base, QString* shown, std::string* err) {
    // A null or empty name fails with a message in *err; nothing else is set.
    if (!name || !*name) {
        *err = "no panel file named";
        return false;
    }
    // The name is read for at most 4096 bytes, so an unterminated buffer is not read past that.
    QString n = QString::fromUtf8(name, static_cast<qsizetype>(strnlen(name, 4096)));
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFileInfo fi(n);
    QString file = fi.fileName();
    // A ".uir" name is read as the ".json" file of the same base name, and a name without ".json"
    // gets it added. For example, "G20.uir" gives file "G20.json", base "G20" and shown name
    // "G20.json".
    if (file.endsWith(QLatin1String(".uir"), Qt::CaseInsensitive)) file = file.left(file.size() - 4) + QStringLiteral(".json");
    else if (!file.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) file += QStringLiteral(".json");
    *base = file.left(file.size() - 5);
    *shown = file;
    std::vector<QString> cands;
    // A name with a folder part is looked for only in that folder; a bare name is tried in
    // KELMORA_PANEL_DIR when set, then in the program's panels folder, then in panels under the
    // working directory.
    if (n.contains(QLatin1Char('/'))) {
        cands.push_back(fi.path() + QLatin1Char('/') + file);
    } else {
        if (const char* env = std::getenv("KELMORA_PANEL_DIR"); env && *env)
            cands.push_back(QString::fromLocal8Bit(env) + QLatin1Char('/') + file);
        cands.push_back(QString::fromStdString(ExeDir()) + QStringLiteral("/panels/") + file);
        cands.push_back(QStringLiteral("panels/") + file);
    }
    // The first candidate that is a file wins and is returned as an absolute path.
    for (const QString& c : cands) {
        if (QFileInfo(c).isFile()) {
            *path = QFileInfo(c).absoluteFilePath().toStdString();
            return true;
        }
    }
    // When nothing is found, the message lists every place that was tried, in search order.
    QStringList tried;
    for (const QString& c : cands) tried << c;
    *err = QStringLiteral("%1: panel file not found (looked for %2)").arg(QString::fromUtf8(name), tried.join(QStringLiteral(", "))).toStdString();
    return false;
}

}  // namespace

// Builds one Panel from a JSON object into out->panel. A page panel has a label and visibility
// instead of an id, size, position and charset. Controls keep file order, which also sets the tab
// order.
bool ParsePanelObject(Ctx& cx, const QJsonObject& o, const QString& place, bool page, ParsedPanel* out) {
    auto p = std::make_unique<Panel>();
    if (page) {
        if (!CheckKeys(cx, o, place, {"label", "background", "callback", "controls", "visible", "dimmed"})) return false;
        if (!GetStr(cx, o, "label", place, &p->title, false)) return false;
        // A page is visible unless its object says otherwise.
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
    // An absent "controls" gives an empty array, so a panel may have no controls.
    const QJsonArray ctrls = cv.toArray();
    QSet<int> ids;
    for (int i = 0; i < ctrls.size(); ++i) {
        const QString where = QStringLiteral("%1 > controls[%2]").arg(place).arg(i);
        if (!ctrls[i].isObject()) return cx.fail(where, QStringLiteral("a control is an object"));
        auto c = std::make_unique<Ctrl>();
        // out is passed on so that tab controls can store their page panels in it.
        if (!ParseControl(cx, ctrls[i].toObject(), where, out, *c)) return false;
        // The duplicate check runs after the control is parsed, because the id is only known from
        // ParseControl.
        if (ids.contains(c->id)) return cx.fail(QStringLiteral("%1 > control %2").arg(place).arg(c->id), QStringLiteral("duplicate control id"));
        ids.insert(c->id);
        p->tabOrder.push_back(c->id);
        p->ctrls.push_back(std::move(c));
    }
    // clip_to is checked only after every control is read, so a control may clip to one that comes
    // later in the list.
    for (const auto& c : p->ctrls)
        if (c->clipTo != 0 && !ids.contains(c->clipTo))
            return cx.fail(QStringLiteral("%1 > control %2").arg(place).arg(c->id),
                           QStringLiteral("clip_to names no control of the panel"));
    out->panel = std::move(p);
    return true;
}

// Parses the whole file into out, panels first and then menu bars. Stops at the first error with
// cx.err set. An absent "panels" or "menubars" list counts as empty.
bool ParseDocument(Ctx& cx, const QByteArray& data, ParsedFile* out) {
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(data, &pe);
    // A JSON syntax error is reported by line and column, worked out from the parser's byte
    // offset.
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
        // The panel id is read and checked here, before the panel is parsed, so that duplicates
        // and later messages can use "panel N".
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
        // The menu bar id is read here only to name the bar in messages and check for duplicates;
        // ParseMenuBar reads it again into bar.resId.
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

// Finds, reads and parses one panel file. It returns 0 on success, UIE_FILE_NOT_FOUND when the
// file cannot be found or opened, and UIE_BAD_FILE when it is too large or invalid, with the
// message in S().lastError.
int LoadFile(const char* fileName, Ctx* cx, ParsedFile* out, std::string* path, QString* base) {
    QString shown;
    std::string err;
    if (!ResolveFile(fileName, path, base, &shown, &err)) {
        S().lastError = err;
        return UIE_FILE_NOT_FOUND;
    }
    // cx->file names the file in messages and cx->dir is the folder that FindPicture searches
    // first, so both must be set before parsing.
    cx->file = shown;
    cx->dir = QFileInfo(QString::fromStdString(*path)).absolutePath();
    QFile f(QString::fromStdString(*path));
    if (!f.open(QIODevice::ReadOnly)) {
        S().lastError = (shown + QStringLiteral(": cannot be read")).toStdString();
        return UIE_FILE_NOT_FOUND;
    }
    // Size is checked up front so an oversized file fails before any read.
    if (f.size() > kMaxPanelFile) {
        S().lastError = (shown + QStringLiteral(": file too large")).toStdString();
        return UIE_BAD_FILE;
    }
    // As much as the file holds and one byte more (a read of the whole bound
    // would take 16 MB for each panel); a file that grew since is read on, to
    // the bound.
    const qint64 want = std::min<qint64>(f.size(), kMaxPanelFile) + 1;
    // Since the size is already within the bound, want is the size plus one. For example, a
    // 100-byte file gives want 101 and a read of 100 bytes. A read that fills want bytes means the
    // file grew, and the rest is read until the total would reach one byte past the bound.
    QByteArray data = f.read(want);
    if (data.size() == want && want <= kMaxPanelFile) data += f.read(kMaxPanelFile + 1 - want);
    // A file that grew past the bound while being read is refused here.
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

}  // namespace kui::panelfile

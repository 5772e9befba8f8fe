// panelids: writes the header of a panel file's ids, as a form compiler does.
//
//   panelids <Name.json> <Name_ids.h>
//
// Every panel, control, tab page and menu bar that carries a "name", and
// every menu entry that carries a "const", becomes a constant of its id (a
// tab page: its index). A named panel also gives its geometry as
// <NAME>_WIDTH, _HEIGHT, _TOP and _LEFT. The programs include the header and
// use the names, so that a control renamed or dropped in the panel file
// fails the build instead of a run. A menu entry's "name" is its text
// ("__File"), so its constant stands in "const".
//
// A name must be a C++ identifier that starts with a letter and holds no
// "__"; names are unique within the file. Anything else, and a file that is
// not a panel file, fails with a message naming the file and the place.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Constant {
    std::string name;
    int value;
    std::string comment;  // what it is, for the reader of the header
};

struct Section {
    std::string title;
    std::vector<Constant> constants;
};

class Generator {
public:
    explicit Generator(std::string file) : file_(std::move(file)) {}

    bool Run(const QJsonObject& doc) {
        const QJsonArray panels = doc.value(QLatin1String("panels")).toArray();
        for (int i = 0; i < panels.size(); ++i)
            if (!Panel(panels[i].toObject(), i)) return false;
        const QJsonArray bars = doc.value(QLatin1String("menubars")).toArray();
        for (int i = 0; i < bars.size(); ++i)
            if (!MenuBar(bars[i].toObject(), i)) return false;
        return true;
    }

    std::string Header(const std::string& source) const {
        std::string out;
        out += "// The ids of the panel file " + source + " by their names: panels, controls\n";
        out += "// (by panel and tab page), tab pages (their index) and menu items.\n";
        out += "// Written by tools/panelids at build time; do not edit. The names stand in\n";
        out += "// the panel file (\"name\", a menu entry's \"const\"), which its generator writes.\n";
        out += "#pragma once\n";
        for (const Section& s : sections_) {
            if (s.constants.empty()) continue;
            out += "\n// ---- " + s.title + "\n";
            for (const Constant& c : s.constants) {
                out += "inline constexpr int " + c.name + " = " + std::to_string(c.value) + ";";
                if (!c.comment.empty()) out += "  // " + c.comment;
                out += "\n";
            }
        }
        return out;
    }

    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& place, const std::string& why) {
        error_ = file_ + ": " + place + ": " + why;
        return false;
    }

    static bool IntField(const QJsonObject& o, const char* key, int* out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isDouble()) return false;
        const double d = v.toDouble();
        if (d != static_cast<double>(static_cast<int>(d))) return false;
        *out = static_cast<int>(d);
        return true;
    }

    // A text of the file for a comment of the header: on one line.
    static std::string Text(const QJsonObject& o, const char* key) {
        std::string t = o.value(QLatin1String(key)).toString().toStdString();
        for (char& ch : t)
            if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
        return t;
    }

    // Adds NAME = value to the current section when the object names itself
    // in `key`; checks the name and that it is new in the file.
    bool Add(const QJsonObject& o, const char* key, const std::string& place, int value, const std::string& comment) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return true;
        if (!v.isString()) return Fail(place, std::string("field \"") + key + "\" must be a text");
        return AddName(v.toString().toStdString(), place, value, comment);
    }

    bool AddName(const std::string& name, const std::string& place, int value, const std::string& comment) {
        static const QRegularExpression kIdent(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
        if (!kIdent.match(QString::fromStdString(name)).hasMatch() || name.find("__") != std::string::npos)
            return Fail(place, "name \"" + name +
                                   "\" is not a usable C++ name (a letter, then letters, digits and single "
                                   "underscores)");
        auto seen = places_.find(name);
        if (seen != places_.end())
            return Fail(place, "name \"" + name + "\" is used twice (also " + seen->second + ")");
        places_[name] = place;
        sections_.back().constants.push_back({name, value, comment});
        return true;
    }

    bool Controls(const QJsonArray& controls, const std::string& place) {
        for (int i = 0; i < controls.size(); ++i) {
            const QJsonObject c = controls[i].toObject();
            int id = 0;
            if (!IntField(c, "id", &id)) return Fail(place + " > controls[" + std::to_string(i) + "]", "no id");
            const std::string where = place + " > control " + std::to_string(id);
            if (!Add(c, "name", where, id, Text(c, "kind"))) return false;
        }
        // Tab pages after the controls of their panel, each a section.
        for (int i = 0; i < controls.size(); ++i) {
            const QJsonObject c = controls[i].toObject();
            const QJsonArray pages = c.value(QLatin1String("pages")).toArray();
            int id = 0;
            IntField(c, "id", &id);
            for (int p = 0; p < pages.size(); ++p) {
                const QJsonObject page = pages[p].toObject();
                const std::string where = place + " > tab " + std::to_string(id) + " page " + std::to_string(p);
                std::string label = Text(page, "label");
                sections_.push_back({where + (label.empty() ? "" : " \"" + label + "\""), {}});
                if (!Add(page, "name", where, p, "page index")) return false;
                if (!Controls(page.value(QLatin1String("controls")).toArray(), where)) return false;
            }
        }
        return true;
    }

    bool Panel(const QJsonObject& p, int index) {
        int id = 0;
        if (!IntField(p, "id", &id)) return Fail("panels[" + std::to_string(index) + "]", "no id");
        const std::string where = "panel " + std::to_string(id);
        const std::string title = Text(p, "title");
        sections_.push_back({where + (title.empty() ? "" : " \"" + title + "\""), {}});
        if (!Add(p, "name", where, id, "panel")) return false;
        const QJsonValue name = p.value(QLatin1String("name"));
        if (name.isString()) {
            // The panel's place and size as the file gives them.
            for (const char* field : {"width", "height", "top", "left"}) {
                int v = 0;
                if (!IntField(p, field, &v)) continue;
                std::string suffix = field;
                for (char& ch : suffix) ch = static_cast<char>(ch - 'a' + 'A');
                if (!AddName(name.toString().toStdString() + "_" + suffix, where, v, std::string("panel ") + field))
                    return false;
            }
        }
        return Controls(p.value(QLatin1String("controls")).toArray(), where);
    }

    bool MenuEntries(const QJsonArray& entries, const std::string& place) {
        for (int i = 0; i < entries.size(); ++i) {
            const QJsonObject e = entries[i].toObject();
            if (e.value(QLatin1String("separator")).toBool()) continue;
            int id = 0;
            if (!IntField(e, "id", &id)) return Fail(place + " > items[" + std::to_string(i) + "]", "no id");
            const std::string where = place + " > item " + std::to_string(id);
            if (!Add(e, "const", where, id, "\"" + Text(e, "name") + "\"")) return false;
            if (!MenuEntries(e.value(QLatin1String("items")).toArray(), place)) return false;
        }
        return true;
    }

    bool MenuBar(const QJsonObject& b, int index) {
        int id = 0;
        if (!IntField(b, "id", &id)) return Fail("menubars[" + std::to_string(index) + "]", "no id");
        const std::string where = "menu bar " + std::to_string(id);
        sections_.push_back({where, {}});
        if (!Add(b, "name", where, id, "menu bar")) return false;
        return MenuEntries(b.value(QLatin1String("menus")).toArray(), where);
    }

    std::string file_;
    std::string error_;
    std::vector<Section> sections_;
    std::map<std::string, std::string> places_;  // name -> where it stands
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: panelids <Name.json> <Name_ids.h>\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const std::string source = QFileInfo(in).fileName().toStdString();
    QFile f(in);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read the panel file\n", argv[1]);
        return 1;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        std::fprintf(stderr, "%s: bad JSON (%s)\n", source.c_str(), err.errorString().toLocal8Bit().constData());
        return 1;
    }
    Generator gen(source);
    if (!gen.Run(doc.object())) {
        std::fprintf(stderr, "%s\n", gen.Error().c_str());
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    const std::string text = gen.Header(source);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !out.commit()) {
        std::fprintf(stderr, "%s: cannot write the header\n", argv[2]);
        return 1;
    }
    return 0;
}

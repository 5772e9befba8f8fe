// Panel files: the typed fields of the JSON objects (integers, numbers, texts,
// flags, colours, data types, values), each checked with a clear message.
#include <cmath>
#include <unistd.h>

#include "ui_panel_file.h"

namespace kui::panelfile {

std::string ExeDir() {
    char buf[4096];
    // readlink does not end the text with a zero, so the buffer keeps one byte free for it; a path
    // longer than the buffer comes back cut.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string s(buf);
    auto pos = s.rfind('/');
    // Everything before the last slash, e.g. "/opt/app/bin/run" gives "/opt/app/bin"; a failed
    // read or a name with no slash gives ".".
    return pos == std::string::npos ? "." : s.substr(0, pos);
}

// Every object may carry "comment" and "name" besides the listed keys; the first key that is
// neither fails with its own name in the message, and an empty object passes.
bool CheckKeys(Ctx& cx, const QJsonObject& o, const QString& place, std::initializer_list<const char*> keys) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();  // a new string at each call
        bool known = key == QLatin1String("comment") || key == QLatin1String("name");
        for (const char* k : keys)
            if (!known && key == QLatin1String(k)) known = true;
        if (!known) return cx.fail(place, QStringLiteral("unknown field \"%1\"").arg(key));
    }
    return true;
}

// An absent key leaves *out as it was, so the caller's default stands, and fails only when
// required.
bool GetInt(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, int* out, bool required) {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return required ? cx.fail(place, QStringLiteral("missing field \"%1\"").arg(key)) : true;
    // A value that is not a number reads as NaN here, which the finiteness test below turns away.
    double d = v.toDouble(std::nan(""));
    // JSON numbers are doubles, so only whole values within ±2147483647 pass: 3.0 gives 3, 2.5
    // fails the floor test, 3e9 fails the range and the text "3" fails the type test.
    if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 2147483647.0)
        return cx.fail(place, QStringLiteral("field \"%1\" must be an integer").arg(key));
    *out = static_cast<int>(d);
    return true;
}

// Like GetInt, but any finite number passes, fractions included, and an absent key leaves *out
// untouched.
bool GetNum(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, double* out, bool required) {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return required ? cx.fail(place, QStringLiteral("missing field \"%1\"").arg(key)) : true;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return cx.fail(place, QStringLiteral("field \"%1\" must be a number").arg(key));
    *out = v.toDouble();
    return true;
}

// An empty text "" is present and is written; only an absent key leaves *out as it was.
bool GetStr(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, QString* out, bool required) {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return required ? cx.fail(place, QStringLiteral("missing field \"%1\"").arg(key)) : true;
    if (!v.isString()) return cx.fail(place, QStringLiteral("field \"%1\" must be a text").arg(key));
    *out = v.toString();
    return true;
}

// Always optional; the numbers 0 and 1 are not taken for false and true.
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
    // A number passes when it is whole and in 0..COLOR_TRANSPARENT, so the transparent value can
    // also be written as a plain number.
    if (v.isDouble()) {
        double d = v.toDouble();
        if (d >= 0 && d <= static_cast<double>(COLOR_TRANSPARENT) && d == std::floor(d)) {
            *out = static_cast<int>(d);
            return true;
        }
    } else if (v.isString()) {
        // Texts are trimmed and lowered first, so " #FF8000 " and "#ff8000" both give 0xFF8000.
        QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("transparent")) {
            *out = COLOR_TRANSPARENT;
            return true;
        }
        bool ok = false;
        int c = 0;
        // "#" needs exactly six hex digits after it; "0x" takes any number of digits, e.g.
        // "0x00ff00" gives 65280.
        if (s.startsWith(QLatin1Char('#')) && s.size() == 7) c = s.mid(1).toInt(&ok, 16);
        else if (s.startsWith(QLatin1String("0x"))) c = s.mid(2).toInt(&ok, 16);
        // The range test also turns away a signed text such as "0x-1", which the hex conversion
        // reads as -1.
        if (ok && c >= 0 && c <= 0xFFFFFF) {
            *out = c;
            return true;
        }
    }
    // Every other case ends here: a bad text, a fraction, a number out of range, a flag, an array
    // or null.
    return cx.fail(place, QStringLiteral("field \"%1\" must be a colour (\"#RRGGBB\", 0xRRGGBB as a number, or \"transparent\")").arg(key));
}

bool GetDataType(Ctx& cx, const QJsonObject& o, const QString& place, int* out) {
    QString s;
    if (!GetStr(cx, o, "data_type", place, &s, false)) return false;
    // An absent or empty "data_type" leaves *out unchanged; a value that is not a text has already
    // failed in GetStr.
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
    // An absent or empty "type" leaves *out unchanged.
    if (s.isEmpty()) return true;
    if (s == QLatin1String("numeric")) *out = CELL_NUMERIC;
    else if (s == QLatin1String("string")) *out = CELL_STRING;
    else if (s == QLatin1String("ring")) *out = CELL_RING;
    else if (s == QLatin1String("button")) *out = CELL_BUTTON;
    else return cx.fail(place, QStringLiteral("cell type \"%1\" is not numeric, string, ring or button").arg(s));
    return true;
}

bool ToValue(Ctx& cx, const QJsonValue& v, int dataType, const QString& place, const char* what, Value* out) {
    if (v.isDouble()) {
        if (!std::isfinite(v.toDouble())) return cx.fail(place, QStringLiteral("%1 is not a finite number").arg(what));
        out->d = v.toDouble();
        // llround rounds halves away from zero: 2.5 gives i = 3, and with DT_INT d becomes 3 as
        // well and s "3"; with DT_DOUBLE d stays 2.5 and s is "2.5".
        out->i = std::llround(out->d);
        if (dataType == DT_INT) out->d = static_cast<double>(out->i);
        // For DT_STRING a number becomes the text of its rounded integer, e.g. 2.7 gives "3".
        out->s = dataType == DT_DOUBLE ? QString::number(out->d) : QString::number(out->i);
        return true;
    }
    if (v.isString()) {
        // A text is kept exactly as written; for the numeric types it must also parse, and d keeps
        // the parsed value while i gets its rounding, e.g. "2.5" gives d 2.5 and i 3.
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
    // Flags, null, arrays and objects all fail here.
    return cx.fail(place, QStringLiteral("%1 must be a number or a text").arg(what));
}

}  // namespace kui::panelfile

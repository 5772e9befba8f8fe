/*
 * Writes a plain-text settings report from the panel's current controls. It makes info/ when stat
 * fails, accepts the serial text only as optional minus and digits, records it in info/this.txt
 * and then rewrites info/<serial>.txt. Each table row may open a section, then prints its key
 * padded to 30 characters and a value formatted by its kind. Choice controls that panel.cpp marks
 * as unshown print an empty value.
 */
#include "report.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "confshell.h"
#include "datafile.h"
#include "log.h"
#include "panel.h"
#include "userint.h"
#include "utility.h"

namespace {
std::string numberText(int panel, int control) {
    int precision = 0;
    GetCtrlAttribute(panel, control, ATTR_PRECISION, &precision);
    // A precision outside 0..9 falls back to 0; precision 2 builds the format "%.2f", so 3.14159
    // prints as 3.14.
    if (precision < 0 || precision > 9) precision = 0;
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", precision);
    char text[64];
    std::snprintf(text, sizeof text, format, ConfGetDouble(panel, control));
    return text;
}

std::string switchText(int panel, int control) {
    char onText[256] = "", offText[256] = "";
    GetCtrlAttribute(panel, control, ATTR_ON_TEXT, onText);
    GetCtrlAttribute(panel, control, ATTR_OFF_TEXT, offText);
    int v = ConfGetInt(panel, control);
    // Any value other than 0 or 1 gives an empty text.
    return v == 0 ? offText : v == 1 ? onText : "";
}

std::string unitText(int panel, int typeControl, int unitControl) {
    int type = -1, unit = -1;
    GetCtrlIndex(panel, typeControl, &type);
    GetCtrlIndex(panel, unitControl, &unit);
    // Both indexes start at -1, so a lookup that leaves them unset gives an empty unit; type index
    // 9 counts as non-temperature.
    bool temperature = (type >= 0 && type <= 8) || type == 10;
    if (unit == 0) return temperature ? "deg.C" : "com+";
    if (unit == 1) return temperature ? "deg.F" : "com-";
    return "";
}

// The serial text names the file: an optional minus sign and digits only.
bool serialUsable(const std::string& s) {
    // "-12" passes, "1-2" fails; an empty string passes because the loop never runs, giving
    // info/.txt.
    for (std::size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i == 0))) return false;
    }
    return true;
}
}  // namespace

int ConfWriteReport(const ReportLiterals& l) {
    const int panel = l.page ? *l.page : 0;
    auto cut = [&l](std::string s) {
        // textMax 0 or negative leaves the text whole; textMax 8 cuts a 12-character text to its
        // first 8.
        if (l.textMax > 0 && s.size() > static_cast<std::size_t>(l.textMax)) s.resize(l.textMax);
        return s;
    };
    auto text = [&](int control) { return cut(ConfGetText(panel, control)); };
    // Written by path into info/: the working folder never moves. A link in
    // place of "info" is not written through (see DataFileOpen): the report
    // is then skipped, as one that cannot be created, and the log says why.
    struct stat st {};
    if (stat("info", &st) != 0) MakeDir("info");
    std::string serial = text(l.serialControl);
    // A rejected serial returns 0 like a written report, so the caller cannot tell the two apart.
    if (!serialUsable(serial)) return 0;
    // info/this.txt is written before the report opens; failing to open it does not stop the
    // report.
    if (FILE* t = DataFileOpenOrLog("info/this.txt", "w")) {
        std::fprintf(t, "%s", serial.c_str());
        std::fclose(t);
    }
    std::string path = "info/" + serial + ".txt";
    FILE* f = DataFileOpenOrLog(path.c_str(), "w");
    if (!f) return 0;
    char keyFormat[16];
    // "%-30s" pads the key with spaces on the right to 30 characters; a longer key is not cut.
    std::snprintf(keyFormat, sizeof keyFormat, "%%-30s");
    bool first = true;
    for (int i = 0; i < l.count; i++) {
        const ReportLine& r = l.lines[i];
        if (r.head) {
            // The first head has no blank line before it; later heads are separated by one.
            std::fprintf(f, first ? "--- %s\n" : "\n--- %s\n", text(r.head).c_str());
            first = false;
        }
        std::fprintf(f, keyFormat, r.key ? r.key : "");
        const bool choice = r.kind == RV_ITEM || r.kind == RV_SWITCH || r.kind == RV_ONOFF;
        // Only the choice kinds consult the unshown mark; text and number lines always print the
        // control's value.
        if (choice && ConfFieldUnshown(panel, r.control)) {
            std::fprintf(f, " : \n");
            continue;
        }
        switch (r.kind) {
            case RV_TEXT: std::fprintf(f, " : %s\n", text(r.control).c_str()); break;
            case RV_NUMBER: std::fprintf(f, " : %s\n", numberText(panel, r.control).c_str()); break;
            case RV_INT: std::fprintf(f, " : %d\n", ConfGetInt(panel, r.control)); break;
            case RV_ITEM:
                std::fprintf(f, " : %s\n", cut(ConfGetSelectedLabel(panel, r.control)).c_str());
                break;
            case RV_SWITCH: std::fprintf(f, " : %s\n", switchText(panel, r.control).c_str()); break;
            case RV_ONOFF: {
                int v = ConfGetInt(panel, r.control);
                std::fprintf(f, " : %s\n", v == 0 ? "OFF" : v == 1 ? "ON" : "");
                break;
            }
            case RV_UNIT:
                std::fprintf(f, " : %s\n", unitText(panel, r.control, r.unitControl).c_str());
                break;
            case RV_FIXED: std::fprintf(f, " : %s\n", r.fixed ? r.fixed : ""); break;
        }
    }
    std::fclose(f);
    // Reached only after the report file is closed; every path of this function returns 0.
    return 0;
}

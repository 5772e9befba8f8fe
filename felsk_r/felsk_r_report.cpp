// The settings report: info/<serial>.txt and info/this.txt.
#include <sys/stat.h>

#include <cctype>
#include <string>

#include "felsk_r.h"
#include "userint.h"
#include "utility.h"

namespace {
std::string cut95(std::string s) {
    if (s.size() > 95) s.resize(95);
    return s;
}
void line(FILE* f, const char* key, const std::string& value) {
    std::fprintf(f, "%-30s : %s\n", key, value.c_str());
}
void head(FILE* f, int control, bool first) {
    std::fprintf(f, first ? "--- %s\n" : "\n--- %s\n", cut95(ConfGetText(_vgP1, control)).c_str());
}
// The serial text names the file: an optional minus sign and digits only.
bool serialUsable(const std::string& s) {
    if (s.empty()) return false;
    for (std::size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i == 0))) return false;
    }
    return true;
}
}  // namespace

int _fn_FelskR_info__gen() {
    // Written by path into info/: the working folder never moves.
    struct stat st {};
    if (stat("info", &st) != 0) MakeDir("info");
    const std::string serial = cut95(ConfGetText(_vgP1, P1_SERIAL));
    if (!serialUsable(serial)) return 0;
    if (FILE* t = std::fopen("info/this.txt", "w")) {
        std::fprintf(t, "%s", serial.c_str());
        std::fclose(t);
    }
    const std::string path = "info/" + serial + ".txt";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return 0;
    char onText[256] = "", offText[256] = "";
    GetCtrlAttribute(_vgP1, P1_DIR, ATTR_ON_TEXT, onText);
    GetCtrlAttribute(_vgP1, P1_DIR, ATTR_OFF_TEXT, offText);
    const int dir = ConfGetInt(_vgP1, P1_DIR);
    int precision = 0;
    GetCtrlAttribute(_vgP1, P1_OS, ATTR_PRECISION, &precision);
    if (precision < 0 || precision > 9) precision = 0;
    char format[16], offset[64];
    std::snprintf(format, sizeof format, "%%.%df", precision);
    std::snprintf(offset, sizeof offset, format, ConfGetDouble(_vgP1, P1_OS));

    head(f, 31, true);
    line(f, "HW Model", cut95(ConfGetText(_vgP1, P1_MODEL)));
    line(f, "FW Version", ConfGetText(_vgP1, P1_FW));
    line(f, "Serial No.", serial);
    head(f, 38, false);
    line(f, "Type", "200 ~ 60K ( ohm )");
    head(f, 41, false);
    line(f, "Fault Signal on Sensor Break",
         FelskRFieldUnshown(P1_FAULT) ? "" : cut95(ConfGetSelectedLabel(_vgP1, P1_FAULT)));
    line(f, "Output Direction", FelskRFieldUnshown(P1_DIR) ? "" : dir == 0 ? offText : dir == 1 ? onText : "");
    head(f, 45, false);
    line(f, "Offset Correction", offset);
    std::fclose(f);
    return 0;
}

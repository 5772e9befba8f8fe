// The settings report: info/<serial>.txt and info/this.txt.
#include <sys/stat.h>

#include <cctype>
#include <string>

#include "brenta.h"
#include "userint.h"
#include "utility.h"

namespace {
std::string numberText(int control) {
    int precision = 0;
    GetCtrlAttribute(_vgP1, control, ATTR_PRECISION, &precision);
    if (precision < 0 || precision > 9) precision = 0;
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", precision);
    char text[64];
    std::snprintf(text, sizeof text, format, ConfGetDouble(_vgP1, control));
    return text;
}

void line(FILE* f, const char* key, const std::string& value) {
    char keyFormat[16];
    std::snprintf(keyFormat, sizeof keyFormat, "%%-30s");
    std::fprintf(f, keyFormat, key);
    std::fprintf(f, " : %s\n", value.c_str());
}
void lineInt(FILE* f, const char* key, int value) {
    std::fprintf(f, "%-30s : %d\n", key, value);
}
void head(FILE* f, int control, bool first) {
    std::fprintf(f, first ? "--- %s\n" : "\n--- %s\n", ConfGetText(_vgP1, control).c_str());
}

// The serial text names the file: an optional minus sign and digits only.
bool serialUsable(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i == 0))) return false;
    }
    return true;
}
}  // namespace

int _fn_Brenta_info__gen() {
    // Written by path into info/: the working folder never moves.
    struct stat st {};
    if (stat("info", &st) != 0) MakeDir("info");
    std::string serial = ConfGetText(_vgP1, P1_SERIAL);
    if (!serialUsable(serial)) return 0;
    if (FILE* t = std::fopen("info/this.txt", "w")) {
        std::fprintf(t, "%s", serial.c_str());
        std::fclose(t);
    }
    std::string path = "info/" + serial + ".txt";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return 0;

    int type = ConfGetInt(_vgP1, P1_TYPE);
    int unitIndex = -1;
    GetCtrlIndex(_vgP1, P1_UNIT, &unitIndex);
    bool plain = type == 9 || type == 11 || type == 12;
    std::string unit = unitIndex == 0 ? (plain ? "com+" : "deg.C")
                       : unitIndex == 1 ? (plain ? "com-" : "deg.F")
                                        : "";
    char onText[256] = "", offText[256] = "";
    GetCtrlAttribute(_vgP1, P1_DIR, ATTR_ON_TEXT, onText);
    GetCtrlAttribute(_vgP1, P1_DIR, ATTR_OFF_TEXT, offText);
    int dir = ConfGetInt(_vgP1, P1_DIR);

    head(f, 75, true);
    line(f, "HW Model", ConfGetText(_vgP1, P1_MODEL));
    line(f, "FW Version", ConfGetText(_vgP1, P1_FW));
    line(f, "Serial No.", serial);
    head(f, 67, false);
    line(f, "Type", ConfGetText(_vgP1, P1_TYPE_NAME));
    line(f, "Unit", unit);
    line(f, "Lower Limit", numberText(P1_IRNG_LO));
    line(f, "Upper Limit", numberText(P1_IRNG_HI));
    head(f, 79, false);
    line(f, "PV1 Offset", numberText(P1_PV1_OS));
    line(f, "PV2 Offset", numberText(P1_PV2_OS));
    line(f, "Filter", ConfGetSelectedLabel(_vgP1, P1_FILTER));
    head(f, 66, false);
    line(f, "Fault Signal on Sensor Break", ConfGetSelectedLabel(_vgP1, P1_FAULT));
    line(f, "Output Direction", dir == 0 ? offText : dir == 1 ? onText : "");
    head(f, 65, false);
    line(f, "Output-1 Mode", ConfGetSelectedLabel(_vgP1, P1_MODE));
    int root = ConfGetInt(_vgP1, P1_SQRT);
    line(f, "Square Root", root == 0 ? "OFF" : root == 1 ? "ON" : "");
    lineInt(f, "A", ConfGetInt(_vgP1, P1_A));
    lineInt(f, "B", ConfGetInt(_vgP1, P1_B));
    lineInt(f, "C", ConfGetInt(_vgP1, P1_C));
    line(f, "Lower Limit", numberText(P1_ORNG_LO));
    line(f, "Upper Limit", numberText(P1_ORNG_HI));
    head(f, 77, false);
    lineInt(f, "ID", ConfGetInt(_vgP1, P1_ID));
    line(f, "Baud Rate", ConfGetSelectedLabel(_vgP1, P1_BAUD));
    std::fclose(f);
    return 0;
}

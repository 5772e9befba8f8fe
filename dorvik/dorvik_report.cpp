// The settings report: info/<serial>.txt and info/this.txt, as the
// configuration page shows both channels.
#include <sys/stat.h>

#include <cctype>
#include <string>

#include "dorvik.h"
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
    std::fprintf(f, "%-30s : %s\n", key, value.c_str());
}
void head(FILE* f, int control, bool first) {
    std::fprintf(f, first ? "--- %s\n" : "\n--- %s\n", ConfGetText(_vgP1, control).c_str());
}
bool serialUsable(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i == 0))) return false;
    }
    return !s.empty();
}
std::string unitText(int typeRing, int unitRing) {
    int type = -1, unit = -1;
    GetCtrlIndex(_vgP1, typeRing, &type);
    GetCtrlIndex(_vgP1, unitRing, &unit);
    bool temperature = (type >= 0 && type <= 8) || type == 10;
    if (unit == 0) return temperature ? "deg.C" : "com+";
    if (unit == 1) return temperature ? "deg.F" : "com-";
    return "";
}
std::string switchText(int control) {
    char on[256] = "", off[256] = "";
    GetCtrlAttribute(_vgP1, control, ATTR_ON_TEXT, on);
    GetCtrlAttribute(_vgP1, control, ATTR_OFF_TEXT, off);
    int v = ConfGetInt(_vgP1, control);
    return v == 0 ? off : v == 1 ? on : "";
}
struct ChannelReport {
    int headControl, caption, typeRing, unitRing, lo, hi, fault, dir;
};
const ChannelReport kChannels[2] = {
    {P1_HEAD_CH1, P1_CAPTION1, P1_TYPE1, P1_UNIT1, P1_CH1_LO, P1_CH1_HI, P1_FAULT1, P1_DIR1},
    {P1_HEAD_CH2, P1_CAPTION2, P1_TYPE2, P1_UNIT2, P1_CH2_LO, P1_CH2_HI, P1_FAULT2, P1_DIR2},
};
}  // namespace

int _fn_Dorvik_info__gen() {
    struct stat st {};
    if (stat("info", &st) != 0) MakeDir("info");
    std::string serial = ConfGetText(_vgP1, P1_SERIAL);
    if (!serialUsable(serial)) return 0;
    if (FILE* t = std::fopen("info/this.txt", "w")) {
        std::fprintf(t, "%s", serial.c_str());
        std::fclose(t);
    }
    FILE* f = std::fopen(("info/" + serial + ".txt").c_str(), "w");
    if (!f) return 0;
    head(f, P1_HEAD_DEVICE, true);
    line(f, "HW Model", ConfGetText(_vgP1, P1_MODEL));
    line(f, "FW Version", ConfGetText(_vgP1, P1_FW));
    line(f, "Serial No.", serial);
    for (const ChannelReport& c : kChannels) {
        head(f, c.headControl, false);
        line(f, "Type", ConfGetText(_vgP1, c.caption));
        line(f, "Unit", unitText(c.typeRing, c.unitRing));
        line(f, "Lower Limit", numberText(c.lo));
        line(f, "Upper Limit", numberText(c.hi));
        line(f, "Fault Signal on Sensor Break", ConfGetSelectedLabel(_vgP1, c.fault));
        line(f, "Output Direction", switchText(c.dir));
    }
    head(f, P1_HEAD_MEAS, false);
    line(f, "PV1 Offset", numberText(P1_PV1_OS));
    line(f, "PV2 Offset", numberText(P1_PV2_OS));
    line(f, "Filter", ConfGetSelectedLabel(_vgP1, P1_FILTER));
    head(f, P1_HEAD_ID, false);
    std::fprintf(f, "%-30s : %d\n", "ID", ConfGetInt(_vgP1, P1_ID));
    line(f, "Baud Rate", ConfGetSelectedLabel(_vgP1, P1_BAUD));
    std::fclose(f);
    return 0;
}

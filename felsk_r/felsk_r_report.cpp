// The settings report: info/<serial>.txt and info/this.txt, with Felsk_R's
// lines.
#include "felsk_r.h"
#include "report.h"

namespace {
const ReportLine kLines[] = {
    {31, "HW Model", RV_TEXT, P1_MODEL, 0, nullptr},
    {0, "FW Version", RV_TEXT, P1_FW, 0, nullptr},
    {0, "Serial No.", RV_TEXT, P1_SERIAL, 0, nullptr},
    {38, "Type", RV_FIXED, 0, 0, "200 ~ 60K ( ohm )"},
    {41, "Fault Signal on Sensor Break", RV_ITEM, P1_FAULT, 0, nullptr},
    {0, "Output Direction", RV_SWITCH, P1_DIR, 0, nullptr},
    {45, "Offset Correction", RV_NUMBER, P1_OS, 0, nullptr},
};
// Texts taken from controls are at most 95 characters.
const ReportLiterals kReport = {&_vgP1, P1_SERIAL, kLines, sizeof kLines / sizeof kLines[0], 95};
}  // namespace

int _fn_FelskR_info__gen() { return ConfWriteReport(kReport); }

// The settings report: info/<serial>.txt and info/this.txt, Brenta's lines
// on the shared report writer.
#include "brenta.h"
#include "report.h"

namespace {
// Rows are written in this order. The Unit row reads two controls, P1_TYPE and P1_UNIT. The two
// Lower Limit / Upper Limit pairs share their labels, so only their controls tell them apart: the
// first pair is the input range and the second is output 1's range.
const ReportLine kLines[] = {
    {75, "HW Model", RV_TEXT, P1_MODEL, 0, nullptr},
    {0, "FW Version", RV_TEXT, P1_FW, 0, nullptr},
    {0, "Serial No.", RV_TEXT, P1_SERIAL, 0, nullptr},
    {67, "Type", RV_TEXT, P1_TYPE_NAME, 0, nullptr},
    {0, "Unit", RV_UNIT, P1_TYPE, P1_UNIT, nullptr},
    {0, "Lower Limit", RV_NUMBER, P1_IRNG_LO, 0, nullptr},
    {0, "Upper Limit", RV_NUMBER, P1_IRNG_HI, 0, nullptr},
    {79, "PV1 Offset", RV_NUMBER, P1_PV1_OS, 0, nullptr},
    {0, "PV2 Offset", RV_NUMBER, P1_PV2_OS, 0, nullptr},
    {0, "Filter", RV_ITEM, P1_FILTER, 0, nullptr},
    {66, "Fault Signal on Sensor Break", RV_ITEM, P1_FAULT, 0, nullptr},
    {0, "Output Direction", RV_SWITCH, P1_DIR, 0, nullptr},
    {65, "Output-1 Mode", RV_ITEM, P1_MODE, 0, nullptr},
    {0, "Square Root", RV_ONOFF, P1_SQRT, 0, nullptr},
    {0, "A", RV_INT, P1_A, 0, nullptr},
    {0, "B", RV_INT, P1_B, 0, nullptr},
    {0, "C", RV_INT, P1_C, 0, nullptr},
    {0, "Lower Limit", RV_NUMBER, P1_ORNG_LO, 0, nullptr},
    {0, "Upper Limit", RV_NUMBER, P1_ORNG_HI, 0, nullptr},
    {77, "ID", RV_INT, P1_ID, 0, nullptr},
    {0, "Baud Rate", RV_ITEM, P1_BAUD, 0, nullptr},
};
// The row count is taken from the array itself, so rows can be added or removed without changing
// it.
const ReportLiterals kReport = {&_vgP1, P1_SERIAL, kLines,
                                 static_cast<int>(sizeof kLines / sizeof kLines[0])};
}  // namespace

// The read road calls this after every successful read. The write road calls it after a write, and
// again when the module kept its old speed. Neither caller looks at the result.
int _fn_Brenta_info__gen() { return ConfWriteReport(kReport); }

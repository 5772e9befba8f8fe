// The settings report: info/<serial>.txt and info/this.txt, both channels as
// the configuration page shows them, on the shared report writer.
#include "dorvik.h"
#include "report.h"

namespace {
// One row per report line, in writing order. The first field is a heading control on the first row
// of each group (device, CH1, CH2, measurement, ID) and 0 on the rest. Unit rows name both the
// type ring and the unit ring; every other row names one control.
const ReportLine kLines[] = {
    {P1_HEAD_DEVICE, "HW Model", RV_TEXT, P1_MODEL, 0, nullptr},
    {0, "FW Version", RV_TEXT, P1_FW, 0, nullptr},
    {0, "Serial No.", RV_TEXT, P1_SERIAL, 0, nullptr},
    {P1_HEAD_CH1, "Type", RV_TEXT, P1_CAPTION1, 0, nullptr},
    {0, "Unit", RV_UNIT, P1_TYPE1, P1_UNIT1, nullptr},
    {0, "Lower Limit", RV_NUMBER, P1_CH1_LO, 0, nullptr},
    {0, "Upper Limit", RV_NUMBER, P1_CH1_HI, 0, nullptr},
    {0, "Fault Signal on Sensor Break", RV_ITEM, P1_FAULT1, 0, nullptr},
    {0, "Output Direction", RV_SWITCH, P1_DIR1, 0, nullptr},
    {P1_HEAD_CH2, "Type", RV_TEXT, P1_CAPTION2, 0, nullptr},
    {0, "Unit", RV_UNIT, P1_TYPE2, P1_UNIT2, nullptr},
    {0, "Lower Limit", RV_NUMBER, P1_CH2_LO, 0, nullptr},
    {0, "Upper Limit", RV_NUMBER, P1_CH2_HI, 0, nullptr},
    {0, "Fault Signal on Sensor Break", RV_ITEM, P1_FAULT2, 0, nullptr},
    {0, "Output Direction", RV_SWITCH, P1_DIR2, 0, nullptr},
    {P1_HEAD_MEAS, "PV1 Offset", RV_NUMBER, P1_PV1_OS, 0, nullptr},
    {0, "PV2 Offset", RV_NUMBER, P1_PV2_OS, 0, nullptr},
    {0, "Filter", RV_ITEM, P1_FILTER, 0, nullptr},
    {P1_HEAD_ID, "ID", RV_INT, P1_ID, 0, nullptr},
    {0, "Baud Rate", RV_ITEM, P1_BAUD, 0, nullptr},
};
// The serial-number control is passed because the report file is named by the serial. The row
// count follows the size of kLines, so rows can be added without touching it.
const ReportLiterals kReport = {&_vgP1, P1_SERIAL, kLines,
                                 static_cast<int>(sizeof kLines / sizeof kLines[0])};
}  // namespace

// Returns whatever the shared report writer returns.
int _fn_Dorvik_info__gen() { return ConfWriteReport(kReport); }

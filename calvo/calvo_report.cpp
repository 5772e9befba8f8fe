// Calvo's settings report: info/<serial>.txt with the module's settings as
// the panel shows them, info/this.txt naming it.
#include "calvo.h"
#include "report.h"

namespace {
// Each row puts one panel control into the report under its label; the first field holds a heading
// control only where a new section starts and 0 otherwise, so the rows must stay in panel order.
// The RV_ kind says how the control's value is written: text, number, ring item, switch, on/off or
// integer.
const ReportLine kLines[] = {
    {P1_INFO_HEAD, "HW Model", RV_TEXT, P1_MODEL, 0, nullptr},
    {0, "FW Version", RV_TEXT, P1_FW, 0, nullptr},
    {0, "Serial No.", RV_TEXT, P1_SERIAL, 0, nullptr},
    {P1_CH1_HEAD, "Type", RV_TEXT, P1_CAPTION1, 0, nullptr},
    {0, "Lower Limit", RV_NUMBER, P1_IRNG1_LO, 0, nullptr},
    {0, "Upper Limit", RV_NUMBER, P1_IRNG1_HI, 0, nullptr},
    {0, "Fault Signal on Sensor Break", RV_ITEM, P1_ERR1, 0, nullptr},
    {0, "Output Direction", RV_SWITCH, P1_DIR1, 0, nullptr},
    {P1_CH2_HEAD, "Type", RV_TEXT, P1_CAPTION2, 0, nullptr},
    {0, "Lower Limit", RV_NUMBER, P1_IRNG2_LO, 0, nullptr},
    {0, "Upper Limit", RV_NUMBER, P1_IRNG2_HI, 0, nullptr},
    {0, "Fault Signal on Sensor Break", RV_ITEM, P1_ERR2, 0, nullptr},
    {0, "Output Direction", RV_SWITCH, P1_DIR2, 0, nullptr},
    {P1_FUNC_HEAD, "Output-1 Mode", RV_ITEM, P1_MODE, 0, nullptr},
    {0, "Square Root", RV_ONOFF, P1_SQRT, 0, nullptr},
    {0, "A", RV_INT, P1_A, 0, nullptr},
    {0, "B", RV_INT, P1_B, 0, nullptr},
    {0, "C", RV_INT, P1_C, 0, nullptr},
    {0, "Lower Limit", RV_NUMBER, P1_ORNG_LO, 0, nullptr},
    {0, "Upper Limit", RV_NUMBER, P1_ORNG_HI, 0, nullptr},
    {P1_OSF_HEAD, "PV1 Offset", RV_NUMBER, P1_PV1_OS, 0, nullptr},
    {0, "PV2 Offset", RV_NUMBER, P1_PV2_OS, 0, nullptr},
    {0, "Filter", RV_ITEM, P1_FILTER, 0, nullptr},
    {P1_IDBAUD_HEAD, "ID", RV_INT, P1_ID, 0, nullptr},
    {0, "Baud Rate", RV_ITEM, P1_BAUD, 0, nullptr},
};
// The rows are read from panel _vgP1, and P1_SERIAL names the report file. The count is taken from
// the array's size, so a row can be added or removed here alone.
const ReportLiterals kReport = {&_vgP1, P1_SERIAL, kLines,
                                static_cast<int>(sizeof kLines / sizeof kLines[0])};
}  // namespace

// Returns what ConfWriteReport returns. CalvoWrite calls it after every register was sent, and
// once more when the module kept its old speed, so the report shows the baud rate actually in use.
int _fn_Calvo_info__gen() { return ConfWriteReport(kReport); }

// The settings report: info/<serial>.txt and info/this.txt, with Felsk_R's
// lines.
#include "felsk_r.h"
#include "report.h"

namespace {
// clang-format off
const ReportLine kLines[] = {
    {.head = P1_DEV_HEAD, .key = "HW Model", .kind = RV_TEXT, .control = P1_MODEL, .unitControl = 0, .fixed = nullptr},
    {.head = 0, .key = "FW Version", .kind = RV_TEXT, .control = P1_FW, .unitControl = 0, .fixed = nullptr},
    {.head = 0, .key = "Serial No.", .kind = RV_TEXT, .control = P1_SERIAL, .unitControl = 0, .fixed = nullptr},
    {.head = P1_IN_HEAD, .key = "Type", .kind = RV_FIXED, .control = 0, .unitControl = 0, .fixed = "200 ~ 60K ( ohm )"},
    {.head = P1_OUT_HEAD, .key = "Fault Signal on Sensor Break", .kind = RV_ITEM, .control = P1_FAULT, .unitControl = 0,
     .fixed = nullptr},
    {.head = 0, .key = "Output Direction", .kind = RV_SWITCH, .control = P1_DIR, .unitControl = 0, .fixed = nullptr},
    {.head = P1_OS_HEAD, .key = "Offset Correction", .kind = RV_NUMBER, .control = P1_OS, .unitControl = 0, .fixed = nullptr},
};
// clang-format on
const ReportLiterals kReport = {
    .page = &_vgP1,
    .serialControl = P1_SERIAL,
    .lines = kLines,
    .count = sizeof kLines / sizeof kLines[0],
    .textMax = 95,  // texts taken from controls are at most 95 characters
};
}  // namespace

// Writes the report from kLines in table order. It takes the serial from P1_SERIAL on page P1 and
// keeps any text read from a control to at most 95 characters. The Type line under P1_IN_HEAD
// prints its fixed text and reads no control. The result is whatever ConfWriteReport returns.
int _fn_FelskR_info__gen() { return ConfWriteReport(kReport); }

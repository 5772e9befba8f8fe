// Calvo's 18 input ranges: caption, rated range, decimals, the key that
// selects each; and the points of the input calibration.
#include "calvo.h"

namespace {
// The rated bounds are single-precision constants; the offset limit is
// computed from them (5 % of the span; 0.005 less for 0~5.5mA).
const CalvoRange kRanges[CALVO_RANGES] = {
    {"-480~480mV", -480.0f, 480.0f, 1, CALVO_UNIT_MV}, {"-240~240mV", -240.0f, 240.0f, 2, CALVO_UNIT_MV},
    {"-120~120mV", -120.0f, 120.0f, 2, CALVO_UNIT_MV}, {"-60~60mV", -60.0f, 60.0f, 2, CALVO_UNIT_MV},
    {"-30~30mV", -30.0f, 30.0f, 2, CALVO_UNIT_MV},     {"-15~15mV", -15.0f, 15.0f, 2, CALVO_UNIT_MV},
    {"-96~96V", -96.0f, 96.0f, 2, CALVO_UNIT_V},       {"-48~48V", -48.0f, 48.0f, 2, CALVO_UNIT_V},
    {"-24~24V", -24.0f, 24.0f, 2, CALVO_UNIT_V},       {"-12~12V", -12.0f, 12.0f, 2, CALVO_UNIT_V},
    {"-6~6V", -6.0f, 6.0f, 2, CALVO_UNIT_V},           {"-3~3V", -3.0f, 3.0f, 2, CALVO_UNIT_V},
    {"0~177mA", 0.0f, 177.0f, 2, CALVO_UNIT_MA},       {"0~88mA", 0.0f, 88.0f, 2, CALVO_UNIT_MA},
    {"0~44mA", 0.0f, 44.0f, 2, CALVO_UNIT_MA},         {"0~22mA", 0.0f, 22.0f, 2, CALVO_UNIT_MA},
    {"0~11mA", 0.0f, 11.0f, 2, CALVO_UNIT_MA},         {"0~5.5mA", 0.0f, 5.5f, 2, CALVO_UNIT_MA},
};

// Input calibration points p = 1..8: the reference of the log line, the
// range the channel is put into, the store code of channel 1 and 2.
const CalvoPoint kPoints[8] = {
    {"480mV", 0, {2, 11}}, {"240mV", 1, {3, 12}}, {"120mV", 2, {4, 13}}, {"60mV", 3, {5, 14}},
    {"30mV", 4, {6, 15}},  {"15mV", 5, {7, 16}},  {"20V", 8, {8, 17}},   {"40mA", 14, {9, 18}},
};
}  // namespace

const CalvoRange* CalvoRangeOf(int code) {
    return code >= 0 && code < CALVO_RANGES ? &kRanges[code] : nullptr;
}

int CalvoDecimalsOf(int code) { return code == 0 ? 1 : 2; }

int CalvoScaleOf(int code) { return code == 0 ? 10 : 100; }

const CalvoPoint* CalvoPointOf(int p) { return p >= 1 && p <= 8 ? &kPoints[p - 1] : nullptr; }

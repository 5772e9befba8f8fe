// Calvo's 18 input ranges: caption, rated range, decimals, unit; and the
// points of the input calibration.
#include "calvo.h"

namespace {
// The rated bounds are single-precision constants; the offset limit is
// computed from them (5 % of the span; 0.005 less for 0~5.5mA).
const CalvoRange kRanges[CALVO_RANGES] = {
    {.caption = "-480~480mV", .ratedMin = -480.0f, .ratedMax = 480.0f, .decimals = 1, .unit = CALVO_UNIT_MV},  // 0
    {.caption = "-240~240mV", .ratedMin = -240.0f, .ratedMax = 240.0f, .decimals = 2, .unit = CALVO_UNIT_MV},  // 1
    {.caption = "-120~120mV", .ratedMin = -120.0f, .ratedMax = 120.0f, .decimals = 2, .unit = CALVO_UNIT_MV},  // 2
    {.caption = "-60~60mV", .ratedMin = -60.0f, .ratedMax = 60.0f, .decimals = 2, .unit = CALVO_UNIT_MV},  // 3
    {.caption = "-30~30mV", .ratedMin = -30.0f, .ratedMax = 30.0f, .decimals = 2, .unit = CALVO_UNIT_MV},  // 4
    {.caption = "-15~15mV", .ratedMin = -15.0f, .ratedMax = 15.0f, .decimals = 2, .unit = CALVO_UNIT_MV},  // 5
    {.caption = "-96~96V", .ratedMin = -96.0f, .ratedMax = 96.0f, .decimals = 2, .unit = CALVO_UNIT_V},  // 6
    {.caption = "-48~48V", .ratedMin = -48.0f, .ratedMax = 48.0f, .decimals = 2, .unit = CALVO_UNIT_V},  // 7
    {.caption = "-24~24V", .ratedMin = -24.0f, .ratedMax = 24.0f, .decimals = 2, .unit = CALVO_UNIT_V},  // 8
    {.caption = "-12~12V", .ratedMin = -12.0f, .ratedMax = 12.0f, .decimals = 2, .unit = CALVO_UNIT_V},  // 9
    {.caption = "-6~6V", .ratedMin = -6.0f, .ratedMax = 6.0f, .decimals = 2, .unit = CALVO_UNIT_V},  // 10
    {.caption = "-3~3V", .ratedMin = -3.0f, .ratedMax = 3.0f, .decimals = 2, .unit = CALVO_UNIT_V},  // 11
    {.caption = "0~177mA", .ratedMin = 0.0f, .ratedMax = 177.0f, .decimals = 2, .unit = CALVO_UNIT_MA},  // 12
    {.caption = "0~88mA", .ratedMin = 0.0f, .ratedMax = 88.0f, .decimals = 2, .unit = CALVO_UNIT_MA},  // 13
    {.caption = "0~44mA", .ratedMin = 0.0f, .ratedMax = 44.0f, .decimals = 2, .unit = CALVO_UNIT_MA},  // 14
    {.caption = "0~22mA", .ratedMin = 0.0f, .ratedMax = 22.0f, .decimals = 2, .unit = CALVO_UNIT_MA},  // 15
    {.caption = "0~11mA", .ratedMin = 0.0f, .ratedMax = 11.0f, .decimals = 2, .unit = CALVO_UNIT_MA},  // 16
    {.caption = "0~5.5mA", .ratedMin = 0.0f, .ratedMax = 5.5f, .decimals = 2, .unit = CALVO_UNIT_MA},  // 17
};

// Input calibration points p = 1..8: the reference of the log line, the
// range the channel is put into, the store code of channel 1 and 2.
const CalvoPoint kPoints[8] = {
    {.reference = "480mV", .range = 0, .store = {2, 11}},
    {.reference = "240mV", .range = 1, .store = {3, 12}},
    {.reference = "120mV", .range = 2, .store = {4, 13}},
    {.reference = "60mV", .range = 3, .store = {5, 14}},
    {.reference = "30mV", .range = 4, .store = {6, 15}},
    {.reference = "15mV", .range = 5, .store = {7, 16}},
    {.reference = "20V", .range = 8, .store = {8, 17}},
    {.reference = "40mA", .range = 14, .store = {9, 18}},
};
}  // namespace

// Returns null for any code below 0 or at or above CALVO_RANGES, so callers must handle null. A
// valid code indexes the table directly, for example code 12 gives "0~177mA".
const CalvoRange* CalvoRangeOf(int code) {
    return code >= 0 && code < CALVO_RANGES ? &kRanges[code] : nullptr;
}

// An unknown code falls back to 2 decimals. Code 0 gives 1 decimal, and code 99 gives 2 because
// the lookup returns null.
int CalvoDecimalsOf(int code) {
    const CalvoRange* r = CalvoRangeOf(code);
    return r ? r->decimals : 2;
}

// The scale comes from the same decimals, so an unknown code uses the scale for 2 decimals.
int CalvoScaleOf(int code) { return ScaleOf(CalvoDecimalsOf(code)); }

// Points are numbered from 1, so p is shifted down by one. For example p = 7 gives the "20V"
// point, which puts the channel into range 8 (-24~24V) and stores code 8 for channel 1 or 17 for
// channel 2. Any p outside 1..8 gives null.
const CalvoPoint* CalvoPointOf(int p) { return p >= 1 && p <= 8 ? &kPoints[p - 1] : nullptr; }

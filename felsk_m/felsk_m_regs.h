// Felsk_M's register map, named once for its read, write, calibration and
// measuring code: the older family's block (confshell/older.h), the identity
// words, measured value and commands every module shares
// (common/module_registers.h), and what is Felsk_M's own: the group mode
// words of the input calibration and its three raw readings.
#pragma once
#include "module_registers.h"
#include "older.h"

namespace felskm {

// ---- input calibration -------------------------------------------------------------------------
// The mode word of a sensor group, to SetCalFg after the set point.
constexpr short CMD_GROUP_TC = 36;   // thermocouple
constexpr short CMD_GROUP_RTD = 37;  // resistance thermometer
constexpr short CMD_GROUP_V = 38;    // voltage
constexpr short CMD_GROUP_MA = 39;   // current
// The raw readings while a point is on: input registers 0x1003 .. 0x1005.
using older::IR_RAW;
constexpr short RAW_WORDS = 3;

// ---- identity ----------------------------------------------------------------------------------
// Model byte 12 is the family's Felsk-E; with firmware 38 it has a name of
// its own.
constexpr int kModelFelskE = 12;
constexpr int kMcodeFelskE = modreg::McodeOf(kModelFelskE, 38);  // 0x0C26

}  // namespace felskm

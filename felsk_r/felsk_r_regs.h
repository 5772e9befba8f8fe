// Felsk_R's register map, named once for its read, write, calibration and
// measuring code: the older family's block and input registers
// (confshell/older.h), the identity words, measured value and commands every
// module shares (common/module_registers.h), and what is Felsk_R's own: the
// set-point table in the block, the mode-change command and the point codes.
#pragma once
#include "module_registers.h"
#include "older.h"

namespace felskr {

// ---- the block: the set point of a table row ---------------------------------------------------
// Firmware 4 and lower: rows 2 .. 20 in registers 11 .. 29 (row 1 and the
// last row are fixed). Firmware 5 and higher: rows 1 .. N-1 in registers
// 11 .., the last row in register 35.
constexpr int SetPointRegisterV04(int row) { return older::REG_SETPOINTS + row - 2; }
constexpr int SetPointRegisterV05(int row) { return older::REG_SETPOINTS + row - 1; }

// ---- the measured value -------------------------------------------------------------------------
// From firmware 5 the value is unsigned and bit 15 marks an open sensor
// (firmware 4 and lower: the word modreg::OPEN_SENSOR).
constexpr unsigned short OPEN_BIT_V05 = 0x8000;

// ---- commands to SetCalFg ------------------------------------------------------------------------
// After a new Mcode: the module takes the point mode written.
constexpr short CMD_TAKE_MODE = 34;
// The point code of a row when it is stored: the first row, the last row,
// rows 2 .. 4 (22, 23, 24), rows 5 .. N-1 (row - 4: 1, 2, 3 ...), and rows
// 21 .. 24 of the 25-point mode of firmware 5 (35 .. 38).
constexpr short CMD_POINT_FIRST = 20;
constexpr short CMD_POINT_LAST = 21;
constexpr short CMD_POINT_ROW2 = 22;
constexpr int kFirstNumberedRow = 5;  // stores code 1
constexpr int kFirst25PRow = 21;      // stores CMD_POINT_25P_ROW21
constexpr short CMD_POINT_25P_ROW21 = 35;

}  // namespace felskr

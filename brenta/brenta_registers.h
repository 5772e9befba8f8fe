// The registers of a Brenta module, named once for the read, write,
// calibration and measuring code. Holding registers 0..25 are one block read
// with function 3 from register 0; the names follow the register-name list
// parameter_Brenta.dat.
#pragma once
#include "module_registers.h"

namespace brenta_reg {
// ---- holding registers -------------------------------------------------------------------
constexpr unsigned short InputType = 0;         // input type, both channels
constexpr unsigned short Unit = 1;              // °C / °F
constexpr unsigned short InputLowLimit = 2;     // user input range low
constexpr unsigned short InputHighLimit = 3;    // user input range high
constexpr unsigned short Output1LowLimit = 4;   // output 1 user range low
constexpr unsigned short Output1HighLimit = 5;  // output 1 user range high
constexpr unsigned short PV1Offset = 6;
constexpr unsigned short PV2Offset = 7;
constexpr unsigned short OutputDirection = 8;
constexpr unsigned short FaultSignal = 9;
constexpr unsigned short Out1Count_0_4mA = 10;  // output counts at 0/4 mA and 20 mA
constexpr unsigned short Out1Count_20mA = 11;
constexpr unsigned short Out2Count_0_4mA = 12;
constexpr unsigned short Out2Count_20mA = 13;
constexpr unsigned short Coefficient_A = 14;    // coefficients of the output-1 function
constexpr unsigned short Coefficient_B = 15;
constexpr unsigned short Coefficient_C = 16;
constexpr unsigned short Output1Mode = 17;
constexpr unsigned short SquareRoot = 18;
constexpr unsigned short SlaveID = 19;          // slave address 1..255 (firmware 5 on)
constexpr unsigned short BaudRate = 20;         // baud code 0..3 (firmware 5 on)
constexpr unsigned short SetCalFg = 21;         // command register
constexpr unsigned short SetPoint = 22;         // set point of an input calibration point
constexpr unsigned short Filter = 23;           // input filter (firmware 11 on)
constexpr unsigned short ID_b = 24;             // saved slave address
constexpr unsigned short BAUD_b = 25;           // saved baud code
constexpr short BLOCK_WORDS = 26;

// The offset register of PV1 (1) or PV2 (any other value).
constexpr unsigned short OffsetOf(int pv) { return pv == 1 ? PV1Offset : PV2Offset; }

// ---- input registers (function 4) --------------------------------------------------------
constexpr unsigned short IR_MEASURED = 0x1000;  // PV1, PV2, PV3
constexpr short MEASURED_WORDS = 3;
constexpr unsigned short IR_RAW = 0x1003;  // raw words of the input calibration
constexpr short RAW_WORDS = 5;

// ---- commands to SetCalFg ----------------------------------------------------------------
// Measuring and the output calibration take every family's commands.
using modreg::CMD_MEASURE, modreg::CMD_OUT1_LOW, modreg::CMD_OUT1_HIGH, modreg::CMD_OUT1_NORMAL;
using modreg::CMD_OUT2_LOW, modreg::CMD_OUT2_HIGH, modreg::CMD_OUT2_NORMAL;
// (The store codes of the input calibration points stand in the point table.)
}  // namespace brenta_reg

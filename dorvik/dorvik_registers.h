// The registers of a Dorvik module, named once for the read, write,
// calibration and measuring code. Holding registers 0..31 are one block read
// with function 3 from register 0; the names follow the register-name list
// parameter_Dorvik.dat.
#pragma once
#include "module_registers.h"

namespace dorvik_reg {
// ---- holding registers -------------------------------------------------------------------
constexpr unsigned short CH1_InputType = 0;
constexpr unsigned short CH1_Unit = 1;
constexpr unsigned short CH1_InputLowLimit = 2;
constexpr unsigned short CH1_InputHighLimit = 3;
constexpr unsigned short NotUsed_4 = 4;
constexpr unsigned short NotUsed_5 = 5;
constexpr unsigned short PV1Offset = 6;
constexpr unsigned short PV2Offset = 7;
constexpr unsigned short CH1_OutputDirection = 8;
constexpr unsigned short CH1_FaultSignal = 9;
constexpr unsigned short Out1Count_0_4mA = 10;  // output counts at 0/4 mA and 20 mA
constexpr unsigned short Out1Count_20mA = 11;
constexpr unsigned short Out2Count_0_4mA = 12;
constexpr unsigned short Out2Count_20mA = 13;
constexpr unsigned short NotUsed_14 = 14;       // 14..18 not used
constexpr unsigned short NotUsed_18 = 18;
constexpr unsigned short SlaveID = 19;          // slave address 1..255
constexpr unsigned short BaudRate = 20;         // baud code 0..3
constexpr unsigned short SetCalFg = 21;         // command register
constexpr unsigned short SetPoint = 22;         // set point of an input calibration point
constexpr unsigned short CH2_InputType = 23;
constexpr unsigned short CH2_Unit = 24;
constexpr unsigned short CH2_InputLowLimit = 25;
constexpr unsigned short CH2_InputHighLimit = 26;
constexpr unsigned short CH2_OutputDirection = 27;
constexpr unsigned short CH2_FaultSignal = 28;
constexpr unsigned short Filter = 29;           // input filter (firmware 2 on)
constexpr unsigned short ID_b = 30;             // saved slave address
constexpr unsigned short BAUD_b = 31;           // saved baud code
constexpr short BLOCK_WORDS = 32;
constexpr short WRITTEN_WORDS = 30;             // the write's image: registers 0..29

// One channel's registers: its input and the output it drives.
struct Channel {
    unsigned short type, unit, lo, hi, offset, dir, fault;
    unsigned short count4, count20;  // its output's counts at 0/4 mA and 20 mA
};
inline constexpr Channel kChannel[2] = {
    {.type = CH1_InputType, .unit = CH1_Unit, .lo = CH1_InputLowLimit, .hi = CH1_InputHighLimit,
     .offset = PV1Offset, .dir = CH1_OutputDirection, .fault = CH1_FaultSignal,
     .count4 = Out1Count_0_4mA, .count20 = Out1Count_20mA},
    {.type = CH2_InputType, .unit = CH2_Unit, .lo = CH2_InputLowLimit, .hi = CH2_InputHighLimit,
     .offset = PV2Offset, .dir = CH2_OutputDirection, .fault = CH2_FaultSignal,
     .count4 = Out2Count_0_4mA, .count20 = Out2Count_20mA},
};
// The registers of channel 1, or 2 for any other value.
constexpr const Channel& ChannelRegs(int channel) { return kChannel[channel == 1 ? 0 : 1]; }

// ---- input registers (function 4) --------------------------------------------------------
constexpr short MEASURED_WORDS = 2;        // PV1, PV2 from input register 0x1000
constexpr unsigned short IR_RAW = 0x1003;  // raw words of the input calibration
constexpr short RAW_WORDS = 5;

// ---- commands to SetCalFg ----------------------------------------------------------------
// Measuring and the output calibration take every family's commands.
using modreg::CMD_MEASURE, modreg::CMD_OUT1_LOW, modreg::CMD_OUT1_HIGH, modreg::CMD_OUT1_NORMAL;
using modreg::CMD_OUT2_LOW, modreg::CMD_OUT2_HIGH, modreg::CMD_OUT2_NORMAL;
// (The store codes of the input calibration points stand in the point table.)
}  // namespace dorvik_reg

// The registers of a Calvo module, named once for the read, write,
// calibration and measuring code. Holding registers 0..31 are one block read
// with function 3 from register 0; the names are those of the register-name
// list parameter_Calvo.dat.
#pragma once
#include "module_registers.h"

namespace calvo_reg {
// ---- holding registers -------------------------------------------------------------------
constexpr unsigned short Type1 = 0;       // channel 1 input range code 0..17
constexpr unsigned short Unit1 = 1;       // not used by Calvo
constexpr unsigned short LLi_usr_1 = 2;   // channel 1 user input limit low
constexpr unsigned short ULi_usr_1 = 3;   // channel 1 user input limit high
constexpr unsigned short LLo_usr_1 = 4;   // output 1 user range low
constexpr unsigned short ULo_usr_1 = 5;   // output 1 user range high
constexpr unsigned short Offset_1 = 6;    // PV1 (channel 1) offset
constexpr unsigned short Offset_2 = 7;    // PV2 (channel 2) offset
constexpr unsigned short dir_1 = 8;       // channel 1 output direction
constexpr unsigned short err_1 = 9;       // channel 1 fault signal on sensor break
constexpr unsigned short LPCo1 = 10;      // output 1 count at 0/4 mA
constexpr unsigned short UPCo1 = 11;      // output 1 count at 20 mA
constexpr unsigned short LPCo2 = 12;      // output 2 count at 0/4 mA
constexpr unsigned short UPCo2 = 13;      // output 2 count at 20 mA
constexpr unsigned short A = 14;          // coefficients of the output-1 function
constexpr unsigned short B = 15;
constexpr unsigned short C = 16;
constexpr unsigned short Mode = 17;       // output-1 mode
constexpr unsigned short SQRT = 18;       // square root on output 1
constexpr unsigned short ID = 19;         // slave address 1..255
constexpr unsigned short BR = 20;         // baud code 0..3 (4800 .. 38400 bit/s)
constexpr unsigned short SetCalFg = 21;   // command register
constexpr unsigned short SP = 22;         // set point, not used by Calvo
constexpr unsigned short Type2 = 23;      // channel 2 input range code
constexpr unsigned short Unit2 = 24;      // not used by Calvo
constexpr unsigned short LLi_usr_2 = 25;  // channel 2 user input limit low
constexpr unsigned short ULi_usr_2 = 26;  // channel 2 user input limit high
constexpr unsigned short dir_2 = 27;      // channel 2 output direction
constexpr unsigned short err_2 = 28;      // channel 2 fault signal on sensor break
constexpr unsigned short Filter = 29;     // input filter
constexpr unsigned short ID_b = 30;       // saved slave address
constexpr unsigned short BR_b = 31;       // saved baud code
constexpr short BLOCK_WORDS = 32;

// One channel's registers: its input and the output it drives.
struct Channel {
    unsigned short type, lo, hi, offset, dir, err;
    unsigned short count4, count20;  // its output's counts at 0/4 mA and 20 mA
};
inline constexpr Channel kChannel[2] = {
    {.type = Type1, .lo = LLi_usr_1, .hi = ULi_usr_1, .offset = Offset_1, .dir = dir_1, .err = err_1,
     .count4 = LPCo1, .count20 = UPCo1},
    {.type = Type2, .lo = LLi_usr_2, .hi = ULi_usr_2, .offset = Offset_2, .dir = dir_2, .err = err_2,
     .count4 = LPCo2, .count20 = UPCo2},
};
// The registers of channel 1, or 2 for any other value.
constexpr const Channel& ChannelRegs(int channel) { return kChannel[channel == 1 ? 0 : 1]; }

// ---- input registers (function 4) --------------------------------------------------------
constexpr unsigned short IR_MEASURED = 0x1000;  // PV1, PV2, PV3
constexpr short MEASURED_WORDS = 3;
constexpr unsigned short IR_RAW = 0x1003;  // raw words of the input calibration
constexpr short RAW_WORDS = 5;
constexpr int RAW_WORD_CH1 = 0;  // the raw word of each channel among them
constexpr int RAW_WORD_CH2 = 3;
// (The identity words, input registers 0x1F00..0x1F03, are read by the
// shared identity read for every family.)

// ---- commands to SetCalFg ----------------------------------------------------------------
// Measuring and the output calibration take every family's commands.
using modreg::CMD_MEASURE, modreg::CMD_OUT1_LOW, modreg::CMD_OUT1_HIGH, modreg::CMD_OUT1_NORMAL;
using modreg::CMD_OUT2_LOW, modreg::CMD_OUT2_HIGH, modreg::CMD_OUT2_NORMAL;
constexpr short CMD_ZERO_CH1 = 1;      // zero calibration of channel 1
constexpr short CMD_ZERO_CH2 = 10;     // and of channel 2
// The store codes of the input calibration points stand in the point table
// (calvo_ranges.cpp), with the range each point is taken in.
}  // namespace calvo_reg

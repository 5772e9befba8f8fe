// The module registers Sondrel uses and the values it forces, named once:
// the identity words come from common/ (every family shares them), the
// rest is the scanner's own.
#pragma once
#include "module_registers.h"

namespace g1 {

// Slave addresses: the one every module answers at after the forcing (the
// older family always), and the broadcast that every module takes without
// a reply.
constexpr unsigned char kSlave = 1;
constexpr unsigned char kBroadcast = 0;

// Holding register 0, one word: a module that answers its read is found;
// the word's value is not used.
constexpr unsigned short kProbeRegister = 0;

// Identity: all four words at identification, word 0 (`Mcode`) alone on the
// scan page.
using modreg::IDENTITY_WORDS;
using modreg::IR_IDENTITY;
using modreg::IR_MCODE;

// The forcing of the newer families (Brenta, Calvo, Dorvik): their slave
// address register `ID` set to 1 (function 5), then their baud-rate register
// `BR` to code 2 (function 6), both by broadcast.
constexpr unsigned short REG_ID = 19;
constexpr unsigned short REG_BR = 20;
constexpr short kForcedID = 1;
constexpr short kForcedBR = 2;

// Baud-rate codes (4800 << code bit/s) of the scans and of COM.txt: 4800
// bit/s for the older family's solution, 19200 bit/s after the forcing.
constexpr int kBR4800 = 0;
constexpr int kBR19200 = kForcedBR;

}  // namespace g1

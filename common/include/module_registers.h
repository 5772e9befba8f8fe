// What every Kelmora module answers on, whatever its family, named once for
// the scanner, the shared routines and every configuration program: the
// identity words, the measured values and the commands of the command
// register SetCalFg that every family takes.
//
// Each family's own register map (its holding block, its command and
// set-point registers, its other input registers) is named in its
// program's folder; the older Felsk family's block, which both Felsk
// programs read, in confshell/older.h.
#pragma once

namespace modreg {

// ---- identity: input registers 0x1F00..0x1F03, read with function 4 --------------------------
constexpr unsigned short IR_IDENTITY = 0x1F00;  // the first of the four words
constexpr short IDENTITY_WORDS = 4;
// The position of each word in the four read (and in HW.txt, which holds them).
enum IdentityWord : int {
    ID_MCODE = 0,        // `Mcode`: model byte high, firmware byte low
    ID_UNUSED = 1,       // not used
    ID_SERIAL_HIGH = 2,  // serial number, high and low word
    ID_SERIAL_LOW = 3,
};
// `Mcode` on its own (Felsk_R writes a new one here, function 5, to change
// its calibration-point mode; the scan page reads it alone).
constexpr unsigned short IR_MCODE = IR_IDENTITY + ID_MCODE;

// The model byte and the firmware byte of an `Mcode`.
constexpr int ModelOf(int mcode) { return (mcode & 0xFFFF) >> 8; }
constexpr int FirmwareOf(int mcode) { return mcode & 0xFF; }
constexpr int McodeOf(int model, int firmware) { return (model & 0xFF) << 8 | (firmware & 0xFF); }

// ---- measured values: input registers from 0x1000 on, one word each, function 4 --------------
constexpr unsigned short IR_MEASURED = 0x1000;
// A measured word that marks an open sensor (the older family's firmware
// from 5 on marks it with bit 15 instead).
constexpr short OPEN_SENSOR = 0x7FFF;

// ---- commands written to the command register SetCalFg --------------------------------------
// Measuring mode, and each current output to its 0/4 mA or 20 mA count or
// back to normal operation (output calibration).
constexpr short CMD_MEASURE = 40;
constexpr short CMD_OUT1_LOW = 27;
constexpr short CMD_OUT1_HIGH = 28;
constexpr short CMD_OUT1_NORMAL = 31;
constexpr short CMD_OUT2_LOW = 29;
constexpr short CMD_OUT2_HIGH = 30;
constexpr short CMD_OUT2_NORMAL = 32;

}  // namespace modreg

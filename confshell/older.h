// The older Felsk family (Felsk_R, Felsk_M): one register block, read from
// register 0 with function 3 at the fixed slave address 1, a command register
// at 9 and a set point at 10, and the write road that sends a run of
// registers one by one. Felsk_R reads 30 or 36 words of it (its set-point
// table from register 11 on), Felsk_M 11.
//
// Written once; each program gives its literals (counts, texts, files) and
// keeps the names its own code uses as thin entries.
#pragma once

// ---- the block ----------------------------------------------------------------------
namespace older {
constexpr unsigned char kSlave = 1;  // every request of the family goes to address 1
enum Register : unsigned short {
    REG_TYPE = 0,         // Felsk_M: input type (Felsk_R: not used)
    REG_UNIT = 1,         // Felsk_M: unit (Felsk_R: not used)
    REG_RANGE_LO = 2,     // input range low, high
    REG_RANGE_HI = 3,
    REG_OFFSET = 4,
    REG_DIRECTION = 5,    // output direction 0 / 1
    REG_FAULT = 6,        // fault signal on sensor break 0 / 1 / 2
    REG_COUNT_LOW = 7,    // output count at 0/4 mA
    REG_COUNT_HIGH = 8,   // output count at 20 mA
    REG_SETCALFG = 9,     // command register
    REG_SP = 10,          // set point of a calibration point
    REG_SETPOINTS = 11,   // Felsk_R: its set-point table, 11 .. 35
    REG_LAST_SETPOINT = 35,
};
// Input registers (function 4); the measured value and the identity words
// are every family's (module_registers.h).
constexpr unsigned short IR_RAW = 0x1003;       // Felsk_M: three calibration readings
constexpr unsigned short IR_AD = 0x1004;        // Felsk_R: AD reading during point calibration
constexpr unsigned short IR_ERROR = 0x1006;     // Felsk_R: error word after a parameter write (0 accepted)
// Words of one block read.
constexpr int kWordsFelskM = 11;
constexpr int kWordsFelskRV04 = 30;
constexpr int kWordsFelskRV05 = 36;
constexpr int kMaxWords = 36;
}  // namespace older

// ---- block read -------------------------------------------------------------------------
struct BlockReadTexts {
    int count;              // words from register 0
    const char* startLog;   // before the request (nullptr: none)
    const char* failLog;    // after three action marks when the read failed
};
// One function-3 read of the block at _vgID, no retry. On failure: status
// "Read Fail", the log line, the popup "Modbus read fail, try again" titled
// "Read From Device", -1. 0 with the words filled.
int ConfReadBlock(const BlockReadTexts& t, short* words);

// ---- write road ------------------------------------------------------------------------------
// write_EEPROM.txt, rewritten: a line of 57 "=", the header line, a line of
// 57 "=" and an empty line, then "0x00%02x \t%d \n" per word with its index.
// A file that cannot be created is skipped (with the log line of
// DataFileOpenOrLog).
void ConfWriteListing(const char* headerLine, const short* words, int count);

struct RegisterWriteLiterals {
    unsigned short firstRegister;  // register of words[0]
    int function6Index;            // the one word written with function 6 (-1: none)
    const char* popupTitle;        // "ev03Write()", "ev02Write()"
    // The words as they are sent, one line per word reached:
    // "0x00%02x \t %8d \t\t %s\n" with the index, the word and its name.
    // nullptr: no such file.
    const char* sentFile;
    const char* const* names;      // one per word (with sentFile)
};
// Writes words[i] to firstRegister + i in order (function 5, or 6 for
// function6Index), up to three tries each, at _vgID. Words whose skip[i] is
// true are left out (skip may be nullptr). A word whose three tries fail
// ends the road: the log lines, status "Write Fail", the popup, -1; the later
// words are not sent. 0 when all were written.
int ConfWriteRegisters(const RegisterWriteLiterals& l, const short* words, int count,
                       const bool* skip);

// The start-up of a configuration program (Brenta from firmware 8, Calvo,
// Dorvik) brings the module back to its saved slave address and baud code
// (ID_b, BR_b in holding registers 24 and 25, or 30 and 31) and follows it
// with the port:
//   1. the saved pair read at slave 1 (two series of three tries);
//   2. ID_b written to register 19 at slave 1, the program's address is ID_b;
//   3. BR_b written to register 20 at ID_b (judged by its raw reply, never
//      stopping the recovery);
//   4. the port reopened at BR_b;
//   5. register 0 read at ID_b (two series of three tries).
// ID_b is the low byte of its word; BR_b the low byte of its word, or the
// whole word for a module that keeps the code so (Brenta). A pair that
// cannot be a module's address and speed (ID_b 0, BR_b above 3) is not
// followed: a log line, and the program stays at address 1 and at the speed
// the port runs at.
#pragma once
#include "confshell.h"

// The port reopened at the baud code _vgBR: what is logged and shown.
struct ReopenTexts {
    const char* closeLog;      // "mG32.c :: Close COM\n\n"
    const char* failTitle;     // popup title when the port does not open ("G32.9876")
    const char* successLog;    // "mG32.c :: re-Open COM success\n"
    const char* timeoutLog;    // "Set COM Time-out vTM: %f\n\n"
};
// Closes port 1 and opens the port opened at start again at 4800 << _vgBR
// bit/s (_vgBR 0..3): never another port that COM.txt may name by now. 0, or
// -4 when no port was opened at start or it cannot be opened again (log line
// and popup).
int ConfReopenPort(const ReopenTexts& t);

struct SavedPairRecovery {
    const RecoveryTexts* texts;   // register 30, log lines and popup titles
    const char* source;           // "mG32.c" (log lines)
    int* idPage;                  // where ID_b is shown (nullptr: nowhere)
    int idControl;
    int (*reopen)();              // reopens port 1 at _vgBR: 0, or negative
    int probeFail;                // result when the module does not answer afterwards
    bool wholeSpeedWord;          // BR_b is the whole word (Brenta), not its low byte
};
// The recovery. 0; -1 the pair cannot be read; -2 ID_b cannot be written;
// -4 the port cannot be reopened (_vgBR kept); probeFail the module does not
// answer afterwards.
int ConfRecoverSavedPair(const SavedPairRecovery& r);

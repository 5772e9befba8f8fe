/*
 * Reads the older family's register block in one function-3 request, writes a text listing of
 * words, and sends a run of words to consecutive registers one at a time. Each sent word is
 * logged, and the run stops at the first word whose three tries fail.
 */
#include "older.h"

#include <cstdio>

#include "Modbus.h"
#include "confshell.h"
#include "datafile.h"
#include "log.h"
#include "userint.h"

namespace {
// The rule of 57 "=" that frames the header of write_EEPROM.txt.
const char kRule57[] = "=========================================================\n";
}  // namespace

int ConfReadBlock(const BlockReadTexts& t, short* words) {
    if (t.startLog) LogPrintf(_pgLog, "%s", t.startLog);
    // The count is clamped to 1..kMaxWords, so words must hold at least that many; a count of 40
    // reads 36.
    int count = t.count < 1 ? 1 : t.count > older::kMaxWords ? older::kMaxWords : t.count;
    int m = _fn_Modbus_R(_vgID, 3, 0, static_cast<short>(count), _pgLog, words);
    if (m < 0) {
        ConfStatus(3);
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION "%s", t.failLog ? t.failLog : "");
        MessagePopup("Read From Device", "Modbus read fail, try again");
        return -1;
    }
    return 0;
}

void ConfWriteListing(const char* headerLine, const short* words, int count) {
    FILE* f = DataFileOpen("write_EEPROM.txt", "w");
    if (!f) return;
    std::fprintf(f, "%s%s%s\n", kRule57, headerLine, kRule57);
    // The index is printed as two hex digits after "0x00": word 10 gives "0x000a".
    for (int i = 0; i < count; i++) std::fprintf(f, "0x00%02x \t%d \n", i, static_cast<int>(words[i]));
    std::fclose(f);
}

int ConfWriteRegisters(const RegisterWriteLiterals& l, const short* words, int count,
                       const bool* skip) {
    FILE* sent = l.sentFile ? LogStreamOpen(l.sentFile, "w") : nullptr;
    int result = 0;
    for (int i = 0; i < count; i++) {
        if (skip && skip[i]) continue;
        // With firstRegister 2, i 3 writes register 5; only the word at function6Index uses
        // function 6.
        const unsigned char function = i == l.function6Index ? 6 : 5;
        const unsigned short reg = static_cast<unsigned short>(l.firstRegister + i);
        // The line is written before the send, so a word that then fails still appears in the sent
        // file.
        if (sent)
            std::fprintf(sent, "0x00%02x \t %8d \t\t %s\n", i, static_cast<int>(words[i]),
                         l.names && l.names[i] ? l.names[i] : "");
        unsigned char reply[8] = {};
        int m = ConfTries(3, [&] { return _fn_Modbus_w(_vgID, function, reg, words[i], _pgLog, reply); });
        if (m < 0) {
            LogPrintf(_pgLog, "\t" MARK_FAULT MARK_FAULT MARK_FAULT "\tModbus write parameter fail\n");
            LogPrintf(_pgLog, "err code : %d \n\n", m);
            ConfStatus(6);
            MessagePopup(l.popupTitle, "Modbus write parameter to device fail.");
            result = -1;
            break;
        }
    }
    // The sent file is closed after both a full run and an early break.
    if (sent) std::fclose(sent);
    return result;
}

#include "savedpair.h"

#include <string>

#include "ctrlset.h"
#include "log.h"
#include "rs232.h"
#include "userint.h"

int ConfReopenPort(const ReopenTexts& t) {
    CloseCom(1);
    LogPrintf(_pgLog, "%s", t.closeLog);
    // The port opened at start, whatever COM.txt names by now.
    ConfPort port;
    if (!ConfOpenedPort(&port)) {
        LogPrintf(_pgLog, MARK_ACTION MARK_ACTION MARK_ACTION " Open file \"COM.txt\" fail \n\n");
        MessagePopup("", "Open file \"COM.txt\" fail");
        return -4;
    }
    LogPrintf(_pgLog, "Currently COMx: %s \t", port.name.c_str());
    long rate = ConfBaudOfIndex(_vgBR <= 3 ? _vgBR : 2);
    LogPrintf(_pgLog, "Baud = %ld bps \n\n", rate);
    LogPrintf(_pgLog, "Open COM\t -- re-open after ID_b, Baud_b\n\n");
    int r = ConfReopenCom(rate);
    if (r < 0) {
        LogPrintf(_pgLog, "Open COM fail, err code: %d\n\n", r);
        MessagePopup(t.failTitle, "Re-open COM port fail.\nProgram will return to scan device");
        return -4;
    }
    LogPrintf(_pgLog, "%s", t.successLog);
    SetComTime(1, 0.2);
    LogPrintf(_pgLog, t.timeoutLog, 0.2);
    return 0;
}

int ConfRecoverSavedPair(const SavedPairRecovery& r) {
    short pair[2] = {0, 0};
    if (ConfReadSavedPair(*r.texts, pair) < 0) return -1;
    // The address is the low byte of the saved ID word; the speed code the
    // low byte of the saved BAUD word, or the whole word where the module
    // keeps it so. The high bytes carry nothing for the program.
    const int idB = static_cast<unsigned short>(pair[0]) & 0xFF;
    const int baudB = r.wholeSpeedWord ? static_cast<unsigned short>(pair[1])
                                       : static_cast<unsigned short>(pair[1]) & 0xFF;
    // A saved pair that cannot be a module's address and speed is not
    // followed: no broadcast address, no speed beyond 38400 bit/s.
    if (idB == 0 || baudB > 3) {
        LogPrintf(_pgLog, "%s :: saved ID_b %d, BAUD_b %d out of range, recovery skipped\n\n",
                  r.source, idB, baudB);
        return 0;
    }
    _vgID = static_cast<unsigned char>(idB);
    if (r.idPage) ConfSetVal(*r.idPage, r.idControl, idB);
    if (ConfWriteSavedId(*r.texts, idB) < 0) return -2;
    ConfWriteSavedBaud(*r.texts, idB, baudB);
    const unsigned char oldBR = _vgBR;
    _vgBR = static_cast<unsigned char>(baudB);
    if (r.reopen() < 0) {
        _vgBR = oldBR;
        return -4;
    }
    LogPrintf(_pgLog, "%s :: Try to read after re-open COM\n\n", r.source);
    if (ConfProbeRead(*r.texts, idB) < 0) return r.probeFail;
    return 0;
}

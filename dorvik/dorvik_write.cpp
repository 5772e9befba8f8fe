// Write To Device: both channels' settings from the panel into an image of
// registers 0..29, listed in write_EEPROM.txt and sent one register at a
// time, then the slave address and last the baud code; the port follows the
// module to its new speed. The ID field callback is here too.
#include <string>

#include "dorvik.h"
#include "dorvik_registers.h"
#include "Modbus.h"
#include "older.h"
#include "log.h"
#include "rs232.h"
#include "userint.h"

namespace {
namespace R = dorvik_reg;
constexpr int kRegisters = R::WRITTEN_WORDS;

// The filter goes out from firmware 2 on, shown or hidden, holding the
// module's own value unless the user set it; a value its ring could not show
// stays out, so the module keeps it.
bool filterSent() { return _vgFW >= 2 && !DorvikFieldUnshown(P1_FILTER); }

// Registers the panel does not own (19 and 20 go separately, last), and the
// filter when it does not go out.
bool skipped(int reg) {
    if (reg == R::NotUsed_4 || reg == R::NotUsed_5 || (reg >= R::NotUsed_14 && reg <= R::SetPoint)) return true;
    return reg == R::Filter && !filterSent();
}

// The controls of a channel that the write takes besides its fields.
struct WriteControls {
    int dirSwitch, faultRing, count4Field, count20Field;
};
const WriteControls kChannels[2] = {
    {.dirSwitch = P1_DIR1, .faultRing = P1_FAULT1, .count4Field = P1_CNT1_4, .count20Field = P1_CNT1_20},
    {.dirSwitch = P1_DIR2, .faultRing = P1_FAULT2, .count4Field = P1_CNT2_4, .count20Field = P1_CNT2_20},
};

void collectChannel(int ch, short* a) {
    const WriteControls& c = kChannels[ch == 1 ? 0 : 1];
    const R::Channel& r = R::ChannelRegs(ch);
    _gvCH = ch;  // the collection selects each channel in turn
    a[r.type] = static_cast<short>(DorvikType(ch));
    a[r.unit] = static_cast<short>(DorvikUnit(ch));
    short lo = 0, hi = 0, os = 0;
    DorvikIRngToWords(ch, &lo, &hi);
    a[r.lo] = lo;
    a[r.hi] = hi;
    DorvikOSToWord(ch, &os);
    a[r.offset] = os;
    a[r.dir] = static_cast<short>(ConfGetInt(_vgP1, c.dirSwitch));
    a[r.fault] = static_cast<short>(ConfGetInt(_vgP1, c.faultRing));
    a[r.count4] = static_cast<short>(ConfGetInt(_vgP1, c.count4Field));
    a[r.count20] = static_cast<short>(ConfGetInt(_vgP1, c.count20Field));
}

int writeFailed(const char* what, const char* popup, int code) {
    LogPrintf(_pgLog, "\t" MARK_FAULT MARK_FAULT MARK_FAULT "\t%s\n", what);
    LogPrintf(_pgLog, "err code : %d \n\n", code);
    ConfStatus(6);
    MessagePopup("ev31Write()", popup);
    return -1;
}

int tries3(unsigned char function, int reg, short value) {
    return ConfTries(3, [&] {
        unsigned char reply[8] = {};
        return _fn_Modbus_w(_vgID, function, static_cast<unsigned short>(reg), value, _pgLog, reply);
    });
}
}  // namespace

int _ev31Write(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION "user click button Write To Device \n");
        LogPrintf(_pgLog, "mG31.c :: evOO2BT () \n\n");
        // One red field refuses the whole write: nothing is sent.
        if (_fn_OOR_All() != 0 || DorvikAnyUnshown()) return -1;
        if (_fn_Forbidden() < 0) return -1;
        _fnModbus_Button_Toggle(0);
        ConfStatus(4);
        short a[kRegisters] = {};
        _fn_Collect_Data(a, kRegisters);
        const bool changed = a[R::BaudRate] != _vgBAUD;
        // The module may hold part of the settings: the Modbus controls stay
        // dimmed and the technician scans again from the menu.
        if (_fn_Write_Parameters(a, kRegisters) != 0) return -3;
        _fn_Dorvik_info__gen();
        int r = DorvikFollowBaud(changed);
        // The port could not be opened again after the write: they stay
        // dimmed too.
        if (r == -4 || r == -5) return r;
        // The port is open again; the status tells whether the module
        // answers at the new speed.
        _fnModbus_Button_Toggle(1);
        if (r < 0) return r;
        ConfStatus(5);
    }
    _fn_Help(event, "212_read_write_device.htm");
    return 0;
}

int _ev203N(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT) _fn_OOR_other(panel, control, ConfGetInt(panel, control), 1, 255);
    _fn_Help(event, "213_id_baud.htm");
    return 0;
}

void _fn_Collect_Data(short* array, int count) {
    short a[kRegisters] = {};
    a[R::SlaveID] = static_cast<short>(ConfGetInt(_vgP1, P1_ID));
    a[R::BaudRate] = static_cast<short>(ConfGetInt(_vgP1, P1_BAUD));
    a[R::Filter] = filterSent() ? static_cast<short>(ConfGetInt(_vgP1, P1_FILTER)) : 0;
    for (int ch = 1; ch <= 2; ch++) collectChannel(ch, a);
    const int n = count < kRegisters ? count : kRegisters;
    for (int r = 0; r < n; r++) array[r] = a[r];
    ConfWriteListing("mG31.c\t ev031Write button Write open this file\n", array, n);
}

int _fn_Write_Parameters(const short* array, int count) {
    const int n = count < kRegisters ? count : kRegisters;
    bool skip[kRegisters];
    for (int r = 0; r < n; r++) skip[r] = skipped(r);
    static const RegisterWriteLiterals kWrite = {
        .firstRegister = 0, .function6Index = -1, .popupTitle = "ev31Write()", .sentFile = nullptr, .names = nullptr};
    if (ConfWriteRegisters(kWrite, array, n, skip) < 0) return -1;
    int m = tries3(5, R::SlaveID, array[R::SlaveID]);
    if (m != 0)
        return writeFailed("Modbus write parameter ID fail", "Modbus write parameter ID to device fail.",
                           m);
    _vgID = static_cast<unsigned char>(array[R::SlaveID]);
    const bool same = array[R::BaudRate] == _vgBAUD;
    LogPrintf(_pgLog, same ? "BAUD not changed, Rx[] will be recognized.\n\n"
                           : "BAUD changed, Rx[] will not be recognized.\n\n");
    // A changed code makes the module answer at its new speed, which the port
    // cannot read at the old one: all three are sent and not judged.
    for (int i = 0; i < 3; i++) {
        unsigned char reply[8] = {};
        int b = _fn_Modbus_w(_vgID, 6, R::BaudRate, array[R::BaudRate], _pgLog, reply);
        if (b == 0 && same) break;
    }
    return 0;
}

namespace {
const FollowBaudTexts kFollow = {.reopenLog = "Open COM\t -- re-open after write BAUD\n",
                                 .successLog = "ev031Write () :: re-Open COM success\n\n",
                                 .timeoutLog = "Set COM Time-out vTM3: %f\n",
                                 .popupTitle = "ev031Write()",
                                 .baudRing = {&_vgP1, P1_BAUD}};
}  // namespace

// The port follows the baud code the module was told; a code the module did
// not take is undone (the shared road).
int DorvikFollowBaud(bool changed) { return ConfFollowBaud(kFollow, changed); }

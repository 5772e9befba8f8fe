// The simulated module's registers and commands: the register maps of the
// families, the measured values with their noise, the SetCalFg commands and
// the stored calibration points, and the answer to a request.
#include "sim_impl.h"

#include <algorithm>

// Builds the live state from a module description. The holding and measured copies are resized to
// the layout so that a short or long vector still fits the register map.
SimServer::Impl::Impl(const SimModule& m) : cfg(m), lay(SimLayoutOf(m.family)) {
    hr = cfg.holding;
    hr.resize(static_cast<size_t>(lay.holdingCount), 0);
    meas = cfg.measured;
    meas.resize(kSimMeasuredSize, 0);
    ident[0] = cfg.mcode();
    ident[1] = cfg.word1;
    ident[2] = static_cast<uint16_t>(cfg.serial >> 16);
    ident[3] = static_cast<uint16_t>(cfg.serial & 0xFFFF);
    for (int i = 0; i < 3; ++i) open[i] = cfg.open[i];
    // Clamps the noise amplitude to 0..1000 counts; 0 turns noise off in inputNowL.
    jitter = std::clamp(cfg.jitter, 0, 1000);
    // Seeds from the serial, or from 1 when the serial is 0.
    rng.seed(cfg.serial ? cfg.serial : 1);
    // Overwrites the address and baud registers from the fields, so these win over whatever
    // holding had at those indexes. The baud code is clamped to 0..3.
    if (lay.regId >= 0) {
        hr[static_cast<size_t>(lay.regId)] = cfg.address;
        hr[static_cast<size_t>(lay.regBaud)] = static_cast<uint16_t>(std::clamp(cfg.baudCode, 0, 3));
        // The saved pair: what the module keeps over a power cycle; unless
        // given, the settings in use.
        hr[static_cast<size_t>(lay.regSavedId)] =
            static_cast<uint16_t>(cfg.savedAddress >= 0 ? cfg.savedAddress : cfg.address);
        hr[static_cast<size_t>(lay.regSavedBaud)] =
            static_cast<uint16_t>(cfg.savedBaudCode >= 0 ? cfg.savedBaudCode : std::clamp(cfg.baudCode, 0, 3));
    } else {
        // The older family answers at address 1 and 4800 bit/s only.
        fixedAddress = 1;
        fixedBaud = 0;
    }
}

// Chooses which measured indexes get noise: on Felsk_R the value (0) and the AD reading (4), on
// Felsk_M the value and raw words 3..5, and elsewhere each process value below the layout's count
// plus raw words 3..7.
bool SimServer::Impl::noisy(int i) const {
    switch (cfg.family) {
    case SimFamily::FelskR: return i == 0 || i == 4;
    case SimFamily::FelskM: return i == 0 || (i >= 3 && i <= 5);
    default: return i < lay.measuredCount || (i >= 3 && i <= 7);
    }
}

// Returns identity words as stored, and 0 for registers outside both blocks. The noise is uniform
// in [-jitter, jitter]: with jitter 5, rng() % 11 gives 0..10, minus 5, so a base of 2500 reads
// 2495..2505.
uint16_t SimServer::Impl::inputNowL(uint16_t reg) {
    if (reg >= kSimIdentityBase && reg < kSimIdentityBase + kSimIdentitySize) return ident[reg - kSimIdentityBase];
    if (reg < kSimMeasuredBase || reg >= kSimMeasuredBase + kSimMeasuredSize) return 0;
    int i = reg - kSimMeasuredBase;
    uint16_t base = meas[static_cast<size_t>(i)];
    int noise = 0;
    if (noisy(i) && jitter > 0) noise = static_cast<int>(rng() % static_cast<unsigned>(2 * jitter + 1)) - jitter;
    // Felsk_R's error word ORs in refusedMask, whose bits felskRCheckParameter sets for refused
    // parameter writes.
    if (cfg.family == SimFamily::FelskR && i == 6) return static_cast<uint16_t>(base | refusedMask);
    // On Felsk_R from firmware 5 the value is unsigned 0..0x7FFF and bit 15 marks an open sensor.
    // The AD word uses the full 16 bits.
    bool unsignedValue = cfg.family == SimFamily::FelskR && firmwareL() >= 5 && i == 0;
    bool adWord = cfg.family == SimFamily::FelskR && i == 4;
    // An open channel reads 0x7FFF, except the unsigned value, which reads its noisy reading with
    // bit 15 set.
    if (i < lay.measuredCount && i < 3 && open[i]) {
        if (unsignedValue) return static_cast<uint16_t>(std::clamp<int>(base + noise, 0, 0x7FFF) | 0x8000);
        return 0x7FFF;
    }
    if (unsignedValue || adWord) {
        if (unsignedValue && base >= 0x8000) return base;   // already marks an open sensor
        int hi = unsignedValue ? 0x7FFF : 0xFFFF;
        return static_cast<uint16_t>(std::clamp<int>(base + noise, 0, hi));
    }
    int16_t sb = static_cast<int16_t>(base);
    if (sb == 0x7FFF) return base;   // a configured open-sensor word stays as it is
    int v = std::clamp<int>(sb + noise, -32768, 32767);
    // Keeps noise from landing on 0x7FFF, which would read as an open sensor: a base of 0x7FFA
    // with noise +5 yields 0x7FFE.
    if (v == 0x7FFF && noise != 0) v = 0x7FFE;
    return static_cast<uint16_t>(static_cast<int16_t>(v));
}

// Derives Felsk_R's AD reading from a set point: 1000 plus 2 counts per step from firmware 5, or
// 50 per step before. Set point 15000 gives 31000; on older firmware 1000 gives 51000; 0 gives
// 1000 on both.
uint16_t SimServer::Impl::adOfSetPoint(int16_t sp) const {
    long v = 1000L + static_cast<long>(sp) * (firmwareL() >= 5 ? 2 : 50);
    return static_cast<uint16_t>(std::clamp<long>(v, 0, 0xFFFF));
}

// Maps a SetCalFg code to its kind. The shared measure and output codes are tested first; 29, 30
// and 32 address a second output and count only when the layout has more than one. The remaining
// codes are family-specific, and anything unlisted is Unknown.
SimCalKind SimServer::Impl::classify(int code) const {
    if (code == 40) return SimCalKind::Measure;
    if (code == 27 || (lay.outputs > 1 && code == 29)) return SimCalKind::OutputLow;
    if (code == 28 || (lay.outputs > 1 && code == 30)) return SimCalKind::OutputHigh;
    if (code == 31 || (lay.outputs > 1 && code == 32)) return SimCalKind::OutputNormal;
    switch (cfg.family) {
    case SimFamily::Brenta:
    case SimFamily::Dorvik:
        if ((code >= 1 && code <= 3) || code == 5 || code == 6 || code == 8 || code == 9 || code == 11 ||
            code == 12 || code == 14 || code == 15 || code == 17 || code == 18 || (code >= 20 && code <= 21) ||
            code == 23 || code == 24 || code == 26)
            return SimCalKind::Store;
        break;
    case SimFamily::Calvo:
        if (code == 1 || code == 10) return SimCalKind::ZeroCal;
        if ((code >= 2 && code <= 9) || (code >= 11 && code <= 18)) return SimCalKind::Store;
        break;
    case SimFamily::FelskR:
        if (code == 34) return SimCalKind::PointMode;
        if ((code >= 1 && code <= 16) || (code >= 20 && code <= 24) || (code >= 35 && code <= 38)) return SimCalKind::Store;
        break;
    case SimFamily::FelskM:
        if (code >= 36 && code <= 39) return SimCalKind::GroupMode;
        if ((code >= 1 && code <= 3) || code == 8 || code == 9 || code == 14 || code == 15 || code == 20 || code == 21)
            return SimCalKind::Store;
        break;
    }
    return SimCalKind::Unknown;
}

// Picks the holding register whose sensor type goes with a stored point: 23 for Dorvik channel-2
// codes and for Calvo codes 10 and above, 0 otherwise, and -1 for Felsk_R, which commandL records
// as type 0.
int SimServer::Impl::typeRegisterOf(int code) const {
    if (cfg.family == SimFamily::Dorvik) {
        static const int ch2[] = {5, 6, 26, 11, 12, 17, 18, 23, 24};
        for (int c : ch2)
            if (c == code) return 23;
        return 0;
    }
    if (cfg.family == SimFamily::Calvo) return code >= 10 ? 23 : 0;
    if (cfg.family == SimFamily::FelskR) return -1;
    return 0;
}

// Fills the Felsk_R set-point table. Model bytes 3..7 give 2, 5, 20, 15 or 25 points, and other
// models store nothing. Before firmware 5, 25 points are not stored, and 15 or more points use one
// extra row.
void SimServer::Impl::felskRStoreSetPoint(int code, int16_t sp) {
    int nop = 0;
    switch (modelL()) {
    case 3: nop = 2; break;
    case 4: nop = 5; break;
    case 5: nop = 20; break;
    case 6: nop = 15; break;
    case 7: nop = 25; break;
    default: return;
    }
    bool v05 = firmwareL() >= 5;
    int rows = nop;
    if (!v05) {
        if (nop == 25) return;
        rows = nop >= 15 ? nop + 1 : nop;
    }
    int row = 0;
    // Maps the code to a row: 20 is row 1, 21 the last row, 22..24 rows 2..4, 1..16 rows 5..20 and
    // 35..38 rows 21..24. With 5 points, code 23 is row 3.
    if (code == 20) row = 1;
    else if (code == 21) row = rows;
    else if (code >= 22 && code <= 24) row = code - 20;
    else if (code >= 1 && code <= 16) row = code + 4;
    else if (code >= 35 && code <= 38) row = code - 14;
    if (row < 1 || row > rows) return;
    int reg = -1;
    // From firmware 5, row r below the last goes to holding 10+r and the last to 35, so with 5
    // points code 23 writes 13 and code 21 writes 35. On older firmware, rows from 2 up to the one
    // before last go to 9+r, and the first and last rows write nothing.
    if (v05) reg = row < rows ? 10 + row : 35;
    else if (row >= 2 && row < rows) reg = 9 + row;
    // reg > 10 keeps these writes inside the table and away from the parameter registers.
    if (reg > 10 && reg < static_cast<int>(hr.size())) hr[static_cast<size_t>(reg)] = static_cast<uint16_t>(sp);
    // The first and last points of firmware 4 and lower get no set point:
    // the input then sits at 0 and at the top of the range (1000), so the
    // reading still rises from point to point. After the last point a new
    // run starts at the bottom again.
    if (row == rows) meas[4] = adOfSetPoint(0);
    else if (!v05 && row == rows - 1) meas[4] = adOfSetPoint(1000);
}

// Records refusals of Felsk_R parameter writes (holding 4..6, firmware 3 or later). Holding 4 must
// lie within ±1500 from firmware 5, or ±50 before; holding 5 must be 0 or 1; holding 6 must be in
// 0..2. A refusal sets bit reg-4 of refusedMask and an accepted value clears it, so writing 2 to
// holding 5 sets 0x0002.
void SimServer::Impl::felskRCheckParameter(uint16_t reg, uint16_t value) {
    if (firmwareL() < 3 || reg < 4 || reg > 6) return;
    int16_t v = static_cast<int16_t>(value);
    int limit = firmwareL() >= 5 ? 1500 : 50;
    bool ok = reg == 4 ? (v >= -limit && v <= limit) : reg == 5 ? (v == 0 || v == 1) : (v >= 0 && v <= 2);
    uint16_t bit = static_cast<uint16_t>(1u << (reg - 4));
    refusedMask = ok ? static_cast<uint16_t>(refusedMask & ~bit) : static_cast<uint16_t>(refusedMask | bit);
}

// Logs a SetCalFg command with the set point held at that moment, keeping at most kMaxFrames
// entries and dropping the oldest, then acts on its kind. measuring and calGroup reflect only the
// latest command.
void SimServer::Impl::commandL(int code, int function, uint64_t frameSeq) {
    SimCalCommand c;
    c.code = code;
    c.function = function;
    c.kind = classify(code);
    c.setPoint = static_cast<int16_t>(hr[static_cast<size_t>(lay.regSP)]);
    c.frameSeq = frameSeq;
    cal.push_back(c);
    if (cal.size() > kMaxFrames) cal.erase(cal.begin());
    measuring = c.kind == SimCalKind::Measure;
    calGroup = c.kind == SimCalKind::GroupMode ? code : 0;
    int output = (code == 29 || code == 30 || code == 32) ? 1 : 0;
    switch (c.kind) {
    case SimCalKind::OutputLow: out[output] = SimOutputMode::Low; break;
    case SimCalKind::OutputHigh: out[output] = SimOutputMode::High; break;
    case SimCalKind::OutputNormal: out[output] = SimOutputMode::Normal; break;
    case SimCalKind::PointMode:
        if (pendingMcode >= 0) {
            // Takes the point mode (the model byte) and keeps its firmware.
            ident[0] = static_cast<uint16_t>((pendingMcode & 0xFF00) | firmwareL());
            pendingMcode = -1;
        }
        break;
    case SimCalKind::Store:
    case SimCalKind::ZeroCal: {
        SimCalPoint p;
        p.code = code;
        p.setPoint = c.setPoint;
        int treg = typeRegisterOf(code);
        p.type = treg >= 0 ? static_cast<int16_t>(hr[static_cast<size_t>(treg)]) : 0;
        // Snapshots into each point the raw words from index 3 (three for Felsk_M, five otherwise)
        // and the type register. The point list is capped like the command log.
        int rawWords = cfg.family == SimFamily::FelskM ? 3 : 5;   // from 0x1003
        for (int i = 3; i < 3 + rawWords; ++i) p.raw.push_back(meas[static_cast<size_t>(i)]);
        points.push_back(p);
        if (points.size() > kMaxFrames) points.erase(points.begin());
        if (cfg.family == SimFamily::FelskR) felskRStoreSetPoint(code, c.setPoint);
        break;
    }
    default: break;
    }
}

// Applies one register write and returns a Modbus exception code: 0 accepted, 2 register not
// writable, 3 value refused.
int SimServer::Impl::writeL(uint16_t reg, uint16_t value, int function, bool broadcast, uint64_t frameSeq) {
    if (cfg.family == SimFamily::FelskR && reg == kSimIdentityBase) {
        pendingMcode = value;   // taken by command 34
        return 0;
    }
    if (reg >= hr.size()) return 2;
    // Felsk_R fills its set-point table itself when a point is stored.
    if (cfg.family == SimFamily::FelskR && reg > 10) return 2;
    // Checks address and baud writes. A broadcast changes only the active setting, while an
    // addressed write also updates the saved pair.
    if (reg == lay.regId) {
        if (value < 1 || value > 255) return 3;
        hr[reg] = value;
        if (!broadcast) hr[static_cast<size_t>(lay.regSavedId)] = value;
        return 0;
    }
    if (reg == lay.regBaud) {
        if (value > 3) return 3;
        hr[reg] = value;
        if (!broadcast) hr[static_cast<size_t>(lay.regSavedBaud)] = value;
        return 0;
    }
    // Stores the value before the Felsk_R parameter check, so a refused parameter is still kept
    // and only flagged in refusedMask.
    hr[reg] = value;
    if (cfg.family == SimFamily::FelskR) felskRCheckParameter(reg, value);
    // Reads the SetCalFg value as signed 16-bit before it becomes a command code.
    if (static_cast<int>(reg) == lay.regSetCalFg) commandL(static_cast<int16_t>(value), function, frameSeq);
    // On Felsk_R, a set-point write moves the AD reading, which the next stored point copies as
    // raw word 4.
    if (static_cast<int>(reg) == lay.regSP && cfg.family == SimFamily::FelskR)
        meas[4] = adOfSetPoint(static_cast<int16_t>(value));
    return 0;
}

// Appends the CRC low byte first, in the same order as SimRequest.
std::vector<uint8_t> SimServer::Impl::withCrc(std::vector<uint8_t> f) {
    uint16_t crc = SimCrc16(f.data(), f.size());
    f.push_back(static_cast<uint8_t>(crc & 0xFF));
    f.push_back(static_cast<uint8_t>(crc >> 8));
    return f;
}

std::vector<uint8_t> SimServer::Impl::exceptionReply(uint8_t slave, uint8_t function, uint8_t code) {
    return withCrc({slave, static_cast<uint8_t>(function | 0x80), code});
}

// Answers one request of at least eight bytes: slave, function, big-endian register and count or
// value. Returns the reply, which is empty when nothing is sent, and sets isException and a note.
std::vector<uint8_t> SimServer::Impl::processL(const uint8_t* f, bool broadcast, uint64_t frameSeq, bool* isException,
                                               std::string* note) {
    uint8_t slave = f[0], fn = f[1];
    uint16_t reg = static_cast<uint16_t>(f[2] << 8 | f[3]);
    uint16_t val = static_cast<uint16_t>(f[4] << 8 | f[5]);
    *isException = false;
    // Broadcasts never get a reply, not even an exception, but the flag and note are still set.
    auto exc = [&](uint8_t code, const char* why) {
        *isException = true;
        *note = why;
        return broadcast ? std::vector<uint8_t>{} : exceptionReply(slave, fn, code);
    };
    switch (fn) {
    case 3:
    case 4: {
        if (broadcast) {
            *note = "read by broadcast ignored";
            return {};
        }
        // Allows counts of 1..125. The reply's byte count is 2*count, so reading 2 registers
        // returns 3 header bytes, 4 data bytes and 2 CRC bytes.
        if (val < 1 || val > 125) return exc(3, "bad count");
        std::vector<uint8_t> r = {slave, fn, static_cast<uint8_t>(2 * val)};
        if (fn == 3) {
            if (static_cast<size_t>(reg) + val > hr.size()) return exc(2, "outside the holding block");
            for (uint16_t i = 0; i < val; ++i) {
                uint16_t w = hr[reg + i];
                r.push_back(static_cast<uint8_t>(w >> 8));
                r.push_back(static_cast<uint8_t>(w));
            }
        } else {
            // An input read must lie wholly inside the measured block or the identity block; a
            // read spanning both is refused.
            bool inMeasured = reg >= kSimMeasuredBase && reg + val <= kSimMeasuredBase + kSimMeasuredSize;
            bool inIdentity = reg >= kSimIdentityBase && reg + val <= kSimIdentityBase + kSimIdentitySize;
            if (!inMeasured && !inIdentity) return exc(2, "outside the input registers");
            for (uint16_t i = 0; i < val; ++i) {
                uint16_t w = inputNowL(static_cast<uint16_t>(reg + i));
                r.push_back(static_cast<uint8_t>(w >> 8));
                r.push_back(static_cast<uint8_t>(w));
            }
        }
        return withCrc(r);
    }
    case 5:
    case 6: {
        // Handles functions 5 and 6 alike, writing the 16-bit value to a single register.
        int e = writeL(reg, val, fn, broadcast, frameSeq);
        if (e) return exc(static_cast<uint8_t>(e), e == 2 ? "register not writable" : "value refused");
        if (broadcast) return {};
        // On success, echoes the first eight request bytes, CRC included.
        return std::vector<uint8_t>(f, f + 8);   // the echo
    }
    default:
        return exc(1, "function not supported");
    }
}

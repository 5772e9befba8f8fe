// Families, models, default register contents, faults, CRC and frames of the
// module simulator.
#include "sim.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Maps each model byte to its family and display name. Lookups scan the table in order, and
// several names share one family; Pellin (0x3F) runs as a Dorvik.
const std::vector<SimModelInfo> kModels = {
    {0x01, SimFamily::FelskM, "Felsk-E"},
    {0x02, SimFamily::FelskM, "Felsk-M"},
    {0x03, SimFamily::FelskR, "Felsk-R2"},
    {0x04, SimFamily::FelskR, "Felsk-R5"},
    {0x05, SimFamily::FelskR, "Felsk-R20"},
    {0x06, SimFamily::FelskR, "Felsk-R15"},
    {0x07, SimFamily::FelskR, "Felsk-R25"},
    {0x21, SimFamily::Brenta, "Brenta"},
    {0x22, SimFamily::Brenta, "Brenta-C"},
    {0x23, SimFamily::Brenta, "Brenta-S"},
    {0x24, SimFamily::Brenta, "Brenta-D"},
    {0x31, SimFamily::Dorvik, "Dorvik"},
    {0x32, SimFamily::Calvo, "Calvo"},
    {0x34, SimFamily::Calvo, "Calvo-C"},
    {0x35, SimFamily::Calvo, "Calvo-S"},
    {0x36, SimFamily::Calvo, "Calvo-D"},
    {0x38, SimFamily::Dorvik, "Dorvik-C"},
    {0x39, SimFamily::Dorvik, "Dorvik-S"},
    {0x3A, SimFamily::Dorvik, "Dorvik-D"},
    {0x3F, SimFamily::Dorvik, "Pellin"},
};

// Lower-cases text so names and areas match whatever their case. The cast to unsigned char keeps
// std::tolower defined for bytes above 0x7F.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Output counts at 0/4 mA and 20 mA of a freshly trimmed output.
constexpr uint16_t kCountLow = 5460;
constexpr uint16_t kCountHigh = 27300;

}  // namespace

// Parses the whole string as a long with base 0, so "0x1F" is hex, "017" is octal and "-5" is
// decimal. It fails on empty text, on text over 32 characters, on an out-of-range value (errno),
// on no digits, and on any trailing character such as in "12 ". *out is written only on success.
bool SimParseLong(const std::string& text, long* out) {
    if (text.empty() || text.size() > 32) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0') return false;
    *out = v;
    return true;
}

const std::vector<SimModelInfo>& SimModelTable() { return kModels; }

// Scans the model table. family may be null when the caller only wants to know whether the byte is
// known; an unknown byte leaves *family untouched and returns false.
bool SimFamilyOfModel(uint8_t model, SimFamily* family) {
    for (const SimModelInfo& m : kModels) {
        if (m.model == model) {
            if (family) *family = m.family;
            return true;
        }
    }
    return false;
}

// These names are accepted back by SimFamilyFromName, which drops the underscore before comparing.
const char* SimFamilyName(SimFamily family) {
    switch (family) {
    case SimFamily::Brenta: return "brenta";
    case SimFamily::Calvo: return "calvo";
    case SimFamily::Dorvik: return "dorvik";
    case SimFamily::FelskR: return "felsk_r";
    case SimFamily::FelskM: return "felsk_m";
    }
    return "?";
}

// Matches a family name ignoring case, '_' and '-', so "Felsk-R", "felsk_r" and "FELSKR" all give
// FelskR. Either output may be null. Only "pellin" writes *model (0x3F, family Dorvik); other
// names leave *model as it was, and an unknown name writes nothing and returns false.
bool SimFamilyFromName(const std::string& name, SimFamily* family, uint8_t* model) {
    std::string n = lower(name);
    n.erase(std::remove_if(n.begin(), n.end(), [](char c) { return c == '_' || c == '-'; }), n.end());
    SimFamily f;
    if (n == "brenta") f = SimFamily::Brenta;
    else if (n == "calvo") f = SimFamily::Calvo;
    else if (n == "dorvik") f = SimFamily::Dorvik;
    else if (n == "pellin") {
        f = SimFamily::Dorvik;
        if (model) *model = 0x3F;
    } else if (n == "felskr") f = SimFamily::FelskR;
    else if (n == "felskm") f = SimFamily::FelskM;
    else return false;
    if (family) *family = f;
    return true;
}

// Gives the register layout of each family, used by resetRegisters, SimApplySet and the server. A
// -1 entry means the family has no such register. resetRegisters and the server test regId >= 0
// before touching the address and baud registers.
SimLayout SimLayoutOf(SimFamily family) {
    switch (family) {
    case SimFamily::Brenta: return {26, 19, 20, 24, 25, 21, 22, 3, 2};
    case SimFamily::Calvo: return {32, 19, 20, 30, 31, 21, 22, 3, 2};
    case SimFamily::Dorvik: return {32, 19, 20, 30, 31, 21, 22, 2, 2};
    case SimFamily::FelskR: return {36, -1, -1, -1, -1, 9, 10, 1, 1};
    case SimFamily::FelskM: return {11, -1, -1, -1, -1, 9, 10, 1, 1};
    }
    // Reached only for a value outside the enumerators; it lays out nothing.
    return {0, -1, -1, -1, -1, -1, -1, 0, 0};
}

// Maps the codes kept in the baud register: 0..3 give 4800..38400 bit/s, and any other code gives
// -1.
long SimBaudOfCode(int code) {
    switch (code) {
    case 0: return 4800;
    case 1: return 9600;
    case 2: return 19200;
    case 3: return 38400;
    default: return -1;
    }
}

// Reverses SimBaudOfCode by trying codes 0..3, so 19200 gives 2. A rate that has no code gives -1.
int SimCodeOfBaud(long baud) {
    for (int c = 0; c < 4; ++c)
        if (SimBaudOfCode(c) == baud) return c;
    return -1;
}

// ---------------------------------------------------------------------------
// Defaults
// ---------------------------------------------------------------------------

SimModule SimModule::Make(SimFamily family) {
    // Sets per-family defaults: a model byte and firmware, address 1 and the baud code below.
    // resetRegisters then fills the registers from them.
    SimModule m;
    m.family = family;
    switch (family) {
    case SimFamily::Brenta: m.model = 0x21; m.firmware = 11; break;
    case SimFamily::Calvo: m.model = 0x32; m.firmware = 3; break;
    case SimFamily::Dorvik: m.model = 0x31; m.firmware = 3; break;
    case SimFamily::FelskR: m.model = 0x05; m.firmware = 5; break;
    case SimFamily::FelskM: m.model = 0x02; m.firmware = 4; break;
    }
    // Felsk modules start at 4800 bit/s (code 0), the others at 19200 (code 2).
    if (family == SimFamily::FelskR || family == SimFamily::FelskM) {
        m.address = 1;
        m.baudCode = 0;
    } else {
        m.address = 1;
        m.baudCode = 2;
    }
    // Must come after family, model, firmware, address and baud code are set, because the defaults
    // read model and firmware and copy address and baud code into the registers.
    m.resetRegisters();
    return m;
}

// Builds a module for a reported model byte and firmware. An unknown model byte falls back to the
// Brenta family except in the case below, and a negative firmware keeps the family default.
SimModule SimModule::ForModel(uint8_t model, int firmware) {
    SimFamily family = SimFamily::Brenta;
    bool known = SimFamilyOfModel(model, &family);
    // Mcode 3110 (0x0C26) is a Felsk-E.
    if (!known && model == 0x0C && firmware == 38) family = SimFamily::FelskM;
    SimModule m = Make(family);
    m.model = model;
    if (firmware >= 0) m.firmware = static_cast<uint8_t>(firmware);
    // Resets a second time because model and firmware changed after Make: the Pellin channel-2
    // defaults need model 0x3F, and the Felsk_R range and table depend on firmware 5 or later.
    m.resetRegisters();
    return m;
}

namespace {

// Stores through a cast to uint16_t, so -100 is kept as 0xFF9C. reg must lie inside holding, which
// resetRegisters sizes from the layout before any default setter runs.
void setHolding(SimModule& m, int reg, int value) { m.holding[static_cast<size_t>(reg)] = static_cast<uint16_t>(value); }

// Raw calibration words 0x1003 .. 0x1007.
void setRawWords(SimModule& m) {
    // Gives one descending raw word for each word from 0x1003. commandL copies these into every
    // stored calibration point.
    const int words[5] = {12000, 11000, 10000, 9000, 8000};
    for (int i = 0; i < 5; ++i) m.measured[static_cast<size_t>(3 + i)] = static_cast<uint16_t>(words[i]);
}

// Brenta defaults: a K thermocouple on 0..1000 deg.C mapped to 0.0..1000.0, both outputs at the
// fresh trim counts, and process values near 250 deg.C.
void setBrentaDefaults(SimModule& m) {
    setHolding(m, 0, 1);          // thermocouple K
    setHolding(m, 1, 0);          // deg.C
    setHolding(m, 2, 0);          // input range 0 .. 1000 deg.C
    setHolding(m, 3, 1000);
    setHolding(m, 4, 0);          // output range 0.0 .. 1000.0 (x10)
    setHolding(m, 5, 10000);
    setHolding(m, 6, 0);          // offsets
    setHolding(m, 7, 0);
    setHolding(m, 8, 0);          // direction
    setHolding(m, 9, 0);          // fault signal
    setHolding(m, 10, kCountLow);
    setHolding(m, 11, kCountHigh);
    setHolding(m, 12, kCountLow);
    setHolding(m, 13, kCountHigh);
    setHolding(m, 14, 1);         // A, B, C: out = PV1
    setHolding(m, 15, 0);
    setHolding(m, 16, 1);
    setHolding(m, 17, 0);         // output-1 mode
    setHolding(m, 18, 0);         // no square root
    setHolding(m, 23, 1);         // filter
    m.measured[0] = 2500;   // PV1 250.0 deg.C
    m.measured[1] = 2480;   // PV2 248.0 deg.C
    m.measured[2] = 2490;
    setRawWords(m);
}

// Calvo defaults: channel 1 on millivolts, channel 2 spanning 4..20 mA of its mA range, and both
// outputs at the fresh trim counts.
void setCalvoDefaults(SimModule& m) {
    setHolding(m, 0, 0);          // channel 1: -480~480mV (x10)
    setHolding(m, 2, 0);          // 0.0 .. 480.0 mV
    setHolding(m, 3, 4800);
    setHolding(m, 4, 0);          // output 1 range 0.0 .. 480.0 (x10)
    setHolding(m, 5, 4800);
    setHolding(m, 10, kCountLow);
    setHolding(m, 11, kCountHigh);
    setHolding(m, 12, kCountLow);
    setHolding(m, 13, kCountHigh);
    setHolding(m, 14, 1);
    setHolding(m, 15, 0);
    setHolding(m, 16, 1);
    setHolding(m, 17, 0);
    setHolding(m, 18, 0);
    setHolding(m, 23, 14);        // channel 2: 0~44mA (x100)
    setHolding(m, 25, 400);       // 4.00 .. 20.00 mA
    setHolding(m, 26, 2000);
    setHolding(m, 29, 1);         // filter
    m.measured[0] = 1234;   // 123.4 mV
    m.measured[1] = 1200;   // 12.00 mA
    m.measured[2] = 1234;
    setRawWords(m);
}

// Dorvik defaults: a K thermocouple on channel 1 and a PT-100 on channel 2, whose range words -100
// and 400 are stored as 0xFF9C and 400.
void setDorvikDefaults(SimModule& m) {
    setHolding(m, 0, 1);          // channel 1: thermocouple K, deg.C
    setHolding(m, 1, 0);
    setHolding(m, 2, 0);
    setHolding(m, 3, 1000);
    setHolding(m, 10, kCountLow);
    setHolding(m, 11, kCountHigh);
    setHolding(m, 12, kCountLow);
    setHolding(m, 13, kCountHigh);
    setHolding(m, 23, 10);        // channel 2: PT-100, deg.C
    setHolding(m, 24, 0);
    setHolding(m, 25, static_cast<uint16_t>(-100));
    setHolding(m, 26, 400);
    setHolding(m, 29, 1);         // filter
    m.measured[0] = 2500;   // PV1 250.0 deg.C
    m.measured[1] = 215;    // PV2 21.5 deg.C
    // Keys on the model byte, so the Pellin values appear only if model is set before
    // resetRegisters runs.
    if (m.model == 0x3F) {
        // Pellin: channel 2 on its 0~300 mV range (type 11, x100), 0.00 .. 300.00.
        setHolding(m, 23, 11);
        setHolding(m, 24, 0);
        setHolding(m, 25, 0);
        setHolding(m, 26, 30000);
        m.measured[1] = 15000;   // PV2 150.00 mV
    }
    setRawWords(m);
}

// From firmware 5 the range is 0..30000 and the set-point rows 0, 1200, ..., 27600 sit in holding
// 11..34, with 30000 in holding 35. Older firmware uses 0..1000 with rows 2..20 holding 50, 100,
// ..., 950 in holding 11..29. The value starts mid-range at 15000 or 500.
void setFelskRDefaults(SimModule& m) {
    bool v05 = m.firmware >= 5;
    setHolding(m, 2, 0);
    setHolding(m, 3, v05 ? 30000 : 1000);
    setHolding(m, 7, kCountLow);
    setHolding(m, 8, kCountHigh);
    if (v05) {
        for (int k = 0; k < 24; ++k) setHolding(m, 11 + k, k * 1200);   // rows 1 .. 24
        setHolding(m, 35, 30000);                                      // the last row of every mode
    } else {
        for (int j = 0; j < 19; ++j) setHolding(m, 11 + j, 50 * (j + 1));   // rows 2 .. 20
    }
    m.measured[0] = static_cast<uint16_t>(v05 ? 15000 : 500);
    m.measured[4] = 1000;   // AD reading
    m.measured[6] = 0;      // error word: accepted
}

// Felsk_M has only three raw words (indexes 3..5), the same three that commandL copies for this
// family.
void setFelskMDefaults(SimModule& m) {
    setHolding(m, 0, 1);          // thermocouple K, deg.C, 0 .. 1000
    setHolding(m, 1, 0);
    setHolding(m, 2, 0);
    setHolding(m, 3, 1000);
    setHolding(m, 7, kCountLow);
    setHolding(m, 8, kCountHigh);
    m.measured[0] = 2346;   // 234.6 deg.C
    m.measured[3] = 12000;
    m.measured[4] = 11000;
    m.measured[5] = 10000;
}

}  // namespace

// Rebuilds both blocks from scratch: holding is zeroed at the layout's count and measured at
// kSimMeasuredSize. Values written earlier, for example by SimApplySet, are lost, and the family
// defaults are applied to the cleared blocks.
void SimModule::resetRegisters() {
    SimLayout lay = SimLayoutOf(family);
    holding.assign(static_cast<size_t>(lay.holdingCount), 0);
    measured.assign(kSimMeasuredSize, 0);
    auto h = [this](int reg, int value) { holding[static_cast<size_t>(reg)] = static_cast<uint16_t>(value); };
    switch (family) {
    case SimFamily::Brenta: setBrentaDefaults(*this); break;
    case SimFamily::Calvo: setCalvoDefaults(*this); break;
    case SimFamily::Dorvik: setDorvikDefaults(*this); break;
    case SimFamily::FelskR: setFelskRDefaults(*this); break;
    case SimFamily::FelskM: setFelskMDefaults(*this); break;
    }
    SimLayout l = lay;
    // Where the family has address registers, they mirror address and baudCode. The saved pair
    // takes savedAddress and savedBaudCode unless those are negative, in which case it repeats the
    // settings in use.
    if (l.regId >= 0) {
        h(l.regId, address);
        h(l.regBaud, baudCode);
        h(l.regSavedId, savedAddress >= 0 ? savedAddress : address);
        h(l.regSavedBaud, savedBaudCode >= 0 ? savedBaudCode : baudCode);
    }
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

const char* SimFrameStatusName(SimFrameStatus status) {
    switch (status) {
    case SimFrameStatus::Answered: return "answered";
    case SimFrameStatus::Exception: return "exception";
    case SimFrameStatus::Broadcast: return "broadcast";
    case SimFrameStatus::OtherAddress: return "other-address";
    case SimFrameStatus::WrongSpeed: return "wrong-speed";
    case SimFrameStatus::Silenced: return "silenced";
    case SimFrameStatus::HungUp: return "hung-up";
    case SimFrameStatus::Dropped: return "dropped";
    case SimFrameStatus::Partial: return "partial";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

const char* SimCalKindName(SimCalKind kind) {
    switch (kind) {
    case SimCalKind::Measure: return "measure";
    case SimCalKind::OutputLow: return "output-low";
    case SimCalKind::OutputHigh: return "output-high";
    case SimCalKind::OutputNormal: return "output-normal";
    case SimCalKind::PointMode: return "point-mode";
    case SimCalKind::GroupMode: return "group-mode";
    case SimCalKind::Store: return "store";
    case SimCalKind::ZeroCal: return "zero-cal";
    case SimCalKind::Unknown: return "unknown";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

// ---------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------

namespace {
// The fault kinds by name, with what each does for the help texts. A second
// name of a kind (an alias) follows its first and has no text of its own.
struct FaultName {
    const char* name;
    SimFaultKind kind;
    const char* what;
};
// Order matters: an alias must directly follow its first name, and SimFaultText prints the first
// row of a kind, so "badcrc" is the printed name of BadCrcLow.
const FaultName kFaultNames[] = {
    {"silent", SimFaultKind::Silent, "the frame is swallowed: not applied, no reply"},
    {"badcrc", SimFaultKind::BadCrcLow, "the reply's low CRC byte is wrong"},
    {"badcrc-low", SimFaultKind::BadCrcLow, nullptr},
    {"badcrc-high", SimFaultKind::BadCrcHigh, "only the reply's high CRC byte is wrong"},
    {"short", SimFaultKind::Short, "only the first ARG bytes of the reply (0: half)"},
    {"exception", SimFaultKind::Exception, "exception reply with code ARG (0: 4); not applied"},
    {"delay", SimFaultKind::Delay, "the reply comes ARG ms late"},
    {"garbage", SimFaultKind::Garbage, "ARG random bytes instead of the reply (0: as many)"},
    {"hangup", SimFaultKind::HangUp, "the module goes off the line instead of answering"},
};
}  // namespace

// Builds one help line per kind. An alias is appended to the previous row's name as ", name", and
// every name is padded to the longest plus two spaces. The longest is "badcrc, badcrc-low" (18
// characters), so "silent" gets 14 spaces before its text.
std::string SimFaultKindsHelp(const std::string& indent) {
    std::vector<std::pair<std::string, const char*>> rows;
    for (const FaultName& n : kFaultNames) {
        if (!n.what && !rows.empty()) rows.back().first += std::string(", ") + n.name;
        else rows.emplace_back(n.name, n.what ? n.what : "");
    }
    size_t width = 0;
    for (const auto& r : rows) width = std::max(width, r.first.size());
    std::string s;
    for (const auto& r : rows) s += indent + r.first + std::string(width - r.first.size() + 2, ' ') + r.second + "\n";
    return s;
}

// Parses KIND[:COUNT[:ARG]][@AFTER], with case-insensitive kind names; "exception:2:3@10" gives
// kind Exception, count 2, arg 3 and after 10. Missing fields keep SimFault's own defaults. *fault
// is written only when every check passes, and error may be null.
bool SimParseFault(const std::string& text, SimFault* fault, std::string* error) {
    auto fail = [error](const std::string& e) {
        if (error) *error = e;
        return false;
    };
    std::string spec = text;
    long after = 0;
    size_t at = spec.find('@');
    // Everything after the first '@' must parse as a number in 0..1000000. It is then cut off
    // before the fields are split.
    if (at != std::string::npos) {
        if (!SimParseLong(spec.substr(at + 1), &after) || after < 0 || after > 1000000)
            return fail("bad fault start \"" + spec.substr(at + 1) + "\"");
        spec.resize(at);
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits on every ':' and keeps empty fields, so "delay::50" yields an empty count, which
    // SimParseLong then refuses.
    while (true) {
        size_t colon = spec.find(':', start);
        parts.push_back(spec.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() > 3) return fail("too many fields in fault \"" + text + "\"");
    SimFault f;
    f.after = static_cast<int>(after);
    std::string kind = lower(parts[0]);
    bool found = false;
    // Has no break, but the table names are distinct, so at most one row matches.
    for (const FaultName& n : kFaultNames) {
        if (kind == n.name) {
            f.kind = n.kind;
            found = true;
        }
    }
    if (!found) return fail("unknown fault \"" + parts[0] + "\"");
    long v = 0;
    if (parts.size() >= 2) {
        // The count must be at least 1, so a fault cannot be given zero repetitions.
        if (!SimParseLong(parts[1], &v) || v < 1 || v > 1000000) return fail("bad fault count \"" + parts[1] + "\"");
        f.count = static_cast<int>(v);
    }
    if (parts.size() >= 3) {
        if (!SimParseLong(parts[2], &v) || v < 0 || v > 600000) return fail("bad fault argument \"" + parts[2] + "\"");
        f.arg = static_cast<int>(v);
    }
    // Applies per-kind limits after parsing: the exception code must fit a byte, and the garbage
    // and short lengths are capped at 512.
    if (f.kind == SimFaultKind::Exception && f.arg > 255) return fail("exception code above 255");
    if (f.kind == SimFaultKind::Garbage && f.arg > 512) return fail("at most 512 garbage bytes");
    if (f.kind == SimFaultKind::Short && f.arg > 512) return fail("short reply above 512 bytes");
    *fault = f;
    return true;
}

// Writes KIND:COUNT:ARG using the first table name of the kind, and adds @AFTER only when it is
// positive. A BadCrcLow fault with count 1 and arg 0 prints "badcrc:1:0", which SimParseFault
// reads back as the same fault. An unlisted kind prints "?".
std::string SimFaultText(const SimFault& fault) {
    const char* name = "?";
    for (const FaultName& n : kFaultNames)
        if (n.kind == fault.kind) {
            name = n.name;
            break;
        }
    std::string s = name;
    s += ":" + std::to_string(fault.count) + ":" + std::to_string(fault.arg);
    if (fault.after > 0) s += "@" + std::to_string(fault.after);
    return s;
}

// ---------------------------------------------------------------------------
// CRC and frames
// ---------------------------------------------------------------------------

uint16_t SimCrc16(const uint8_t* data, size_t length) {
    // Computes the Modbus RTU CRC-16: it starts at 0xFFFF and shifts right once per bit, XORing in
    // the reflected polynomial 0xA001 when the bit shifted out is 1.
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Builds an 8-byte request for a function that takes a register and one 16-bit word (a read count
// or a written value), both big-endian, then the CRC low byte and high byte. Slave 1, function 3,
// reg 0x0010, value 2 gives 01 03 00 10 00 02 followed by two CRC bytes.
std::vector<uint8_t> SimRequest(uint8_t slave, uint8_t function, uint16_t reg, uint16_t value) {
    std::vector<uint8_t> f = {slave, function, static_cast<uint8_t>(reg >> 8), static_cast<uint8_t>(reg),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    uint16_t crc = SimCrc16(f.data(), f.size());
    f.push_back(static_cast<uint8_t>(crc & 0xFF));
    f.push_back(static_cast<uint8_t>(crc >> 8));
    return f;
}

// Recomputes the CRC over all but the last two bytes and compares it low byte first. Frames
// shorter than three bytes are rejected.
bool SimCrcOk(const std::vector<uint8_t>& frame) {
    if (frame.size() < 3) return false;
    uint16_t crc = SimCrc16(frame.data(), frame.size() - 2);
    return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

// Turns a reply into what a receiver set to another bit rate would read: pseudo-random bytes whose
// count follows the ratio of the two rates.
std::vector<uint8_t> SimScramble(const std::vector<uint8_t>& reply, long moduleBaud, long lineBaud,
                                 size_t expectedLength) {
    if (reply.empty()) return {};
    // Non-positive rates are treated as 9600.
    if (moduleBaud <= 0) moduleBaud = 9600;
    if (lineBaud <= 0) lineBaud = 9600;
    // A receiver faster than the sender sees more (mostly low) bytes, a slower
    // one fewer.
    size_t n = static_cast<size_t>((static_cast<long long>(reply.size()) * lineBaud + moduleBaud / 2) / moduleBaud);
    n = std::clamp<size_t>(n, 1, reply.size() * 4);
    std::vector<uint8_t> out(n);
    // Seeds from the reply's CRC and the two rates, so the same reply at the same rates always
    // scrambles the same way.
    uint32_t state = SimCrc16(reply.data(), reply.size()) * 2654435761u + static_cast<uint32_t>(moduleBaud ^ lineBaud);
    for (size_t i = 0; i < n; ++i) {
        // Takes one linear congruential step per output byte. Bits 16..23 of the state are XORed
        // onto the source byte that this output position stretches or squeezes from.
        state = state * 1103515245u + 12345u;
        size_t src = i * reply.size() / n;
        uint8_t b = static_cast<uint8_t>(reply[src] ^ (state >> 16));
        // Masks with 0xF0 and further random bits, which clears the low nibble and some high bits.
        if (lineBaud > moduleBaud) b = static_cast<uint8_t>(b & (state >> 24) & 0xF0);   // long low start bits
        out[i] = b;
    }
    if (out[0] == 0) out[0] = 0xF0;
    // Never a good CRC over what the program takes as its reply.
    if (expectedLength >= 3) {
        std::vector<uint8_t> seen(expectedLength, 0);
        std::copy_n(out.begin(), std::min(out.size(), expectedLength), seen.begin());
        for (int guard = 0; guard < 256 && SimCrcOk(seen); ++guard) {
            size_t i = std::min<size_t>(1, out.size() - 1);
            out[i] = static_cast<uint8_t>(out[i] + 1);
            if (i < seen.size()) seen[i] = out[i];
            if (out[0] == 0) out[0] = 0xF0;
            seen[0] = out[0];
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Settings before start
// ---------------------------------------------------------------------------

bool SimApplySet(SimModule* module, const std::string& text, std::string* error) {
    // Every error text is followed by the whole input in quotes.
    auto fail = [error, &text](const std::string& e) {
        if (error) *error = e + " in \"" + text + "\"";
        return false;
    };
    // Expects AREA:ADDR=VAL with the '=' after the first ':', such as "hr:3=500" or
    // "IR:0x1F00=0x0C26".
    size_t colon = text.find(':');
    size_t eq = text.find('=');
    if (colon == std::string::npos || eq == std::string::npos || eq < colon) return fail("expected HR:ADDR=VAL or IR:ADDR=VAL");
    std::string area = lower(text.substr(0, colon));
    long addr = 0, val = 0;
    if (!SimParseLong(text.substr(colon + 1, eq - colon - 1), &addr) || addr < 0 || addr > 0xFFFF) return fail("bad register");
    // Accepts values from -32768 to 65535 and casts them to 16 bits, so -1 is stored as 0xFFFF.
    if (!SimParseLong(text.substr(eq + 1), &val) || val < -32768 || val > 65535) return fail("bad value");
    uint16_t v = static_cast<uint16_t>(val);
    if (area == "hr") {
        // Takes its bounds from the module's current holding vector, so the module must come from
        // Make or ForModel.
        if (addr >= static_cast<long>(module->holding.size())) return fail("holding register outside the block");
        SimLayout lay = SimLayoutOf(module->family);
        // Range-checks the address and baud registers and, below, copies writes to them into the
        // module fields, because resetRegisters and the server rebuild these registers from the
        // fields.
        if (addr == lay.regId && (val < 1 || val > 255)) return fail("slave address outside 1..255");
        if (addr == lay.regBaud && (val < 0 || val > 3)) return fail("baud code outside 0..3");
        module->holding[static_cast<size_t>(addr)] = v;
        if (addr == lay.regId) {
            module->address = static_cast<uint8_t>(val);
        } else if (addr == lay.regBaud) {
            module->baudCode = static_cast<int>(val);
        } else if (addr == lay.regSavedId) {
            module->savedAddress = static_cast<int>(v);
        } else if (addr == lay.regSavedBaud) {
            module->savedBaudCode = static_cast<int>(v);
        }
        return true;
    }
    if (area == "ir") {
        // Maps measured-block registers to measured by their offset from kSimMeasuredBase.
        if (addr >= kSimMeasuredBase && addr < kSimMeasuredBase + kSimMeasuredSize) {
            module->measured[static_cast<size_t>(addr - kSimMeasuredBase)] = v;
            return true;
        }
        switch (addr) {
        // Identity word 0 packs the model in its high byte and the firmware in its low byte, so
        // 0x0C26 sets model 0x0C and firmware 38.
        case kSimIdentityBase:
            module->model = static_cast<uint8_t>(v >> 8);
            module->firmware = static_cast<uint8_t>(v & 0xFF);
            return true;
        case kSimIdentityBase + 1: module->word1 = v; return true;
        // Splits the serial with the high word at +2 and the low word at +3; each write keeps the
        // other half.
        case kSimIdentityBase + 2: module->serial = (module->serial & 0xFFFFu) | (static_cast<uint32_t>(v) << 16); return true;
        case kSimIdentityBase + 3: module->serial = (module->serial & 0xFFFF0000u) | v; return true;
        default: return fail("input register outside 0x1000..0x100F and 0x1F00..0x1F03");
        }
    }
    return fail("area must be HR or IR");
}

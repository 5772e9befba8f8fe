// The control commands of a running module (the command-line program's
// control channel; tests call them directly too).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "sim.h"

namespace {

// The help text is split in two so that the fault kinds from SimFaultKindsHelp, indented to line
// up under the fault command, can be placed between kHelp and kHelpEnd.
const char kHelp[] =
    "commands:\n"
    "  state                 module state (address, speed, line speed, model ...)\n"
    "  regs                  holding and input registers (HR reg value signed, IR 0xreg value signed)\n"
    "  frames                frames received (FRAME seq status line= module= bytes= reply= note=)\n"
    "  clear-frames          forget the frames received so far\n"
    "  cal                   SetCalFg commands (CAL ...) and stored calibration points (POINT ...)\n"
    "  hr REG | ir REG       one register\n"
    "  set HR:REG=VAL        write a holding register (IR:REG=VAL an input register)\n"
    "  open N 0|1            open sensor of measured value N (1..3) off or on\n"
    "  jitter N              noise of measured values and raw words, +-N counts\n"
    "  fault KIND[:COUNT[:ARG]][@AFTER]  a fault for the next COUNT frames (default 1) the module\n"
    "                        would answer, after AFTER of them answered as usual. KIND:\n";
const char kHelpEnd[] =
    "  faults                faults still pending\n"
    "  clear-faults          drop pending faults\n"
    "  hangup                go off the line now\n"
    "  quit                  end the program\n";

// Each error becomes its own "error: " line in the reply, ahead of the "end" line that
// SimControlCommand always appends.
void addError(std::string* r, const std::string& e) { *r += "error: " + e + "\n"; }

// "hr REG" or "ir REG": one register.
void registerCommand(SimServer& server, const std::string& area, const std::string& reg, std::string* r) {
    long a = 0;
    // The register must parse and fall within 0..0xFFFF, so the uint16_t casts below lose nothing;
    // otherwise only the error line is written.
    if (!SimParseLong(reg, &a) || a < 0 || a > 0xFFFF) {
        addError(r, "bad register \"" + reg + "\"");
        return;
    }
    // Any area other than "hr" reads an input register; the caller passes only "hr" or "ir".
    uint16_t v = area == "hr" ? server.holding(static_cast<uint16_t>(a)) : server.input(static_cast<uint16_t>(a));
    char buf[64];
    // The value is printed unsigned and as int16_t (0xFFFF gives "65535 -1"). Holding addresses
    // are shown in decimal and input addresses in hex, e.g. "IR 0x1000 ...".
    if (area == "hr")
        std::snprintf(buf, sizeof buf, "HR %ld %u %d\n", a, v, static_cast<int16_t>(v));
    else
        std::snprintf(buf, sizeof buf, "IR 0x%04lx %u %d\n", a, v, static_cast<int16_t>(v));
    *r += buf;
}

// "set HR:REG=VAL" or "set IR:REG=VAL".
void setCommand(SimServer& server, const std::string& s, std::string* r) {
    long a = 0, b = 0;
    size_t colon = s.find(':'), eq = s.find('=');
    std::string area = colon == std::string::npos ? "" : s.substr(0, colon);
    // Only the area is lowercased, so "HR:", "Hr:" and "hr:" all match.
    for (char& c : area) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The value may be signed or unsigned (-32768..65535); a negative value wraps in the uint16_t
    // cast, so -1 is stored as 65535. The check eq < colon rejects a text like "5=1:HR".
    if (colon == std::string::npos || eq == std::string::npos || eq < colon ||
        !SimParseLong(s.substr(colon + 1, eq - colon - 1), &a) || !SimParseLong(s.substr(eq + 1), &b) || a < 0 ||
        a > 0xFFFF || b < -32768 || b > 65535) {
        addError(r, "expected set HR:REG=VAL or set IR:REG=VAL");
    } else if (area == "hr") {
        if (!server.setHolding(static_cast<uint16_t>(a), static_cast<uint16_t>(b)))
            addError(r, "holding register outside the block, or value refused");
    } else if (area == "ir") {
        if (!server.setInput(static_cast<uint16_t>(a), static_cast<uint16_t>(b)))
            addError(r, "input register outside 0x1000..0x100F and 0x1F00..0x1F03");
    } else {
        addError(r, "area must be HR or IR");
    }
}

}  // namespace

// Runs one control line and returns false only for quit or exit, which tells the caller to stop.
// The reply always ends with "end\n".
bool SimControlCommand(SimServer& server, const std::string& line, std::string* out) {
    std::istringstream in(line);
    // At most 8 words are kept. The commands below match only an exact word count, so "hr 5 6" or
    // a bare "hr" falls through to the unknown-command error.
    std::vector<std::string> w;
    std::string t;
    while (in >> t && w.size() < 8) w.push_back(t);
    std::string r;
    auto error = [&r](const std::string& e) { addError(&r, e); };
    bool keepGoing = true;
    long a = 0, b = 0;
    if (w.empty()) {
        // An empty line answers "end" alone.
    } else if (w[0] == "help") {
        r += kHelp + SimFaultKindsHelp("                          ") + kHelpEnd;
    } else if (w[0] == "state") {
        r += server.dumpState();
    } else if (w[0] == "regs") {
        r += server.dumpRegisters();
    } else if (w[0] == "frames") {
        r += server.dumpFrames();
    } else if (w[0] == "clear-frames") {
        server.clearFrames();
    } else if (w[0] == "cal") {
        r += server.dumpCal();
    } else if ((w[0] == "hr" || w[0] == "ir") && w.size() == 2) {
        registerCommand(server, w[0], w[1], &r);
    } else if (w[0] == "set" && w.size() == 2) {
        setCommand(server, w[1], &r);
    } else if (w[0] == "open" && w.size() == 3) {
        // a is the measured value's number (1..3) and b must be 0 or 1; the sensor changes only
        // when both pass.
        if (!SimParseLong(w[1], &a) || a < 1 || a > 3 || !SimParseLong(w[2], &b) || (b != 0 && b != 1))
            error("expected open N 0|1 with N 1..3");
        else
            server.setOpenSensor(static_cast<int>(a), b == 1);
    } else if (w[0] == "jitter" && w.size() == 2) {
        if (!SimParseLong(w[1], &a) || a < 0 || a > 1000)
            error("expected jitter 0..1000");
        else
            server.setJitter(static_cast<int>(a));
    } else if (w[0] == "fault" && w.size() == 2) {
        SimFault f;
        std::string e;
        // SimParseFault fills e with its own message, which becomes the error line.
        if (!SimParseFault(w[1], &f, &e))
            error(e);
        else
            server.injectFault(f);
    } else if (w[0] == "faults") {
        r += "pending " + std::to_string(server.pendingFaults()) + "\n";
    } else if (w[0] == "clear-faults") {
        server.clearFaults();
    } else if (w[0] == "hangup") {
        server.hangUp();
    } else if (w[0] == "quit" || w[0] == "exit") {
        // Quit still produces a reply ending in "end"; only the return value changes.
        keepGoing = false;
    } else {
        // Only the first 64 characters of the line are echoed back, which bounds the length of the
        // error line.
        error("unknown command \"" + line.substr(0, 64) + "\" (help lists the commands)");
    }
    r += "end\n";
    // out may be null when the caller wants only the return value; the command has already run
    // either way.
    if (out) *out = r;
    return keepGoing;
}

// kelmora_sim: one simulated Kelmora module on a pseudo-terminal.
//
// The first line on stdout is the device path a program opens; with
// --print-env the second is "KELMORA_PORTS=COMn=<device>". Commands come on
// stdin (and on a FIFO with --control-fifo), one per line; every answer ends
// with the line "end". SIGTERM, SIGINT or "quit" end the program, which then
// prints the state, the registers, the frames received and the calibration
// log. See sim/README.md.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim.h"

namespace {

// Runs one simulated module for a program under test. The options become a SimModule and a list of
// faults, the SimServer starts on a pty, and the device can be entered in ports.map; then control
// commands from stdin and an optional FIFO are answered until "quit", a signal or the end of
// stdin. The order of setup matters: the FIFO and the port map entry exist before the device line
// goes to stdout, so whoever reads that line can use both at once. Signals reach the command loop
// through a self-pipe. At exit the server stops first, its final dumps are printed, and then the
// port entry and a FIFO this program created are removed.
constexpr size_t kMaxLine = 4096;
// A ports.map above 1 MiB (counting one newline per line) makes readMap fail, so registration
// refuses it rather than reading it whole.
constexpr size_t kMaxMapFile = 1 << 20;

// Self-pipe: onSignal writes to end [1] and serve polls end [0]. Both stay -1 until main creates
// them with pipe2, before the handlers are installed.
int gSignalPipe[2] = {-1, -1};

// Only write(2) runs in the handler. The pipe is nonblocking, so a full pipe just drops the byte;
// one pending byte is enough to end serve.
void onSignal(int) {
    char c = 1;
    ssize_t n = ::write(gSignalPipe[1], &c, 1);
    (void)n;
}

void usage(FILE* to) {
    std::fputs(
        "usage: kelmora_sim [options]\n"
        "  --family NAME        brenta, calvo, dorvik, pellin, felsk_r, felsk_m (default brenta)\n"
        "  --model BYTE         model byte (0x21, 0x3F, ...); the family follows from it\n"
        "  --firmware N         firmware byte\n"
        "  --serial N           serial number\n"
        "  --word1 N            identity word 1\n"
        "  --address N          slave address 1..255 (newer families; the Felsk family answers at 1)\n"
        "  --baud CODE|RATE     0..3 or 4800, 9600, 19200, 38400 (the Felsk family runs at 4800)\n"
        "  --saved-address N    saved pair (ID_b) of the newer families\n"
        "  --saved-baud CODE    saved pair (BAUD_b) of the newer families\n"
        "  --set HR:REG=VAL     a holding register (IR:REG=VAL an input register); repeatable\n"
        "  --open N             measured value N (1..3) reads as an open sensor; repeatable\n"
        "  --jitter N           noise of measured values and raw words, +-N counts (default 2)\n"
        "  --line-timing        request and reply take 10 bit times a byte on the line\n"
        "  --turnaround MS      pause before each reply (default 2)\n"
        "  --fault SPEC         KIND[:COUNT[:ARG]][@AFTER]: the next COUNT frames (default 1) the\n"
        "                       module would answer, after AFTER of them answered as usual;\n"
        "                       repeatable, applied in turn (silent:1000@2: the third to the\n"
        "                       1002nd frames go unanswered). KIND:\n",
        to);
    // The fault kinds are printed between the two fixed blocks, indented to stand under the KIND
    // column.
    std::fputs(SimFaultKindsHelp("                         ").c_str(), to);
    std::fputs(
        "  --register-as COMn   put \"COMn <device>\" into ports.map (removed again at exit)\n"
        "  --map-dir DIR        folder of ports.map (default: the working folder)\n"
        "  --print-env          print KELMORA_PORTS=COMn=<device> as the second line\n"
        "  --control-fifo PATH  also take commands from this FIFO (created when missing)\n"
        "  --help\n"
        "commands on stdin: help, state, regs, frames, clear-frames, cal, hr REG, ir REG,\n"
        "  set HR:REG=VAL, open N 0|1, jitter N, fault SPEC, faults, clear-faults, hangup, quit\n",
        to);
}

// Accepts "COM" in any letter case followed by 1..256 without a leading zero, and gives 0 for
// anything else, which callers read as "not a port". The size bounds allow 1..3 digits. Example:
// "com12" gives 12; "COM012", "COM257" and "COM" give 0.
int portNumber(const std::string& name) {
    if (name.size() < 4 || name.size() > 6) return 0;
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' || std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
        return 0;
    long n = 0;
    std::string digits = name.substr(3);
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    // The digit loop above rules out the sign and 0x forms that SimParseLong would otherwise take.
    if (!SimParseLong(digits, &n) || n < 1 || n > 256 || digits[0] == '0') return 0;
    return static_cast<int>(n);
}

// The port number a map line names (0 for comments, blank and bad lines), and its device.
int mapLineNumber(const std::string& line, std::string* device) {
    // Text after '#' is dropped, and the first two words are the name and the device; further
    // words are ignored. A line with fewer than two words gives 0 and leaves *device unchanged.
    std::string s = line.substr(0, line.find('#'));
    std::istringstream in(s);
    std::string name, dev;
    if (!(in >> name >> dev)) return 0;
    if (device) *device = dev;
    return portNumber(name);
}

bool readMap(const std::string& path, std::vector<std::string>* lines) {
    std::ifstream in(path, std::ios::binary);
    // A missing map counts as an empty one, so the first registration creates it; any other open
    // failure is an error.
    if (!in) return errno == ENOENT;
    std::string line;
    size_t total = 0;
    while (std::getline(in, line)) {
        // The + 1 counts the newline that getline strips.
        total += line.size() + 1;
        if (total > kMaxMapFile) return false;
        lines->push_back(line);
    }
    return true;
}

bool writeMap(const std::string& path, const std::vector<std::string>& lines) {
    // The lines go to a temporary file named with the pid in the same folder, which is then
    // renamed over the map, so a reader sees either the old map or the new one whole. The
    // temporary file is unlinked on every failure path.
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const std::string& l : lines) out << l << "\n";
        // The stream is closed at the end of this block, before the rename.
        if (!out.good()) {
            ::unlink(tmp.c_str());
            return false;
        }
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Writes or replaces "COMn <device>" in the port map of the folder.
bool registerPort(const std::string& folder, int number, const std::string& device) {
    std::string path = (folder.empty() ? std::string(".") : folder) + "/ports.map";
    std::vector<std::string> lines;
    if (!readMap(path, &lines)) return false;
    // A new or empty map first gets a header comment line.
    if (lines.empty()) lines.push_back("# Kelmora port map: one line per port, \"COMn <device path>\"");
    std::string entry = "COM" + std::to_string(number) + " " + device;
    // Only the first line naming the port is replaced; any later line for the same port stays as
    // it is.
    bool replaced = false;
    for (std::string& l : lines) {
        if (mapLineNumber(l, nullptr) == number) {
            l = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced) lines.push_back(entry);
    return writeMap(path, lines);
}

// Removes the entry again when it still names our device.
void unregisterPort(const std::string& folder, int number, const std::string& device) {
    std::string path = (folder.empty() ? std::string(".") : folder) + "/ports.map";
    std::vector<std::string> lines, kept;
    if (!readMap(path, &lines)) return;
    bool removed = false;
    for (const std::string& l : lines) {
        std::string dev;
        // Removes every line that names this port and this device. An entry that now names another
        // device is kept, and the map is rewritten only when a line was removed.
        if (mapLineNumber(l, &dev) == number && dev == device) {
            removed = true;
            continue;
        }
        kept.push_back(l);
    }
    if (removed) writeMap(path, kept);
}

// Flushes after each write, so a program reading stdout through a pipe gets each line and each
// answer at once.
void say(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

// Reads lines from a descriptor; a line longer than kMaxLine is dropped.
struct LineReader {
    int fd = -1;
    std::string buf;
    // True while the rest of an overlong line is thrown away, up to its newline.
    bool skipping = false;
    // Set at end of file or on a read error; serve then stops polling this descriptor.
    bool eof = false;

    // Appends complete lines; false at end of file.
    bool pump(std::vector<std::string>* lines) {
        char tmp[1024];
        // One read per call: the FIFO is nonblocking, and stdin is read only after poll reported
        // it ready.
        ssize_t n = ::read(fd, tmp, sizeof tmp);
        if (n == 0) {
            eof = true;
            return false;
        }
        if (n < 0) {
            // EAGAIN and EINTR mean "no data now", not the end of input.
            if (errno == EAGAIN || errno == EINTR) return true;
            eof = true;   // a broken input counts as its end
            return false;
        }
        for (ssize_t i = 0; i < n; ++i) {
            char c = tmp[i];
            if (c == '\n') {
                // An overlong line turns into the marker "\x01too-long", which serve answers with
                // an error line.
                if (skipping) lines->push_back("\x01too-long");
                else lines->push_back(buf);
                buf.clear();
                skipping = false;
            } else if (!skipping) {
                // Carriage returns are dropped, so CRLF lines work. A final line without a newline
                // stays in buf and is never delivered.
                if (c != '\r') buf += c;
                // The check comes after the append: a line of exactly kMaxLine characters is kept,
                // and one of kMaxLine + 1 starts skipping.
                if (buf.size() > kMaxLine) {
                    buf.clear();
                    skipping = true;
                }
            }
        }
        return true;
    }
};

// The command line.
struct Options {
    std::string familyName, registerAs, mapDir, fifoPath;
    // -1 means "not given". The ranges checked in parseOptions keep every given value at 0 or
    // above (a saved address of 0 is allowed).
    long model = -1, firmware = -1, serial = -1, word1 = -1, address = -1, baud = -1, savedAddress = -1, savedBaud = -1;
    long jitter = -1, turnaround = -1;
    bool lineTiming = false, printEnv = false;
    std::vector<std::string> sets, faults;
    std::vector<int> opens;
};

// Exit code 2 is used for every option and setup error.
int fail(const std::string& e) {
    std::fprintf(stderr, "kelmora_sim: %s\n", e.c_str());
    return 2;
}

// -1 when the program goes on; else its exit code (after --help, or 2 with
// the message on stderr).
int parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value; false when the option is the last
        // argument.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        auto number = [&](long* out, long lo, long hi) {
            std::string v;
            // The range is checked only after the strict parse succeeds.
            if (!value(&v) || !SimParseLong(v, out) || *out < lo || *out > hi) return false;
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--family") {
            if (!value(&o.familyName)) return fail("--family needs a name");
        } else if (a == "--model") {
            if (!number(&o.model, 0, 255)) return fail("--model needs a byte 0..255");
        } else if (a == "--firmware") {
            if (!number(&o.firmware, 0, 255)) return fail("--firmware needs a byte 0..255");
        } else if (a == "--serial") {
            if (!number(&o.serial, 0, 0xFFFFFFFFL)) return fail("--serial needs 0..4294967295");
        } else if (a == "--word1") {
            if (!number(&o.word1, 0, 0xFFFF)) return fail("--word1 needs 0..65535");
        } else if (a == "--address") {
            if (!number(&o.address, 1, 255)) return fail("--address needs 1..255");
        } else if (a == "--baud") {
            // Values 0..3 are taken as codes; larger ones are rates converted by SimCodeOfBaud,
            // which gives -1 for an unlisted rate. Example: 19200 becomes code 2, and 5 becomes -1
            // and fails.
            if (!number(&o.baud, 0, 38400)) return fail("--baud needs a code 0..3 or a rate");
            if (o.baud > 3) o.baud = SimCodeOfBaud(o.baud);
            if (o.baud < 0) return fail("--baud: only 4800, 9600, 19200 and 38400 bit/s");
        } else if (a == "--saved-address") {
            if (!number(&o.savedAddress, 0, 0xFFFF)) return fail("--saved-address needs 0..65535");
        } else if (a == "--saved-baud") {
            if (!number(&o.savedBaud, 0, 0xFFFF)) return fail("--saved-baud needs 0..65535");
        } else if (a == "--set") {
            if (!value(&v)) return fail("--set needs HR:REG=VAL");
            o.sets.push_back(v);
        } else if (a == "--open") {
            long n = 0;
            if (!number(&n, 1, 3)) return fail("--open needs 1..3");
            o.opens.push_back(static_cast<int>(n));
        } else if (a == "--jitter") {
            if (!number(&o.jitter, 0, 1000)) return fail("--jitter needs 0..1000");
        } else if (a == "--line-timing") {
            o.lineTiming = true;
        } else if (a == "--turnaround") {
            if (!number(&o.turnaround, 0, 10000)) return fail("--turnaround needs 0..10000 ms");
        } else if (a == "--fault") {
            if (!value(&v)) return fail("--fault needs KIND[:COUNT[:ARG]][@AFTER]");
            o.faults.push_back(v);
        } else if (a == "--register-as") {
            if (!value(&o.registerAs) || portNumber(o.registerAs) == 0) return fail("--register-as needs COM1..COM256");
        } else if (a == "--map-dir") {
            if (!value(&o.mapDir)) return fail("--map-dir needs a folder");
        } else if (a == "--print-env") {
            o.printEnv = true;
        } else if (a == "--control-fifo") {
            if (!value(&o.fifoPath)) return fail("--control-fifo needs a path");
        } else {
            usage(stderr);
            return fail("unknown option \"" + a + "\"");
        }
    }
    // The environment line names a port, so it needs one.
    if (o.printEnv && o.registerAs.empty()) return fail("--print-env needs --register-as COMn");
    return -1;
}

// The module the options describe; 0, or the exit code after a message.
int buildModule(const Options& o, SimModule* out) {
    SimFamily family = SimFamily::Brenta;
    uint8_t familyModel = 0;
    bool haveFamily = !o.familyName.empty();
    // The name may also set a model byte (familyModel); 0 means it set none.
    if (haveFamily && !SimFamilyFromName(o.familyName, &family, &familyModel))
        return fail("unknown family \"" + o.familyName + "\"");
    SimModule& m = *out;
    if (o.model >= 0) {
        SimFamily of;
        // A model byte that belongs to another family than the one named is refused; a model byte
        // no family serves passes here.
        if (SimFamilyOfModel(static_cast<uint8_t>(o.model), &of) && haveFamily && of != family)
            return fail("model byte does not belong to the family");
        // o.firmware is -1 when not given, which makes ForModel keep the family's default.
        m = SimModule::ForModel(static_cast<uint8_t>(o.model), static_cast<int>(o.firmware));
        // With a family named and an unknown model byte, ForModel would give a Brenta module, so
        // the module is rebuilt on the named family's registers.
        if (haveFamily && !SimFamilyOfModel(static_cast<uint8_t>(o.model), &of)) {
            // A model byte no program serves, on the given family's registers.
            SimModule base = SimModule::Make(family);
            base.model = static_cast<uint8_t>(o.model);
            if (o.firmware >= 0) base.firmware = static_cast<uint8_t>(o.firmware);
            base.resetRegisters();
            m = base;
        }
    } else {
        m = SimModule::Make(family);
        // For example, "--family pellin" gives a Dorvik module with model byte 0x3F.
        if (familyModel) m.model = familyModel;
        if (o.firmware >= 0) m.firmware = static_cast<uint8_t>(o.firmware);
        // The registers are refilled after the model or firmware changes, so that the defaults
        // match them.
        m.resetRegisters();
    }
    // A family without an address register (regId < 0) is handled as the Felsk family.
    bool felsk = SimLayoutOf(m.family).regId < 0;
    // An explicit address 1 or code 0 passes, but it is not applied in the Felsk branch below.
    if (felsk && ((o.address >= 0 && o.address != 1) || (o.baud >= 0 && o.baud != 0)))
        return fail("the Felsk family answers at address 1 and 4800 bit/s only");
    if (o.serial >= 0) m.serial = static_cast<uint32_t>(o.serial);
    if (o.word1 >= 0) m.word1 = static_cast<uint16_t>(o.word1);
    if (!felsk) {
        if (o.address >= 0) m.address = static_cast<uint8_t>(o.address);
        if (o.baud >= 0) m.baudCode = static_cast<int>(o.baud);
        if (o.savedAddress >= 0) m.savedAddress = static_cast<int>(o.savedAddress);
        if (o.savedBaud >= 0) m.savedBaudCode = static_cast<int>(o.savedBaud);
    } else if (o.savedAddress >= 0 || o.savedBaud >= 0) {
        return fail("the Felsk family has no saved address and speed");
    }
    // The sets come after the address and speed fields, so HR:19/20 and the saved pair given with
    // --set win over --address and --baud.
    for (const std::string& s : o.sets) {
        std::string e;
        if (!SimApplySet(&m, s, &e)) return fail(e);
    }
    // n is already limited to 1..3 by parseOptions.
    for (int n : o.opens) m.open[n - 1] = true;
    if (o.jitter >= 0) m.jitter = static_cast<int>(o.jitter);
    if (o.turnaround >= 0) m.turnaroundMs = static_cast<int>(o.turnaround);
    m.lineTiming = o.lineTiming;
    return 0;
}

// Makes (when it is not there) and opens the control FIFO; 0, or the exit
// code after a message.
int openFifo(const std::string& fifoPath, LineReader* fifo, bool* madeFifo) {
    struct stat st {};
    // Any stat failure leads to mkfifo, which then reports the real cause. madeFifo records the
    // creation, so only a FIFO made here is unlinked later.
    if (::stat(fifoPath.c_str(), &st) != 0) {
        if (::mkfifo(fifoPath.c_str(), 0600) != 0)
            return fail("cannot create the FIFO \"" + fifoPath + "\": " + std::strerror(errno));
        *madeFifo = true;
    } else if (!S_ISFIFO(st.st_mode)) {
        return fail("\"" + fifoPath + "\" is not a FIFO");
    }
    // Opened for reading and writing, so that it never reports end of file.
    fifo->fd = ::open(fifoPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo->fd < 0) {
        int e = errno;
        // An open failure undoes the creation before returning.
        if (*madeFifo) ::unlink(fifoPath.c_str());
        *madeFifo = false;
        return fail("cannot open the FIFO \"" + fifoPath + "\": " + std::strerror(e));
    }
    return 0;
}

// Answers the commands from stdin and the FIFO until "quit", a signal or
// the end of stdin.
void serve(SimServer& server, LineReader& in, LineReader& fifo) {
    bool quit = false;
    while (!quit) {
        // poll ignores an entry whose fd is negative, so stdin drops out after its end while the
        // FIFO (-1 when there is none) stays.
        pollfd fds[3] = {{gSignalPipe[0], POLLIN, 0}, {in.eof ? -1 : in.fd, POLLIN, 0}, {fifo.fd, POLLIN, 0}};
        int r = ::poll(fds, 3, -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A signal ends the loop before any lines read in the same round are handled.
        if (fds[0].revents & POLLIN) break;
        std::vector<std::string> lines;
        // POLLNVAL means stdin is closed, so it is marked as ended. On a hang-up with no data,
        // pump reads 0 and sets eof itself.
        if (fds[1].revents & POLLNVAL) in.eof = true;
        else if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) in.pump(&lines);
        // The FIFO is held open for writing too, so only POLLIN matters for it.
        if (fds[2].revents & POLLIN) fifo.pump(&lines);
        for (const std::string& l : lines) {
            std::string answer;
            if (l == "\x01too-long") {
                say("error: line too long\nend\n");
                continue;
            }
            // In one round the stdin lines come before the FIFO lines. After "quit" its answer is
            // still printed, and the remaining lines of that round are dropped.
            if (!SimControlCommand(server, l, &answer)) quit = true;
            say(answer);
            if (quit) break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // -1 means "go on"; 0 follows --help, and 2 follows an error.
    if (int rc = parseOptions(argc, argv, o); rc >= 0) return rc;
    SimModule m;
    if (int rc = buildModule(o, &m); rc != 0) return rc;
    const std::string& fifoPath = o.fifoPath;
    const std::string& mapDir = o.mapDir;
    const std::string& registerAs = o.registerAs;

    SimServer server(m);
    // The fault specs are parsed only now; a bad one ends the program before the server or FIFO
    // exists.
    for (const std::string& f : o.faults) {
        SimFault fault;
        std::string e;
        if (!SimParseFault(f, &fault, &e)) return fail(e);
        server.injectFault(fault);
    }

    // The pipe exists before the handlers are installed, so onSignal never writes to -1.
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // With SIGPIPE ignored, a vanished reader of stdout makes the writes fail instead of killing
    // the process before cleanup.
    signal(SIGPIPE, SIG_IGN);

    // The control FIFO is there before the device line tells that the module runs.
    LineReader in;
    in.fd = STDIN_FILENO;
    LineReader fifo;
    bool madeFifo = false;
    auto dropFifo = [&]() {
        if (fifo.fd >= 0) ::close(fifo.fd);
        fifo.fd = -1;
        if (madeFifo) ::unlink(fifoPath.c_str());
    };
    if (!fifoPath.empty()) {
        if (int rc = openFifo(fifoPath, &fifo, &madeFifo); rc != 0) return rc;
    }

    // start returns -errno, hence the -rc for strerror.
    int rc = server.start();
    if (rc != 0) {
        dropFifo();
        return fail(std::string("cannot open a pseudo-terminal: ") + std::strerror(-rc));
    }
    const std::string device = server.devicePath();
    // The port map entry too is in place before the device line.
    int portNo = registerAs.empty() ? 0 : portNumber(registerAs);
    // On failure the server and FIFO are torn down and nothing is printed on stdout, so no reader
    // ever gets a device line.
    if (portNo && !registerPort(mapDir, portNo, device)) {
        server.stop();
        dropFifo();
        return fail("cannot write ports.map in \"" + (mapDir.empty() ? std::string(".") : mapDir) + "\"");
    }
    // The device path is always the first line on stdout.
    say(device + "\n");
    if (portNo && o.printEnv) say("KELMORA_PORTS=COM" + std::to_string(portNo) + "=" + device + "\n");

    serve(server, in, fifo);

    // Stopping first means the frames and registers no longer change while they are dumped.
    server.stop();
    say("=== state\n" + server.dumpState() + "=== registers\n" + server.dumpRegisters() + "=== frames\n" +
        server.dumpFrames() + "=== cal\n" + server.dumpCal() + "=== end\n");
    // The entry is removed only if it still names this device.
    if (portNo) unregisterPort(mapDir, portNo, device);
    dropFifo();
    return 0;
}

// The map from the suite's port names ("COM3") to serial devices.
//
// The programs store and show ports as "COMn" (n = 1..256). A name is looked
// up in three places, the first that knows it wins:
//
//  1. The environment variable KELMORA_PORTS, for tests and demos:
//       KELMORA_PORTS="COM3=/dev/pts/4;COM7=/dev/ttyUSB0"
//     Items are separated by ';', each is "COMn=<absolute device path>";
//     blanks around items are ignored, bad items are skipped.
//
//  2. The map file "ports.map" in the working folder (the suite folder), which
//     the technician may edit with any text editor:
//
//       # Kelmora port map: one line per port, "COMn <device path>"
//       COM3 /dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0
//       COM4 /dev/ttyUSB1
//
//     - one entry per line: the port name (COM1..COM256, any case), blanks
//       or tabs, then the absolute device path (the rest of the line, trailing
//       blanks dropped);
//     - '#' starts a comment that runs to the end of the line; blank lines
//       are ignored;
//     - lines longer than 1024 characters, lines whose name is not COM1..COM256
//       and lines whose path is not absolute are skipped;
//     - when a port number appears twice, the first line wins;
//     - only a regular file of at most 16 MiB is a map: anything else under
//       the name (a FIFO, a device, a larger file) is neither read nor
//       rewritten. A rewrite replaces the file whole (a new file renamed
//       over it), never cuts it.
//     The stable links under /dev/serial/by-id/ are best: they keep naming the
//     same adapter whichever USB socket it is plugged into.
//
//  3. Serial devices present on the machine that no entry names yet, in this
//     order: /dev/serial/by-id/* (sorted), /dev/ttyUSB*, /dev/ttyACM*, and the
//     /dev/ttyS* ports that have a real UART behind them (a driver bound in
//     /sys/class/tty/ttySn/device/driver and a port type other than 0 =
//     unknown). Each gets the lowest free number. Devices are compared by the
//     path they resolve to, so an adapter mapped by its by-id link is not
//     offered again as /dev/ttyUSB0. The system console port is never offered.
//     PortMapRefresh() appends these entries to ports.map so that their
//     numbers stay fixed; KELMORA_PORTS_DETECT=0 switches this source off.
#include "portmap.h"

#include "datafile.h"
#include "rs232.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxPortNumber = 256;
constexpr std::size_t kMaxEnvLength = 65536;
// A larger map file is no port map: it is neither read nor rewritten.
constexpr long long kMaxMapFileBytes = kDataFileMaxBytes;

std::string trim(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// An absolute path without control characters.
bool goodDevicePath(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.size() >= PATH_MAX) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool addEntry(std::vector<PortMapEntry>& out, int number, const std::string& device,
              const char* source) {
    if (number == 0 || !goodDevicePath(device)) return false;
    for (const PortMapEntry& e : out)
        if (e.number == number) return false;  // the first entry of a number wins
    out.push_back({number, device, source});
    return true;
}

// One line of the map file: the entry, or number 0 when the line holds none.
PortMapEntry parseMapLine(const std::string& raw) {
    PortMapEntry entry;
    std::string line = raw.substr(0, raw.find('#'));
    line = trim(line);
    if (line.empty()) return entry;
    std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos) return entry;
    int number = PortNumberFromName(line.substr(0, gap));
    std::string device = trim(line.substr(gap));
    if (number == 0 || !goodDevicePath(device)) return entry;
    entry.number = number;
    entry.device = device;
    return entry;
}

std::string mapFilePath(const std::string& folder) {
    if (folder.empty()) return kPortMapFileName;
    return folder + "/" + kPortMapFileName;
}

std::string resolvedPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) != nullptr) return buffer;
    return path;
}

// The start of a small sysfs file; read as a data file, so whatever else
// stands under the name in another sysfs root is not waited on.
std::string readSmallFile(const std::string& path) {
    std::FILE* f = DataFileOpen(path.c_str(), "r", 63, DataFileOver::Cut);
    if (f == nullptr) return "";
    char buffer[64];
    std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    return trim(buffer);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Names in a folder that start with prefix, in natural order (ttyUSB2 before ttyUSB10).
std::vector<std::string> listFolder(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::size_t ia = a.find_first_of("0123456789");
        std::size_t ib = b.find_first_of("0123456789");
        std::string pa = a.substr(0, ia), pb = b.substr(0, ib);
        if (pa != pb || ia == std::string::npos || ib == std::string::npos) return a < b;
        std::string da = a.substr(ia), db = b.substr(ib);
        if (da.size() != db.size()) return da.size() < db.size();
        return da < db;
    });
    return names;
}

std::set<std::string> consoleNames(const std::string& sysTtyRoot) {
    std::set<std::string> names;
    std::istringstream in(readSmallFile(sysTtyRoot + "/console/active"));
    std::string word;
    while (in >> word) names.insert(word);
    return names;
}

bool isConsole(const std::string& sysTtyRoot, const std::set<std::string>& consoles,
               const std::string& ttyName) {
    if (consoles.count(ttyName) != 0) return true;
    return readSmallFile(sysTtyRoot + "/" + ttyName + "/console") == "Y";
}

// ttySn stands for a real UART: a driver is bound and the port type is known.
bool isRealUart(const std::string& sysTtyRoot, const std::string& ttyName) {
    std::string base = sysTtyRoot + "/" + ttyName;
    if (!exists(base + "/device/driver")) return false;
    std::string type = readSmallFile(base + "/type");
    if (!type.empty() && std::strtol(type.c_str(), nullptr, 10) == 0) return false;
    return true;
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool detectionEnabled() {
    const char* v = std::getenv("KELMORA_PORTS_DETECT");
    return v == nullptr || std::strcmp(v, "0") != 0;
}

// The entries of KELMORA_PORTS and of the map file.
std::vector<PortMapEntry> fixedEntries(const std::string& mapFile = kPortMapFileName) {
    std::vector<PortMapEntry> entries;
    if (const char* env = std::getenv("KELMORA_PORTS")) {
        for (const PortMapEntry& e : PortMapParseEnv(env)) addEntry(entries, e.number, e.device, "env");
    }
    for (const PortMapEntry& e : PortMapParseFile(mapFile))
        addEntry(entries, e.number, e.device, "file");
    return entries;
}

// Reads the lines of a map file, for a rewrite that keeps them all. false
// when the file is there but cannot be read whole (no regular file, larger
// than the bound, a read error): then it is not rewritten.
bool readLines(const std::string& path, std::vector<std::string>* lines) {
    std::FILE* f = DataFileOpen(path.c_str(), "r", kMaxMapFileBytes);
    if (f == nullptr) return errno == ENOENT;
    std::string current;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            lines->push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(c));
        }
    }
    const bool ok = std::ferror(f) == 0;
    if (!current.empty()) lines->push_back(current);
    std::fclose(f);
    return ok;
}

// Writes the lines to path, replacing the map whole or not at all. A
// symbolic link in place of the map is neither written through nor replaced:
// a map that is a link (to a shared map, or dangling) is read, never written.
int writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\n";
    return DataFileReplace(path, bytes) ? 0 : kComErrWrite;
}

const char* kMapFileHeader[] = {
    "# Kelmora port map: one line per port, \"COMn <device path>\".",
    "# '#' starts a comment. Paths under /dev/serial/by-id/ keep naming the",
    "# same USB adapter whichever socket it is plugged into.",
};

}  // namespace

int PortNumberFromName(const std::string& name) {
    if (name.size() < 4 || name.size() > 6) return 0;
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
        return 0;
    if (name[3] == '0') return 0;  // no leading zero: "COM03" is not a port name
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    return (n >= 1 && n <= kMaxPortNumber) ? n : 0;
}

std::vector<PortMapEntry> PortMapParseEnv(const std::string& text) {
    std::vector<PortMapEntry> entries;
    std::string bounded = text.substr(0, kMaxEnvLength);
    std::size_t start = 0;
    while (start <= bounded.size()) {
        std::size_t end = bounded.find(';', start);
        if (end == std::string::npos) end = bounded.size();
        std::string item = trim(bounded.substr(start, end - start));
        std::size_t eq = item.find('=');
        if (eq != std::string::npos)
            addEntry(entries, PortNumberFromName(trim(item.substr(0, eq))), trim(item.substr(eq + 1)), "env");
        start = end + 1;
    }
    return entries;
}

std::vector<PortMapEntry> PortMapParseFile(const std::string& path) {
    std::vector<PortMapEntry> entries;
    std::FILE* f = DataFileOpen(path.c_str(), "r", kMaxMapFileBytes);
    if (f == nullptr) return entries;
    char buffer[kPortMapMaxLine + 2];
    while (std::fgets(buffer, sizeof buffer, f) != nullptr) {
        std::size_t len = std::strlen(buffer);
        bool complete = len > 0 && buffer[len - 1] == '\n';
        if (!complete && len + 1 >= sizeof buffer) {
            // Longer than a map line may be: skip it to its end.
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
            continue;
        }
        PortMapEntry e = parseMapLine(std::string(buffer, len));
        if (e.number != 0) addEntry(entries, e.number, e.device, "file");
    }
    std::fclose(f);
    return entries;
}

std::vector<PortCandidate> PortMapScanDevices(const std::string& devRoot, const std::string& sysTtyRoot) {
    std::vector<PortCandidate> found;
    std::set<std::string> seen;  // resolved paths already taken
    std::set<std::string> consoles = consoleNames(sysTtyRoot);
    auto offer = [&](const std::string& device) {
        std::string real = resolvedPath(device);
        if (!exists(real) || isDirectory(real)) return;
        if (isConsole(sysTtyRoot, consoles, baseName(real))) return;
        if (!seen.insert(real).second) return;
        found.push_back({device, real});
    };
    const std::string byId = devRoot + "/serial/by-id";
    for (const std::string& name : listFolder(byId, "")) offer(byId + "/" + name);
    for (const std::string& name : listFolder(devRoot, "ttyUSB")) offer(devRoot + "/" + name);
    for (const std::string& name : listFolder(devRoot, "ttyACM")) offer(devRoot + "/" + name);
    for (const std::string& name : listFolder(devRoot, "ttyS")) {
        if (isRealUart(sysTtyRoot, name)) offer(devRoot + "/" + name);
    }
    return found;
}

std::vector<PortMapEntry> PortMapAssign(const std::vector<PortMapEntry>& fixed,
                                        const std::vector<PortCandidate>& present) {
    std::vector<PortMapEntry> result = fixed;
    bool used[kMaxPortNumber + 1] = {};
    std::set<std::string> mapped;
    for (const PortMapEntry& e : fixed) {
        if (e.number >= 1 && e.number <= kMaxPortNumber) used[e.number] = true;
        mapped.insert(e.device);
        mapped.insert(resolvedPath(e.device));
    }
    int next = 1;
    for (const PortCandidate& c : present) {
        std::string real = c.realPath.empty() ? c.device : c.realPath;
        if (mapped.count(c.device) != 0 || mapped.count(real) != 0) continue;
        while (next <= kMaxPortNumber && used[next]) ++next;
        if (next > kMaxPortNumber) break;
        used[next] = true;
        mapped.insert(c.device);
        mapped.insert(real);
        result.push_back({next, c.device, "detected"});
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const PortMapEntry& a, const PortMapEntry& b) { return a.number < b.number; });
    return result;
}

std::vector<PortMapEntry> PortMapList() {
    std::vector<PortMapEntry> fixed = fixedEntries();
    if (!detectionEnabled()) {
        std::stable_sort(fixed.begin(), fixed.end(),
                         [](const PortMapEntry& a, const PortMapEntry& b) { return a.number < b.number; });
        return fixed;
    }
    return PortMapAssign(fixed, PortMapScanDevices());
}

std::string PortMapLookup(const std::string& name) {
    int number = PortNumberFromName(name);
    if (number == 0) return "";
    // The fixed sources first: a lookup they answer needs no device scan.
    for (const PortMapEntry& e : fixedEntries())
        if (e.number == number) return e.device;
    if (!detectionEnabled()) return "";
    for (const PortMapEntry& e : PortMapAssign(fixedEntries(), PortMapScanDevices()))
        if (e.number == number) return e.device;
    return "";
}

int PortMapAppend(const std::string& folder, const std::vector<PortCandidate>& present) {
    const std::string path = mapFilePath(folder);
    std::vector<PortMapEntry> fixed = fixedEntries(path);
    std::vector<std::string> lines;
    if (!readLines(path, &lines)) return kComErrWrite;
    bool added = false;
    if (lines.empty())
        for (const char* h : kMapFileHeader) lines.push_back(h);
    for (const PortMapEntry& e : PortMapAssign(fixed, present)) {
        if (e.source != "detected") continue;
        char line[kPortMapMaxLine];
        std::snprintf(line, sizeof line, "COM%d %s", e.number, e.device.c_str());
        lines.push_back(line);
        added = true;
    }
    if (!added) return 0;
    return writeLines(path, lines);
}

int PortMapRefresh() {
    if (!detectionEnabled()) return 0;
    return PortMapAppend("", PortMapScanDevices());
}

int PortMapSet(const std::string& folder, int number, const std::string& device) {
    if (number < 1 || number > kMaxPortNumber || !goodDevicePath(device) ||
        device.size() + 8 >= kPortMapMaxLine)
        return kComErrBadParameter;
    const std::string path = mapFilePath(folder);
    std::vector<std::string> lines;
    if (!readLines(path, &lines)) return kComErrWrite;
    if (lines.empty())
        for (const char* h : kMapFileHeader) lines.push_back(h);
    char entry[kPortMapMaxLine];
    std::snprintf(entry, sizeof entry, "COM%d %s", number, device.c_str());
    bool replaced = false;
    for (std::string& line : lines) {
        if (line.size() > kPortMapMaxLine) continue;
        if (parseMapLine(line).number == number) {
            line = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced) lines.push_back(entry);
    return writeLines(path, lines);
}

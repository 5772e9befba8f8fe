// The map from "COMn" names to device paths.
//
// Sources, first match wins:
//  1. the environment variable KELMORA_PORTS: "COM3=/dev/pts/4;COM7=/dev/ttyUSB0"
//  2. the map file "ports.map" in the working folder: one line per port,
//     "COMn <device path>", '#' starts a comment
//  3. present serial devices without an entry (/dev/serial/by-id/* preferred,
//     then ttyUSB*, ttyACM* and ttyS* that have a real UART) get the lowest free
//     number; PortMapRefresh() writes them into the map file. A device that
//     is already mapped (also under another path, e.g. its by-id link) is not
//     added again, and the system console port is never offered.
//     KELMORA_PORTS_DETECT=0 switches this source off (tests, demos).
// The map file format is described at the top of portmap.cpp and in
// runtime/PORTS.md.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct PortMapEntry {
    int number = 0;          // n of "COMn"
    std::string device;      // device path
    std::string source;      // "env", "file" or "detected"
};

// Parses "COMn" (case-insensitive). Returns n in 1..256, or 0.
int PortNumberFromName(const std::string& name);
// Device path of a "COMn" name, or "" when none is known.
std::string PortMapLookup(const std::string& name);
// All known ports, sorted by number (env, file and present devices).
std::vector<PortMapEntry> PortMapList();
// Adds present devices that have no entry to the map file. Returns 0 or a
// negative port error when the file cannot be written (a symbolic link in
// place of the map is read but never written or replaced).
int PortMapRefresh();
// Writes or replaces one entry of the map file in the given folder ("" = working folder).
// Other lines and comments are kept. 0, kComErrBadParameter for a number
// outside 1..256 or a device that is not an absolute path, kComErrWrite when
// the file cannot be written.
int PortMapSet(const std::string& folder, int number, const std::string& device);

// The pieces of the map, for tests and the port-listing tool.

// Longest line of the map file that is read; longer lines are skipped.
constexpr std::size_t kPortMapMaxLine = 1024;
// File name of the map in the working folder.
constexpr const char* kPortMapFileName = "ports.map";

// A present serial device: its path (a by-id link is kept as the link) and
// the path it resolves to (realpath), to tell two names of one device apart.
struct PortCandidate {
    std::string device;
    std::string realPath;
};

// Entries of a KELMORA_PORTS text; bad items are skipped.
std::vector<PortMapEntry> PortMapParseEnv(const std::string& text);
// Entries of a map file; a missing file gives none, bad lines are skipped.
std::vector<PortMapEntry> PortMapParseFile(const std::string& path);
// Present serial devices under devRoot ("/dev") that pass the checks in
// sysTtyRoot ("/sys/class/tty"), in the order they get numbers: by-id links,
// ttyUSB*, ttyACM*, real ttyS*; one candidate per device.
std::vector<PortCandidate> PortMapScanDevices(const std::string& devRoot = "/dev",
                                              const std::string& sysTtyRoot = "/sys/class/tty");
// Gives each candidate whose device is not yet in fixed (compared by
// realpath) the lowest free number. Returns fixed plus the new entries
// ("detected"), sorted by number.
std::vector<PortMapEntry> PortMapAssign(const std::vector<PortMapEntry>& fixed,
                                        const std::vector<PortCandidate>& present);
// PortMapRefresh with given devices and map folder ("" = working folder):
// appends an entry for each device that neither KELMORA_PORTS nor the file
// maps yet. 0 or kComErrWrite.
int PortMapAppend(const std::string& folder, const std::vector<PortCandidate>& present);

// The map from "COMn" names to device paths.
//
// Sources, first match wins:
//  1. the environment variable KELMORA_PORTS: "COM3=/dev/pts/4;COM7=/dev/ttyUSB0"
//  2. the map file "ports.map" in the working folder: one line per port,
//     "COMn <device path>", '#' starts a comment
//  3. present serial devices without an entry (/dev/serial/by-id/* preferred,
//     then ttyUSB*, ttyACM* and ttyS* that have a real UART) get the lowest free
//     number; PortMapRefresh() writes them into the map file.
#pragma once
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
// negative port error when the file cannot be written.
int PortMapRefresh();
// Writes or replaces one entry of the map file in the given folder ("" = working folder).
int PortMapSet(const std::string& folder, int number, const std::string& device);

// The simulated module on a port as the scanner leaves it for a program:
// the simulator on a pty named by KELMORA_PORTS, COM.txt, and HW.txt with the
// module's identity words.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "sim.h"
#include "work_folder.h"

namespace testsupport {

// Starts the simulator for the module and names its pty `name`.
inline void StartSimOn(std::unique_ptr<SimServer>& sim, const SimModule& m, const char* name = "COM9") {
    sim = std::make_unique<SimServer>(m);
    ASSERT_EQ(sim->start(), 0);
    std::string ports = std::string(name) + "=" + sim->devicePath();
    setenv("KELMORA_PORTS", ports.c_str(), 1);
}

// HW.txt as the scanner writes it: Mcode, 0, serial high and low words in
// decimal, a blank line, the same four in hex (the Mcode's low 16 bits).
inline void WriteHwWords(unsigned w0, unsigned w2, unsigned w3) {
    char text[128];
    std::snprintf(text, sizeof text, "%u\n0\n%u\n%u\n\n0x%04x\n0x0000\n0x%04x\n0x%04x\n", w0, w2, w3,
                  w0 & 0xFFFF, w2, w3);
    WriteFile("HW.txt", text);
}
// HW.txt for the module: its Mcode and serial number.
inline void WriteHwFor(const SimModule& m) { WriteHwWords(m.mcode(), m.serial >> 16, m.serial & 0xFFFF); }

}  // namespace testsupport

// Calvo against the simulator with line timing at 9600 bit/s:
//  1. Read From Device (button) in-process, beside its floor: the 0.1 s pause,
//     the wire time of the requests and replies of the identity read and of
//     the 32-register block read, and the simulator's turnaround before each
//     reply;
//  2. the peak memory (VmHWM) of the Calvo process up to its first
//     "Read Success".
// Meaningful figures need a build without sanitizers (-DSUITE_SANITIZE=OFF).
#include <cstdio>
#include <string>
#include <vector>

#include "calvo.h"
#include "sim.h"
#include "../support/bench_support.h"
#include "../support/program_process.h"

namespace {

// A Calvo module at address 1 and 9600 bit/s whose saved pair is the same.
SimModule BenchModule() {
    SimModule m = SimModule::Make(SimFamily::Calvo);
    m.model = 0x32;
    m.firmware = 3;
    m.serial = 123456;
    m.address = 1;
    m.baudCode = 1;
    m.savedAddress = 1;
    m.savedBaudCode = 1;
    m.resetRegisters();
    m.jitter = 0;
    m.lineTiming = true;
    return m;
}

void PrepareFolder(const std::string& dir, const SimModule& m) {
    bench::PrepareFolder(dir, "COM9\n1", m.mcode(), m.serial, "parameter_Calvo.dat");
}

void BenchRead(const std::string& dir, int rounds) {
    const SimModule m = BenchModule();
    bench::InProcess run(m, &_vhgG32, &_vhgMenu);
    if (!run.Start("Calvo", dir, PrepareFolder, _fn_Startup)) return;
    int ok = 0;
    std::vector<double> times = bench::PressRounds(_vgP1, P1_READ, rounds, _vgP1, P1_STATUS, "Read Success", &ok);
    // The floor: the 0.1 s pause, the wire time of both requests (8 bytes
    // each) and both replies (identity 13 bytes, block 69 bytes) at 10 bits a
    // byte, and the simulator's turnaround before each of its two replies.
    bench::PrintReadRounds("Calvo Read From Device at 9600 bit/s", times, ok,
                           bench::ReadFromDeviceFloor(9600, 8 + 13 + 8 + 69, m.turnaroundMs), "at most 1.05");
}

void BenchProcess(const std::string& dir) {
    benchsupport::RunProcessBench({"Calvo", "Calvo as a process (offscreen, 9600 bit/s, line timing)",
                                   "G32:1/2:0 144", "", "", "", 45},
                                  BenchModule(), dir, PrepareFolder);
}
}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenches(argc, argv, 20, "calvo", BenchProcess, BenchRead);
}

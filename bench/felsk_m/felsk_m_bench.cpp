// Felsk_M against the simulator with line timing at 4800 bit/s, the only
// speed of the older family:
//  1. Read From Device (button) in-process, beside its floor: the 0.1 s pause,
//     the wire time of the requests and replies of the identity read and of
//     the 11-word block read, and the simulator's turnaround before each reply;
//  2. the peak memory (VmHWM) of the Felsk_M process up to its first read.
// Meaningful figures need a build without sanitizers (-DSUITE_SANITIZE=OFF).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Modbus.h"
#include "module_registers.h"
#include "felsk_m.h"
#include "log.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"
#include "../support/bench_support.h"
#include "../support/program_process.h"

namespace {
using Clock = std::chrono::steady_clock;
using bench::Median;
// Bytes on the wire: identity read (request 8, reply 5 + 2 x 4) and block
// read (request 8, reply 5 + 2 x 11).
constexpr int kIdentityBytes = 8 + 5 + 2 * 4;
constexpr int kBlockBytes = 8 + 5 + 2 * 11;

double Seconds(Clock::time_point a, Clock::time_point b) { return bench::Seconds(b - a); }

SimModule BenchModule() {
    SimModule m = SimModule::Make(SimFamily::FelskM);
    m.model = 2;
    m.firmware = 4;
    m.serial = 65538;
    m.resetRegisters();
    m.jitter = 0;
    m.lineTiming = true;
    return m;
}

void PrepareFolder(const std::string& dir, const SimModule& m) {
    bench::PrepareFolder(dir, "COM9\n0", m.mcode(), m.serial, "parameter_Felsk_M.dat");
}

// 1. Read From Device in-process.
void BenchInProcess(const std::string& dir, int rounds) {
    const SimModule m = BenchModule();
    bench::InProcess run(m, &_vhgG02, &_vhgMenu);
    if (!run.Start("Felsk_M", dir, PrepareFolder, _fn_Startup)) return;
    int ok = 0;
    std::vector<double> times = bench::PressRounds(_vgP1, P1_READ, rounds, _vgP1, P1_STATUS, "Read Success", &ok);
    // Where the time goes: the two exchanges alone.
    std::vector<double> tIdent, tBlock;
    for (int i = 0; i < rounds; i++) {
        short w[11];
        auto a = Clock::now();
        _fn_Modbus_R(1, 4, modreg::IR_IDENTITY, modreg::IDENTITY_WORDS, nullptr, w);
        auto b = Clock::now();
        _fn_Modbus_R(1, 3, 0, 11, nullptr, w);
        tIdent.push_back(Seconds(a, b));
        tBlock.push_back(Seconds(b, Clock::now()));
    }
    bench::PrintReadRounds("Read From Device at 4800 bit/s", times, ok,
                           bench::ReadFromDeviceFloor(4800, kIdentityBytes + kBlockBytes, m.turnaroundMs),
                           "at most 1.05");
    std::printf("  identity exchange alone: median %.1f ms; block exchange alone: median %.1f ms\n",
                Median(tIdent) * 1000, Median(tBlock) * 1000);
}

// 2. The program as a process.
void BenchProcess(const std::string& dir) {
    benchsupport::RunProcessBench({"Felsk_M", "Felsk_M as a process (offscreen, 4800 bit/s, line timing)",
                                   "G02:1/2:0 43", "", " (seen through the automation transcript)", "", 45},
                                  BenchModule(), dir, PrepareFolder);
}
}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenches(argc, argv, 20, "felsk_m", BenchProcess, BenchInProcess);
}

// Dorvik against the simulator with line timing at 9600 bit/s:
//  1. Read From Device (button) in-process, beside its floor: the 0.1 s pause
//     plus the wire time of the identity read and of the 32-word block read
//     (requests and replies) and the simulator's turnaround before each reply;
//  2. the time from starting the Dorvik program to its first "Read Success";
//  3. the peak memory (VmHWM) of the Dorvik process.
// Meaningful figures need a build without sanitizers (-DSUITE_SANITIZE=OFF).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Modbus.h"
#include "module_registers.h"
#include "dorvik.h"
#include "sim.h"
#include "../support/bench_support.h"
#include "../support/program_process.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr double kBitTime = 10.0 / 9600.0;        // one byte on the wire: 10 bits
constexpr int kIdentityBytes = 8 + 13;            // request and reply of 4 words
constexpr int kBlockBytes = 8 + (2 * 32 + 5);     // request and reply of 32 words

double Seconds(Clock::time_point a, Clock::time_point b) { return bench::Seconds(b - a); }
using bench::Median;

// A Dorvik module at address 1 and 9600 bit/s, its saved pair the same.
SimModule BenchModule() {
    SimModule m = SimModule::Make(SimFamily::Dorvik);
    m.serial = 123456;
    m.baudCode = 1;
    m.resetRegisters();
    m.jitter = 0;
    m.lineTiming = true;
    return m;
}

// The working folder: COM.txt at 9600 bit/s, HW.txt, the register names and
// the language database.
void PrepareFolder(const std::string& dir, const SimModule& m) {
    bench::PrepareFolder(dir, "COM9\n1", m.mcode(), m.serial, "parameter_Dorvik.dat");
}

// 1. Read From Device in-process, round after round.
void BenchRead(const std::string& dir, int rounds) {
    const SimModule m = BenchModule();
    bench::InProcess run(m, &_vhgG31, &_vhgMenu);
    if (!run.Start("Dorvik", dir, PrepareFolder, _fn_Startup)) return;
    std::vector<double> times, tIdent, tBlock, tPanel, tReport;
    int ok = 0;
    for (int i = 0; i < rounds; i++) {
        auto t0 = Clock::now();
        UiTest_Commit(_vgP1, P1_READ);
        times.push_back(Seconds(t0, Clock::now()));
        if (ConfGetText(_vgP1, P1_STATUS) == "Read Success") ok++;
        // Where the time goes: the two exchanges alone, the panel work of a
        // read (both channels' refresh and checks) and the report alone.
        short w[32];
        auto a = Clock::now();
        _fn_Modbus_R(_vgID, 4, modreg::IR_IDENTITY, modreg::IDENTITY_WORDS, nullptr, w);
        auto b = Clock::now();
        _fn_Modbus_R(_vgID, 3, 0, 32, nullptr, w);
        auto c = Clock::now();
        _fn_OOR_All();
        for (int ch = 1; ch <= 2; ch++) {
            _gvCH = ch;
            _fn_Affected_by_Type_only_x(ch);
            _fn_Affected_by_Type_Unit_x(ch);
        }
        _fn_Forbidden();
        auto d = Clock::now();
        _fn_Dorvik_info__gen();
        auto e = Clock::now();
        tIdent.push_back(Seconds(a, b));
        tBlock.push_back(Seconds(b, c));
        tPanel.push_back(Seconds(c, d));
        tReport.push_back(Seconds(d, e));
    }
    bench::PrintReadRounds("Dorvik Read From Device at 9600 bit/s", times, ok,
                           bench::ReadFromDeviceFloor(9600, kIdentityBytes + kBlockBytes, m.turnaroundMs),
                           "at most 1.05");
    std::printf("  identity exchange alone: median %.1f ms (wire %.1f ms); block exchange alone: median %.1f ms "
                "(wire %.1f ms)\n",
                Median(tIdent) * 1000, kIdentityBytes * kBitTime * 1000, Median(tBlock) * 1000,
                kBlockBytes * kBitTime * 1000);
    std::printf("  panel work of a read (refresh, checks): median %.2f ms; settings report: median %.2f ms\n",
                Median(tPanel) * 1000, Median(tReport) * 1000);
}

// 2 and 3. The program as a process.
void BenchProcess(const std::string& dir) {
    benchsupport::RunProcessBench({"Dorvik", "Dorvik as a process (offscreen, 9600 bit/s, line timing)",
                                   "G31:1/2:0 99", "", " (recovery included)", "", 45},
                                  BenchModule(), dir, PrepareFolder);
}
}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenches(argc, argv, 20, "dorvik", BenchProcess, BenchRead);
}

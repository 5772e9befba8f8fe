// Felsk_R against the simulator with line timing at 4800 bit/s (the family's
// only speed), a firmware-5 module in the 25-point mode:
//  1. Read From Device (button) in-process, beside its floor: the 0.1 s pause
//     plus the wire time of the identity read and of the 36-word block read;
//  2. a point-mode change from 20 to 25 points: the program's own time (the
//     CPU time of its thread: UI work, files, no waits) and the wall time
//     beside the floor of its waits (0.3 s, the read) and wire time;
//  3. the peak memory (VmHWM) of the Felsk_R process.
// Meaningful figures need a build without sanitizers (-DSUITE_SANITIZE=OFF).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "felsk_r.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"
#include "../support/bench_support.h"
#include "../support/program_process.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kBitTime = 10.0 / 4800.0;

using bench::Median;
using bench::Seconds;
using bench::ThreadCpuSeconds;
SimModule BenchModule(int model) {
    SimModule m = SimModule::ForModel(static_cast<uint8_t>(model), 5);
    m.serial = 40123;
    m.jitter = 0;
    m.lineTiming = true;
    return m;
}

// The bench grants access level 1: the point-mode page (tab page 1) is
// reachable from that level on.
void PrepareFolder(const std::string& dir, const SimModule& m) {
    bench::PrepareFolder(dir, "COM9\n0", m.mcode(), m.serial, "parameter_Felsk_R.dat");
    bench::WriteFile(dir + "/access.key", "level=1\n");
}

// 1 and 2, in-process.
void BenchInProcess(const std::string& dir, int rounds) {
    const SimModule m = BenchModule(0x07);
    bench::InProcess run(m, &_vhgG03, &_vhgMenu);
    if (!run.Start("Felsk_R", dir, PrepareFolder, FelskRStartup)) return;
    // 1. Read From Device.
    int ok = 0;
    std::vector<double> times = bench::PressRounds(_vgP1, P1_READ, rounds, _vgP1, P1_STATUS, "Read Success", &ok);
    // The honest floor: the pause, every byte of both requests and both
    // replies on the line (the simulator takes the request's wire time too),
    // and the simulator's turnaround before each reply.
    const bench::ReadFloor readFloor = bench::ReadFromDeviceFloor(4800, 8 + 13 + 8 + (5 + 2 * 36), m.turnaroundMs);
    const double floorTime = readFloor.total, turnaround = readFloor.turnaround;
    bench::PrintReadRounds("Read From Device at 4800 bit/s, 25 points", times, ok, readFloor, "at most 1.05");

    // 2. Point-mode change 20 -> 25 points: Mcode, command 34, 0.3 s, the read.
    std::vector<double> cpu, wall, layout;
    const double modeWire = 2 * (8 + 8) * kBitTime;
    const double modeFloor = 0.3 + floorTime + modeWire + turnaround;
    for (int i = 0; i < rounds; i++) {
        for (int points : {20, 25}) {
            SetCtrlVal(_vgP2, P2_NOP, points);
            const double c0 = ThreadCpuSeconds();
            auto t0 = Clock::now();
            UiTest_Commit(_vgP2, P2_NOP);
            const double w = Seconds(Clock::now() - t0);
            const double c = ThreadCpuSeconds() - c0;
            if (points == 25) {
                cpu.push_back(c);
                wall.push_back(w);
            }
        }
        const double c0 = ThreadCpuSeconds();
        FelskRLayout(20, true);
        FelskRLayout(25, true);
        layout.push_back((ThreadCpuSeconds() - c0) / 2);
    }
    std::printf("Point-mode change 20 -> 25 points (a 25-row table), %d rounds, now %d points\n", rounds,
                ConfGetInt(_vgP2, P2_NOP_NOW));
    std::printf("  program's own time (CPU time of its thread): median %.1f ms (target under 50 ms)\n",
                Median(cpu) * 1000);
    std::printf("  wall time: median %.1f ms beside a floor of %.1f ms (0.3 s pause, the read, %.1f ms wire "
                "time and the turnarounds of the two writes): %.1f ms over it\n",
                Median(wall) * 1000, modeFloor * 1000, modeWire * 1000, (Median(wall) - modeFloor) * 1000);
    std::printf("  the table layout alone: median %.2f ms\n", Median(layout) * 1000);

}

// 3. The program as a process.
void BenchProcess(const std::string& dir) {
    // After the first read, a point-mode change and the read that follows it.
    benchsupport::RunProcessBench({"Felsk_R", "Felsk_R as a process (offscreen, 4800 bit/s, line timing, 25 points)",
                                   "G03:1/2:0 37", "select G03:1/2:1 2 4\nwait_contains G03:1/2:0 37 Success 30\n",
                                   " (seen through the automation transcript)", " over the read and a mode change", 45},
                                  BenchModule(0x07), dir, PrepareFolder);
}
}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenches(argc, argv, 10, "felsk_r", BenchProcess, BenchInProcess);
}

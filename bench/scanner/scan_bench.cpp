// The Start-button scan against the simulator: a Brenta module at 38400 bit/s
// and slave address 7 on COM1, two more listed ports (COM2, COM3) where
// nothing answers. Measures the time from Start until COM.txt is written and
// sets it beside the floor: the read time-outs the scan must wait out on this
// road plus the wire time of the one exchange that is answered.
//
// The road: solution 235 reads 3 times at 4800 on each of the 3 ports; then
// solution 802 walks COM3, COM2, COM1 and at each of the 4 rates sends 3 + 3
// broadcasts (no reply: a time-out each) and reads 3 times at 19200. On COM1
// the module hears the broadcasts only at 38400 and answers the first read.
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mG1.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"

namespace fs = std::filesystem;

static std::string ReadFileForBench(const char* path) {
    std::string out;
    if (FILE* f = std::fopen(path, "r")) {
        char buf[64];
        size_t n = std::fread(buf, 1, sizeof buf, f);
        out.assign(buf, n);
        std::fclose(f);
    }
    for (char& c : out)
        if (c == '\n') c = '|';
    return out;
}

int main() {
    char tmpl[] = "/tmp/scanner_bench_XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    std::string dir = tmpl;
    fs::path old = fs::current_path();
    fs::current_path(dir);
    fs::create_symlink(std::string(SOURCE_DIR) + "/data/panels", dir + "/panels");
    fs::create_directory(dir + "/suite");
    std::string standIn = dir + "/suite/Brenta";
    if (FILE* f = std::fopen(standIn.c_str(), "w")) {
        std::fputs("#!/bin/sh\nexit 0\n", f);
        std::fclose(f);
    }
    ::chmod(standIn.c_str(), 0755);
    ::setenv("KELMORA_SUITE_DIR", (dir + "/suite").c_str(), 1);
    ::setenv("KELMORA_PORTS_DETECT", "0", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    SimModule m = SimModule::Make(SimFamily::Brenta);
    m.address = 7;
    m.baudCode = 3;
    m.lineTiming = true;
    SimServer sim(m);
    if (sim.start() != 0) return 1;
    int masters[2] = {-1, -1};
    std::string silent[2];
    for (int i = 0; i < 2; ++i) {
        int slave = -1;
        char name[128] = {};
        if (::openpty(&masters[i], &slave, name, nullptr, nullptr) != 0) return 1;
        ::close(slave);
        silent[i] = name;
    }
    std::string ports = "COM1=" + sim.devicePath() + ";COM2=" + silent[0] + ";COM3=" + silent[1];
    ::setenv("KELMORA_PORTS", ports.c_str(), 1);

    UiTest_SetAutoAnswerPopups(true);
    if (_fn_Startup_G1() != 0) return 1;
    auto t0 = std::chrono::system_clock::now();
    UiTest_Commit(_vhgG1, G1_START);
    struct stat st {};
    if (::stat("COM.txt", &st) != 0) {
        std::printf("COM.txt was not written\n");
        return 1;
    }
    auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    double measured = std::chrono::duration<double>(written - t0).count();

    // The floor.
    const double timeout = 0.2;
    const int ports235 = 3, reads = 3, broadcasts = 6, rates = 4;
    int timeouts = ports235 * reads                     // solution 235
                   + 2 * rates * (broadcasts + reads)   // COM3 and COM2 in solution 802
                   + 3 * (broadcasts + reads)           // COM1 at 4800, 9600, 19200
                   + broadcasts;                        // COM1 at 38400, before the answer
    double wire = (8 + 7) * 10.0 / 19200.0;             // the answered read at 19200
    double floor = timeouts * timeout + wire;
    std::printf("Start -> COM.txt: %.3f s\n", measured);
    std::printf("floor: %d time-outs of %.1f s + %.4f s wire = %.3f s\n", timeouts, timeout, wire, floor);
    std::printf("ratio: %.4f (target <= 1.05)\n", measured / floor);
    std::printf("COM.txt: \"%s\"\n", ReadFileForBench("COM.txt").c_str());

    _fn_Exit_G1();
    for (int fd : masters) ::close(fd);
    sim.stop();
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return measured / floor <= 1.05 ? 0 : 2;
}

// Dorvik against the simulator with line timing at 9600 bit/s:
//  1. Read From Device (button) in-process, beside its floor: the 0.1 s pause
//     plus the wire time of the identity read and of the 32-word block read
//     (requests and replies) and the simulator's turnaround before each reply;
//  2. the time from starting the Dorvik program to its first "Read Success";
//  3. the peak memory (VmHWM) of the Dorvik process.
// Meaningful figures need a build without sanitizers (-DSUITE_SANITIZE=OFF).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Modbus.h"
#include "dorvik.h"
#include "lang.h"
#include "rs232.h"
#include "sim.h"
#include "../support/program_process.h"
#include "uitest.h"
#include "userint.h"


namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kBitTime = 10.0 / 9600.0;        // one byte on the wire: 10 bits
constexpr int kIdentityBytes = 8 + 13;            // request and reply of 4 words
constexpr int kBlockBytes = 8 + (2 * 32 + 5);     // request and reply of 32 words

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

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
    fs::create_directories(dir + "/lang");
    WriteText(dir + "/COM.txt", "COM9\n1");
    WriteText(dir + "/HW.txt", std::to_string(m.mcode()) + "\n0\n" + std::to_string(m.serial >> 16) +
                                   "\n" + std::to_string(m.serial & 0xFFFF) + "\n");
    WriteText(dir + "/language.txt", "1");
    WriteText(dir + "/parameter_Dorvik.dat", ReadText(SOURCE_DIR "/data/parameter_Dorvik.dat"));
    WriteText(dir + "/lang/Wenlo_lang.lng", ReadText(SUITE_DIR "/lang/Wenlo_lang.lng"));
    const fs::path home = fs::current_path();
    fs::current_path(dir);
    _fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat");
    fs::current_path(home);
}

[[noreturn]] void Ended(int code) { throw code; }

// 1. Read From Device in-process, round after round.
void BenchRead(const std::string& dir, int rounds) {
    SimModule m = BenchModule();
    SimServer sim(m);
    if (sim.start() != 0) {
        std::printf("simulator did not start\n");
        return;
    }
    setenv("KELMORA_PORTS", ("COM9=" + sim.devicePath()).c_str(), 1);
    setenv("KELMORA_PORTS_DETECT", "0", 1);
    setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
    PrepareFolder(dir, m);
    fs::current_path(dir);
    UiTest_SetAutoAnswerPopups(true);
    ConfSetEndHook(Ended);
    try {
        _fn_Startup();
    } catch (int) {
        std::printf("Dorvik ended during the start-up\n");
        return;
    }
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
        _fn_Modbus_R(_vgID, 4, 0x1F00, 4, nullptr, w);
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
    const double wire = (kIdentityBytes + kBlockBytes) * kBitTime;
    const double floorTime = 0.1 + wire + 2 * m.turnaroundMs / 1000.0;
    const double med = Median(times);
    std::printf("Dorvik Read From Device at 9600 bit/s, %d rounds (%d ended in Read Success)\n", rounds, ok);
    std::printf("  floor (0.1 s pause + %.1f ms wire time + 2 x %d ms turnaround): %.1f ms\n", wire * 1000,
                m.turnaroundMs, floorTime * 1000);
    std::printf("  measured: median %.1f ms, best %.1f ms\n", med * 1000,
                *std::min_element(times.begin(), times.end()) * 1000);
    std::printf("  ratio median / floor: %.3f (target at most 1.05)\n", med / floorTime);
    std::printf("  identity exchange alone: median %.1f ms (wire %.1f ms); block exchange alone: median %.1f ms "
                "(wire %.1f ms)\n",
                Median(tIdent) * 1000, kIdentityBytes * kBitTime * 1000, Median(tBlock) * 1000,
                kBlockBytes * kBitTime * 1000);
    std::printf("  panel work of a read (refresh, checks): median %.2f ms; settings report: median %.2f ms\n",
                Median(tPanel) * 1000, Median(tReport) * 1000);
    DiscardMenuBar(_vhgMenu);
    DiscardPanel(_vhgG31);
    _vhgG31 = _vhgMenu = 0;
    CloseCom(1);
    ConfSetEndHook(nullptr);
    sim.stop();
}

// 2 and 3. The program as a process.
void BenchProcess(const std::string& dir) {
    SimModule m = BenchModule();
    SimServer sim(m);
    if (sim.start() != 0) return;
    PrepareFolder(dir, m);
    const std::string program = std::string(SUITE_DIR) + "/Dorvik";
    benchsupport::ProcessFigures f = benchsupport::RunUntilFirstRead(program, dir, sim.devicePath(), "G31:1/2:0 99");
    if (!f.started) {
        std::printf("cannot start %s\n", program.c_str());
        return;
    }
    std::printf("Dorvik as a process (offscreen, 9600 bit/s, line timing)\n");
    if (f.firstRead >= 0)
        std::printf("  start to first Read Success (recovery included): %.1f ms\n", f.firstRead * 1000);
    else
        std::printf("  no Read Success seen; transcript:\n%s\n", f.transcript.c_str());
    std::printf("  peak memory (VmHWM): %.1f MB (target under 45 MB)\n", f.hwmKb / 1024.0);
    sim.stop();
}
}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    char tmpl[] = "/tmp/dorvik_bench_XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string base = tmpl;
    const fs::path home = fs::current_path();
    BenchProcess(base + "/process");
    fs::current_path(home);
    BenchRead(base + "/inprocess", rounds);
    fs::current_path(home);
    std::error_code ec;
    fs::remove_all(base, ec);
    return 0;
}

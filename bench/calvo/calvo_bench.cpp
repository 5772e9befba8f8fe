// Calvo against the simulator with line timing at 9600 bit/s:
//  1. Read From Device (button) in-process, beside its floor: the 0.1 s pause,
//     the wire time of the requests and replies of the identity read and of
//     the 32-register block read, and the simulator's turnaround before each
//     reply;
//  2. the peak memory (VmHWM) of the Calvo process up to its first
//     "Read Success".
// Meaningful figures need a build without sanitizers (-DSUITE_SANITIZE=OFF).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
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

#include "calvo.h"
#include "lang.h"
#include "log.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    std::filesystem::create_directories(dir + "/lang");
    WriteFile(dir + "/COM.txt", "COM9\n1");
    char hw[128];
    std::snprintf(hw, sizeof hw, "%u\n0\n%u\n%u\n", m.mcode(), m.serial >> 16, m.serial & 0xFFFF);
    WriteFile(dir + "/HW.txt", hw);
    WriteFile(dir + "/language.txt", "1");
    WriteFile(dir + "/parameter_Calvo.dat", ReadFile(SOURCE_DIR "/data/parameter_Calvo.dat"));
    std::string lng = ReadFile(SUITE_DIR "/lang/Wenlo_lang.lng");
    if (!lng.empty()) {
        WriteFile(dir + "/lang/Wenlo_lang.lng", lng);
        std::string cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        _fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat");
        std::filesystem::current_path(cwd);
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

[[noreturn]] void Ended(int code) { throw code; }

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
    std::filesystem::current_path(dir);
    UiTest_SetAutoAnswerPopups(true);
    ConfSetEndHook(Ended);
    try {
        _fn_Startup();
    } catch (int) {
        std::printf("Calvo ended during the start-up\n");
        return;
    }
    std::vector<double> times;
    int ok = 0;
    for (int i = 0; i < rounds; i++) {
        auto t0 = Clock::now();
        UiTest_Commit(_vgP1, P1_READ);
        times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        if (ConfGetText(_vgP1, P1_STATUS) == "Read Success") ok++;
    }
    // The floor: the 0.1 s pause, the wire time of both requests (8 bytes
    // each) and both replies (identity 13 bytes, block 69 bytes) at 10 bits a
    // byte, and the simulator's turnaround before each of its two replies.
    const double bitTime = 10.0 / 9600.0;
    const double wire = (8 + 13 + 8 + 69) * bitTime;
    const double turnaround = 2 * m.turnaroundMs / 1000.0;
    const double floorTime = 0.1 + wire + turnaround;
    const double med = Median(times);
    std::printf("Calvo Read From Device at 9600 bit/s, %d rounds (%d ended in Read Success)\n", rounds, ok);
    std::printf("  floor (0.1 s pause + %.1f ms wire time both ways + %.0f ms turnaround): %.1f ms\n",
                wire * 1000, turnaround * 1000, floorTime * 1000);
    std::printf("  measured: median %.1f ms, best %.1f ms\n", med * 1000,
                *std::min_element(times.begin(), times.end()) * 1000);
    std::printf("  ratio median / floor: %.3f (target at most 1.05)\n", med / floorTime);
    DiscardMenuBar(_vhgMenu);
    DiscardPanel(_vhgG32);
    _vhgG32 = _vhgMenu = 0;
    CloseCom(1);
    LogClose();
    if (_pFg_CAi) std::fclose(_pFg_CAi);
    _pFg_CAi = nullptr;
    ConfSetEndHook(nullptr);
    sim.stop();
}

void BenchProcess(const std::string& dir) {
    SimModule m = BenchModule();
    SimServer sim(m);
    if (sim.start() != 0) return;
    PrepareFolder(dir, m);
    std::string program = std::string(SUITE_DIR) + "/Calvo";
    std::string script = dir + "/bench.auto", transcript = dir + "/bench.transcript";
    WriteFile(script, "wait_contains G32:1/2:0 144 Success 30\nlog first-read-success\nsleep 0.5\nquit\n");
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) env.push_back(*e);
    env.push_back("KELMORA_PORTS=COM9=" + sim.devicePath());
    env.push_back("KELMORA_PORTS_DETECT=0");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("KELMORA_AUTOMATION=" + script);
    env.push_back("KELMORA_AUTOMATION_LOG=" + transcript);
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {program.data(), nullptr};
    std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    pid_t pid = 0;
    auto t0 = Clock::now();
    int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data());
    std::filesystem::current_path(cwd);
    if (rc != 0) {
        std::printf("cannot start %s\n", program.c_str());
        return;
    }
    double firstRead = -1;
    long hwmKb = 0;
    for (int i = 0; i < 60000; i++) {
        if (firstRead < 0 && ReadFile(transcript).find("first-read-success") != std::string::npos)
            firstRead = std::chrono::duration<double>(Clock::now() - t0).count();
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) hwmKb = std::max(hwmKb, std::atol(line.c_str() + 6));
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) {
            pid = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::printf("Calvo as a process (offscreen, 9600 bit/s, line timing)\n");
    if (firstRead >= 0)
        std::printf("  start to first Read Success: %.1f ms\n", firstRead * 1000);
    else
        std::printf("  no Read Success seen; transcript:\n%s\n", ReadFile(transcript).c_str());
    std::printf("  peak memory (VmHWM): %.1f MB (target under 45 MB)\n", hwmKb / 1024.0);
    sim.stop();
}
}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    char tmpl[] = "/tmp/calvo_bench_XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    std::string base = tmpl;
    std::string home = std::filesystem::current_path();
    BenchProcess(base + "/process");
    std::filesystem::current_path(home);
    BenchRead(base + "/inprocess", rounds);
    std::filesystem::current_path(home);
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    return 0;
}

// What the benchmarks of the configuration programs share in-process: small
// file helpers, the median, the working folder, the program started in this
// process and rounds of button presses. The program started as a process is
// in program_process.h.
#pragma once
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "confshell.h"
#include "lang.h"
#include "log.h"
#include "measure.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"

namespace bench {

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }
// The CPU time of this thread: what the code itself costs, whatever else runs.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The floor of a Read From Device: the 0.1 s pause, `wireBytes` bytes of the
// requests and replies on the line at 10 bits a byte, and the simulator's
// turnaround before each of the two replies.
struct ReadFloor {
    double wire = 0, turnaround = 0, total = 0;
};
inline ReadFloor ReadFromDeviceFloor(int baud, int wireBytes, int turnaroundMs) {
    ReadFloor f;
    f.wire = wireBytes * (10.0 / baud);
    f.turnaround = 2 * turnaroundMs / 1000.0;
    f.total = 0.1 + f.wire + f.turnaround;
    return f;
}
// Prints rounds of Read From Device beside their floor, under `heading`
// ("Read From Device at 9600 bit/s"); `target` is the ratio's.
inline void PrintReadRounds(const std::string& heading, const std::vector<double>& times, int ok,
                            const ReadFloor& f, const char* target) {
    const double med = Median(times), best = times.empty() ? 0 : *std::min_element(times.begin(), times.end());
    std::printf("%s, %d rounds (%d ended in Read Success)\n", heading.c_str(), static_cast<int>(times.size()), ok);
    std::printf("  floor (0.1 s pause + %.1f ms wire time both ways + %.0f ms turnaround): %.1f ms\n",
                f.wire * 1000, f.turnaround * 1000, f.total * 1000);
    std::printf("  measured: median %.1f ms, best %.1f ms\n", med * 1000, best * 1000);
    std::printf("  ratio median / floor: %.3f, best / floor: %.3f (target %s)\n", med / f.total, best / f.total,
                target);
}

// A working folder for a configuration program: COM.txt, HW.txt with the
// module's identity, language.txt (English), the program's register names
// (data/<parameterFile>) and the language database built from the suite's
// text form.
inline void PrepareFolder(const std::string& dir, const std::string& comTxt, unsigned mcode,
                          unsigned serial, const std::string& parameterFile) {
    std::filesystem::create_directories(dir + "/lang");
    WriteFile(dir + "/COM.txt", comTxt);
    WriteFile(dir + "/HW.txt", std::to_string(mcode) + "\n0\n" + std::to_string(serial >> 16) + "\n" +
                                   std::to_string(serial & 0xFFFF) + "\n");
    WriteFile(dir + "/language.txt", "1");
    WriteFile(dir + "/" + parameterFile, ReadFile(std::string(SOURCE_DIR "/data/") + parameterFile));
    const std::string lng = ReadFile(SUITE_DIR "/lang/Wenlo_lang.lng");
    if (lng.empty()) return;
    WriteFile(dir + "/lang/Wenlo_lang.lng", lng);
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    _fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat");
    std::filesystem::current_path(cwd);
}

[[noreturn]] inline void EndedInProcess(int code) { throw code; }

// The program started in-process in `dir` (prepared with PrepareFolder), its
// port COM9 the module's device, popups answered at once. False when the
// start-up ended the program.
inline bool StartInProcess(const std::string& device, const std::string& dir, void (*startup)()) {
    setenv("KELMORA_PORTS", ("COM9=" + device).c_str(), 1);
    setenv("KELMORA_PORTS_DETECT", "0", 1);
    setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
    std::filesystem::current_path(dir);
    UiTest_SetAutoAnswerPopups(true);
    ConfSetEndHook(EndedInProcess);
    try {
        startup();
    } catch (int) {
        return false;
    }
    return true;
}

// Ends the program started in-process: its main panel and menu bar, the
// port, the log and the files it holds.
inline void EndInProcess(int* mainPanel, int* menuBar) {
    DiscardMenuBar(*menuBar);
    DiscardPanel(*mainPanel);
    *mainPanel = *menuBar = 0;
    CloseCom(1);
    LogClose();
    for (FILE** f : {&_pFg_CAo, &_pFg_CAi, &_pFg_PV}) {
        if (*f) std::fclose(*f);
        *f = nullptr;
    }
    ConfSetEndHook(nullptr);
}

// A program started in-process against its module on a simulator, for the
// in-process part of a benchmark; when it goes, the program ends and the
// simulator stops.
class InProcess {
public:
    InProcess(const SimModule& m, int* mainPanel, int* menuBar) : sim(m), module_(m), panel_(mainPanel), menu_(menuBar) {}
    ~InProcess() {
        if (started_) EndInProcess(panel_, menu_);
        sim.stop();
    }
    // Starts the simulator, then the program (`name` in messages) in `dir`
    // made ready by `prepare`; false, and said, when either does not start.
    bool Start(const char* name, const std::string& dir, void (*prepare)(const std::string&, const SimModule&),
               void (*startup)()) {
        if (sim.start() != 0) {
            std::printf("simulator did not start\n");
            return false;
        }
        prepare(dir, module_);
        if (!StartInProcess(sim.devicePath(), dir, startup)) {
            std::printf("%s ended during the start-up\n", name);
            return false;
        }
        started_ = true;
        return true;
    }

    SimServer sim;

private:
    SimModule module_;
    int* panel_;
    int* menu_;
    bool started_ = false;
};

// Presses a button `rounds` times: the wall time of each press, and in *ok
// how many ended with the text `success` in the status control.
inline std::vector<double> PressRounds(int panel, int control, int rounds, int statusPanel, int statusControl,
                                       const std::string& success, int* ok) {
    std::vector<double> times;
    *ok = 0;
    for (int i = 0; i < rounds; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        UiTest_Commit(panel, control);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (ConfGetText(statusPanel, statusControl) == success) ++*ok;
    }
    return times;
}

// A benchmark's main: the process part, then the in-process part with the
// rounds of the first argument (default `rounds`), in a scratch folder.
inline int RunBenches(int argc, char** argv, int rounds, const char* name, void (*process)(const std::string&),
                      void (*inProcess)(const std::string&, int)) {
    if (argc > 1) rounds = std::atoi(argv[1]);
    std::string tmpl = std::string("/tmp/") + name + "_bench_XXXXXX";
    if (!mkdtemp(tmpl.data())) return 1;
    const std::string base = tmpl;
    const std::string home = std::filesystem::current_path();
    process(base + "/process");
    std::filesystem::current_path(home);
    inProcess(base + "/inprocess", rounds);
    std::filesystem::current_path(home);
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    return 0;
}

}  // namespace bench

// A configuration program started as a process against a simulated module,
// for the benchmarks: the time from the start to its first "Read Success"
// (seen through the automation transcript) and its peak memory (VmHWM).
#pragma once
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

#include "sim.h"

extern char** environ;

namespace benchsupport {

struct ProcessFigures {
    bool started = false;
    double firstRead = -1;  // seconds from the start; -1 when not seen
    long hwmKb = 0;         // peak resident memory
    std::string transcript; // the automation transcript when no read was seen
};

// Starts `program` in `dir` (which holds COM.txt naming COM9, HW.txt and the
// data files) with COM9 mapped to `device`. The automation waits until the
// status control `statusPath` ("G31:1/2:0 99") shows "Success", logs it and
// quits; the process is polled every millisecond, for a minute at most.
// `afterRead` holds further automation lines run after the first read and
// before the quit (a mode change whose memory counts too).
inline ProcessFigures RunUntilFirstRead(const std::string& program, const std::string& dir,
                                        const std::string& device, const std::string& statusPath,
                                        const std::string& afterRead = "") {
    ProcessFigures out;
    const std::string script = dir + "/bench.auto", transcript = dir + "/bench.transcript";
    std::ofstream(script, std::ios::binary | std::ios::trunc)
        << "wait_contains " << statusPath << " Success 30\nlog first-read-success\n"
        << afterRead << "sleep 0.5\nquit\n";
    std::remove(transcript.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) env.push_back(*e);
    env.push_back("KELMORA_PORTS=COM9=" + device);
    env.push_back("KELMORA_PORTS_DETECT=0");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("KELMORA_AUTOMATION=" + script);
    env.push_back("KELMORA_AUTOMATION_LOG=" + transcript);
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    pid_t pid = 0;
    const auto t0 = std::chrono::steady_clock::now();
    int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data());
    std::filesystem::current_path(home);
    if (rc != 0) return out;
    out.started = true;
    auto readTranscript = [&] {
        std::ifstream in(transcript, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    for (int i = 0; i < 60000 && pid; i++) {
        if (out.firstRead < 0 && readTranscript().find("first-read-success") != std::string::npos)
            out.firstRead =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) out.hwmKb = std::max(out.hwmKb, std::atol(line.c_str() + 6));
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) pid = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (out.firstRead < 0) out.transcript = readTranscript();
    return out;
}

// What the process part of a program's benchmark prints.
struct ProcessBench {
    const char* program;        // its name in the suite folder
    const char* heading;        // "Brenta as a process (offscreen, 9600 bit/s, line timing)"
    const char* statusPath;     // for RunUntilFirstRead
    const char* afterRead;      // for RunUntilFirstRead
    const char* firstReadNote;  // after "start to first Read Success"
    const char* memoryNote;     // after "peak memory (VmHWM)"
    int memoryTargetMb;
};

// The program as a process against the module `m` on a simulator, in `dir`
// made ready by `prepare`: the time to its first read and its peak memory.
inline void RunProcessBench(const ProcessBench& b, const SimModule& m, const std::string& dir,
                            void (*prepare)(const std::string&, const SimModule&)) {
    SimServer sim(m);
    if (sim.start() != 0) return;
    prepare(dir, m);
    const std::string program = std::string(SUITE_DIR) + "/" + b.program;
    ProcessFigures f = RunUntilFirstRead(program, dir, sim.devicePath(), b.statusPath, b.afterRead);
    if (!f.started) {
        std::printf("cannot start %s\n", program.c_str());
        return;
    }
    std::printf("%s\n", b.heading);
    if (f.firstRead >= 0)
        std::printf("  start to first Read Success%s: %.1f ms\n", b.firstReadNote, f.firstRead * 1000);
    else
        std::printf("  no Read Success seen; transcript:\n%s\n", f.transcript.c_str());
    std::printf("  peak memory (VmHWM)%s: %.1f MB (target under %d MB)\n", b.memoryNote, f.hwmKb / 1024.0,
                b.memoryTargetMb);
    sim.stop();
}

}  // namespace benchsupport

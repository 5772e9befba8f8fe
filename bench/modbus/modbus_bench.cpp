// Our master against libmodbus's master, both reading 26 registers from one
// libmodbus RTU slave over a pseudo-terminal, in one run.
//
// Ours also runs with its traffic log written to a file as a program keeps
// log.txt (each write handed to the system at once).
//
// Prints the wall time per exchange of each, their ratio (ours / libmodbus),
// and the CPU time per exchange of the calling thread (the slave's thread runs
// in the same process, so the thread's own CPU clock is used, not the
// process's). The two masters take turns in blocks so that a slow phase of
// the machine hits both alike.
//
// Usage: modbus_bench [exchanges per master, default 1000]
#include <modbus.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "Modbus.h"
#include "libmodbus_slave.h"
#include "log.h"
#include "rs232.h"

namespace {

double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Tally {
    double wall = 0;
    double cpu = 0;
    int done = 0;
    int failed = 0;
    std::vector<double> blocks;  // wall time per exchange of each block

    double median() const {
        std::vector<double> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty()) return 0;
        const std::size_t m = sorted.size() / 2;
        return sorted.size() % 2 != 0 ? sorted[m] : (sorted[m - 1] + sorted[m]) / 2;
    }
};

template <typename Exchange>
void Run(Tally& tally, int count, Exchange exchange) {
    const double wall0 = Seconds(CLOCK_MONOTONIC);
    const double cpu0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < count; ++i) {
        if (!exchange()) ++tally.failed;
    }
    tally.cpu += Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
    const double wall = Seconds(CLOCK_MONOTONIC) - wall0;
    tally.wall += wall;
    tally.done += count;
    tally.blocks.push_back(wall / count);
}

}  // namespace

int main(int argc, char** argv) {
    const int total = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (total < 1) {
        std::fprintf(stderr, "usage: %s [exchanges per master]\n", argv[0]);
        return 2;
    }
    LibmodbusSlave slave;
    if (!slave.ready()) {
        std::fprintf(stderr, "no pseudo-terminal or libmodbus context\n");
        return 1;
    }
    for (int i = 0; i < 26; ++i) slave.holding()[i] = static_cast<uint16_t>(0x1000 + i);

    // Our master on port 1 and a libmodbus master take turns on the same pty
    // path; each opens the line for its blocks only (outside the timing), as
    // both set the line's settings when they open it.
    modbus_t* master = modbus_new_rtu(slave.path().c_str(), 9600, 'N', 8, 1);
    if (master == nullptr) {
        std::fprintf(stderr, "libmodbus master: %s\n", modbus_strerror(errno));
        return 1;
    }
    modbus_set_slave(master, LibmodbusSlave::kSlave);
    modbus_set_response_timeout(master, 2, 0);

    short words[26];
    uint16_t registers[26];
    // The traffic log as a program keeps log.txt: a file, each line handed
    // to the system as it is written.
    char logPath[] = "/tmp/modbus_bench_log_XXXXXX";
    const int logFd = mkstemp(logPath);
    if (logFd >= 0) close(logFd);
    FILE* trafficLog = logFd >= 0 ? LogOpenFile(logPath, "w") : nullptr;
    auto ours = [&] { return _fn_Modbus_R(1, 3, 0, 26, nullptr, words) == 0 && words[25] == 0x1019; };
    // The same with the traffic log written, as when log.txt is open.
    auto oursLogged = [&] {
        return _fn_Modbus_R(1, 3, 0, 26, trafficLog, words) == 0 && words[25] == 0x1019;
    };
    auto theirs = [&] {
        return modbus_read_registers(master, 0, 26, registers) == 26 && registers[25] == 0x1019;
    };
    auto runOurs = [&](Tally& tally, int n, bool logged) {
        const int rc = OpenComConfig(1, slave.path().c_str(), 9600, 0, 8, 1, 512, 512);
        if (rc != 0) {
            std::fprintf(stderr, "port open failed: %s\n", ComErrorText(rc));
            std::exit(1);
        }
        SetComTime(1, 2.0);
        if (logged)
            Run(tally, n, oursLogged);
        else
            Run(tally, n, ours);
        CloseCom(1);
    };
    auto runTheirs = [&](Tally& tally, int n) {
        if (modbus_connect(master) != 0) {
            std::fprintf(stderr, "libmodbus master: %s\n", modbus_strerror(errno));
            std::exit(1);
        }
        Run(tally, n, theirs);
        modbus_close(master);
    };

    // Warm up both roads.
    Tally warm;
    runOurs(warm, 20, false);
    runTheirs(warm, 20);

    Tally a, b, c;
    const int block = total < 100 ? total : 100;
    for (int left = total; left > 0; left -= block) {
        const int n = left < block ? left : block;
        runOurs(a, n, false);
        runTheirs(b, n);
        runOurs(c, n, true);
    }
    modbus_free(master);
    if (trafficLog != nullptr) std::fclose(trafficLog);
    if (logFd >= 0) std::remove(logPath);

    std::printf("reads of 26 registers over a pty, %d per master, in blocks of %d\n", total, block);
    std::printf("  %-26s %10s %10s %10s %7s\n", "", "mean us", "median us", "CPU us", "failed");
    const struct {
        const char* name;
        const Tally& tally;
    } rows[] = {{"_fn_Modbus_R", a}, {"modbus_read_registers", b}, {"_fn_Modbus_R, log written", c}};
    for (const auto& row : rows) {
        std::printf("  %-26s %10.1f %10.1f %10.1f %7d\n", row.name, row.tally.wall / row.tally.done * 1e6,
                    row.tally.median() * 1e6, row.tally.cpu / row.tally.done * 1e6, row.tally.failed);
    }
    // The median of the blocks is the figure least moved by other load.
    std::printf("  ratio ours / libmodbus: %.3f by block medians, %.3f by means (target at most 1.05)\n",
                a.median() / b.median(), a.wall / b.wall);
    std::printf("  our CPU per exchange: %.1f us, this thread only (target under 50)\n",
                a.cpu / a.done * 1e6);
    return a.failed + b.failed + c.failed + warm.failed == 0 ? 0 : 1;
}

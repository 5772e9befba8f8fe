// Our master against libmodbus's master, both reading 26 registers from one
// libmodbus RTU slave over a pseudo-terminal, in one run.
//
// Prints the wall time per exchange of each, their ratio (ours / libmodbus),
// and the CPU time per exchange of the calling thread (the slave's thread runs
// in the same process, so the thread's own CPU clock is used, not the
// process's). The two masters take turns in blocks so that a slow phase of
// the machine hits both alike.
//
// Usage: modbus_bench [exchanges per master, default 1000]
#include <modbus.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Modbus.h"
#include "libmodbus_slave.h"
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
};

template <typename Exchange>
void Run(Tally& tally, int count, Exchange exchange) {
    const double wall0 = Seconds(CLOCK_MONOTONIC);
    const double cpu0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < count; ++i) {
        if (!exchange()) ++tally.failed;
    }
    tally.cpu += Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
    tally.wall += Seconds(CLOCK_MONOTONIC) - wall0;
    tally.done += count;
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
    auto ours = [&] { return _fn_Modbus_R(1, 3, 0, 26, nullptr, words) == 0 && words[25] == 0x1019; };
    auto theirs = [&] {
        return modbus_read_registers(master, 0, 26, registers) == 26 && registers[25] == 0x1019;
    };
    auto runOurs = [&](Tally& tally, int n) {
        const int rc = OpenComConfig(1, slave.path().c_str(), 9600, 0, 8, 1, 512, 512);
        if (rc != 0) {
            std::fprintf(stderr, "port open failed: %s\n", ComErrorText(rc));
            std::exit(1);
        }
        SetComTime(1, 2.0);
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
    runOurs(warm, 20);
    runTheirs(warm, 20);

    Tally a, b;
    const int block = total < 100 ? total : 100;
    for (int left = total; left > 0; left -= block) {
        const int n = left < block ? left : block;
        runOurs(a, n);
        runTheirs(b, n);
    }
    modbus_free(master);

    const double oursUs = a.wall / a.done * 1e6;
    const double theirsUs = b.wall / b.done * 1e6;
    std::printf("reads of 26 registers over a pty, %d per master\n", total);
    std::printf("  _fn_Modbus_R           %8.1f us per exchange, CPU %6.1f us (%d failed)\n", oursUs,
                a.cpu / a.done * 1e6, a.failed);
    std::printf("  modbus_read_registers  %8.1f us per exchange, CPU %6.1f us (%d failed)\n",
                theirsUs, b.cpu / b.done * 1e6, b.failed);
    std::printf("  ratio ours / libmodbus %8.3f (target at most 1.05)\n", oursUs / theirsUs);
    std::printf("  our CPU per exchange   %8.1f us (target under 50)\n", a.cpu / a.done * 1e6);
    return a.failed + b.failed + warm.failed == 0 ? 0 : 1;
}

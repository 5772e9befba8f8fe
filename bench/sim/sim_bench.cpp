// Time per request/reply exchange through the simulated module on its pty,
// from a raw client on the slave side: what the simulator adds to the
// programs' exchanges in tests and benchmarks.
#include <benchmark/benchmark.h>

#include "sim.h"
#include "sim_client.h"

namespace {

struct Rig {
    explicit Rig(bool lineTiming) {
        SimModule m = SimModule::Make(SimFamily::Calvo);
        m.turnaroundMs = 0;
        m.lineTiming = lineTiming;
        m.baudCode = 3;   // 38400 bit/s
        sim = std::make_unique<SimServer>(m);
        if (sim->start() == 0) ok = line.open(sim->devicePath(), 38400);
    }
    std::unique_ptr<SimServer> sim;
    RawLine line;
    bool ok = false;
};

void Exchange(benchmark::State& state, const std::vector<uint8_t>& request, size_t replyLength, bool lineTiming) {
    Rig rig(lineTiming);
    if (!rig.ok) {
        state.SkipWithError("no pty");
        return;
    }
    for (auto _ : state) {
        std::vector<uint8_t> r = rig.line.exchange(request, replyLength, 5000);
        if (r.size() != replyLength) {
            state.SkipWithError("no reply");
            break;
        }
        benchmark::DoNotOptimize(r.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BlockRead32(benchmark::State& state) { Exchange(state, SimRequest(1, 3, 0, 32), 69, false); }
void BM_IdentityRead(benchmark::State& state) { Exchange(state, SimRequest(1, 4, 0x1F00, 4), 13, false); }
void BM_Write(benchmark::State& state) { Exchange(state, SimRequest(1, 6, 8, 1), 8, false); }
void BM_BlockRead32LineTiming(benchmark::State& state) { Exchange(state, SimRequest(1, 3, 0, 32), 69, true); }

BENCHMARK(BM_BlockRead32)->UseRealTime();
BENCHMARK(BM_IdentityRead)->UseRealTime();
BENCHMARK(BM_Write)->UseRealTime();
BENCHMARK(BM_BlockRead32LineTiming)->UseRealTime()->Iterations(50);

}  // namespace

BENCHMARK_MAIN();

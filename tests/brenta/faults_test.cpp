// Under faults: with one reply in ten dropped or damaged, a read either ends
// in "Read Success" with exactly the module's values or reports failure, and
// a write never reports success while a register failed.
#include <atomic>
#include <random>

#include "brenta_fixture.h"

using namespace bt;

namespace {
// Damages about one reply in ten while it runs.
class FaultInjector {
public:
    explicit FaultInjector(SimServer& s) : sim_(s), thread_([this] { run(); }) {}
    ~FaultInjector() {
        stop_ = true;
        thread_.join();
        sim_.clearFaults();
    }
    int injected() const { return injected_; }

private:
    void run() {
        const SimFaultKind kinds[] = {SimFaultKind::Silent, SimFaultKind::BadCrcLow,
                                      SimFaultKind::Short, SimFaultKind::Garbage,
                                      SimFaultKind::BadCrcHigh, SimFaultKind::Exception};
        size_t next = sim_.frameCount() + 8;
        int k = 0;
        while (!stop_) {
            if (sim_.frameCount() >= next && sim_.pendingFaults() == 0) {
                sim_.injectFault(SimFault{kinds[k++ % 6], 1, 0});
                injected_++;
                next = sim_.frameCount() + 10;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    SimServer& sim_;
    std::atomic<bool> stop_{false};
    std::atomic<int> injected_{0};
    std::thread thread_;
};
}  // namespace

TEST_F(BrentaTest, ReadsUnderFaultsShowTheModuleOrFail) {
    StartBrenta(Module(11));
    std::mt19937 rng(20);
    int successes = 0, failures = 0;
    FaultInjector faults(*sim);
    for (int round = 0; round < 30; round++) {
        // New values in the module for every read.
        int type = static_cast<int>(rng() % 13);
        int lo = static_cast<int>(rng() % 100), hi = 100 + static_cast<int>(rng() % 100);
        int os = static_cast<int>(rng() % 20) - 10;
        int count = static_cast<int>(rng() % 30000);
        sim->setHolding(0, static_cast<uint16_t>(type));
        sim->setHolding(2, static_cast<uint16_t>(lo));
        sim->setHolding(3, static_cast<uint16_t>(hi));
        sim->setHolding(6, static_cast<uint16_t>(os));
        sim->setHolding(10, static_cast<uint16_t>(count));
        SetCtrlVal(_vgP1, P1_STATUS, "");
        PressRead();
        std::string status = Status();
        if (status == "Read Success") {
            successes++;
            int scale = ScaleOf(IRngDecimalsOf(type));
            EXPECT_EQ(Int(P1_TYPE), type);
            EXPECT_NEAR(Num(P1_IRNG_LO), double(lo) / scale, 1e-6);
            EXPECT_NEAR(Num(P1_IRNG_HI), double(hi) / scale, 1e-6);
            EXPECT_NEAR(Num(P1_PV1_OS), double(os) / ScaleOf(OSDecimalsOf(type)), 1e-6);
            EXPECT_EQ(Int(P1_CNT1_4), count);
        } else {
            failures++;
            EXPECT_EQ(status, "Read Fail");
        }
    }
    EXPECT_GT(successes, 0);
    EXPECT_GT(faults.injected(), 0);
    (void)failures;
}

TEST_F(BrentaTest, WritesUnderFaultsNeverClaimAFailedRegister) {
    StartBrenta(Module(11));
    std::mt19937 rng(7);
    int successes = 0;
    FaultInjector faults(*sim);
    for (int round = 0; round < 20; round++) {
        SetInt(P1_TYPE, 0);
        SetInt(P1_UNIT, 0);
        _fn_Affected_by_Type_only();
        _fn_Affected_by_Type_Unit();
        SetNum(P1_IRNG_LO, static_cast<double>(rng() % 100));
        SetNum(P1_IRNG_HI, 200.0 + static_cast<double>(rng() % 500));
        SetNum(P1_PV1_OS, (static_cast<int>(rng() % 100) - 50) / 10.0);
        SetInt(P1_FAULT, static_cast<int>(rng() % 3));
        SetInt(P1_DIR, static_cast<int>(rng() % 2));
        SetCtrlVal(_vgP1, P1_STATUS, "");
        PressWrite();
        if (Status() == "Write Success") {
            successes++;
            // Every register of the write holds the value sent.
            FILE* f = std::fopen("Para_W_tmp.txt", "r");
            ASSERT_NE(f, nullptr);
            int reg = 0, value = 0;
            while (ConfParaReadLine(f, &reg, &value) == 1)
                EXPECT_EQ(static_cast<int16_t>(sim->holding(static_cast<uint16_t>(reg))), value)
                    << "register " << reg << " round " << round;
            std::fclose(f);
        } else {
            EXPECT_NE(Status(), "Write Success");
        }
    }
    EXPECT_GT(successes, 0);
    EXPECT_GT(faults.injected(), 0);
}

// Under faults: a read either ends in "Read Success" with exactly the
// module's values or reports failure, and a write never reports success
// while a register failed. The faults are placed on chosen frames, so each
// round knows which of the two it must end in. Then the files and the
// module a write or read must never be misled by: a Para_W_tmp.txt that
// cannot be rewritten, a COM.txt that a second scan pointed at another port;
// and another module of the same model on the line, which is read as itself.
#include <random>

#include "brenta_fixture.h"
#include "../support/immutable_file.h"

using namespace bt;

namespace {

const SimFaultKind kKinds[] = {SimFaultKind::Silent,  SimFaultKind::BadCrcLow,  SimFaultKind::Short,
                               SimFaultKind::Garbage, SimFaultKind::BadCrcHigh, SimFaultKind::Exception};

}  // namespace

TEST_F(BrentaTest, ReadsUnderFaultsShowTheModuleOrFail) {
    // Only the chosen frames are damaged: an answer that is merely slow on a
    // loaded machine stays an answer (the start leaves a generous time-out).
    StartBrenta(Module(11));
    std::mt19937 rng(20);
    int successes = 0, failures = 0;
    for (int round = 0; round < 24; round++) {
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
        const int countBefore = Int(P1_CNT1_4);
        // Even rounds damage the identity read, which is tried again; odd
        // rounds the block read, which is not.
        const bool blockDamaged = round % 2 == 1;
        sim->injectFault(SimFault{kKinds[round % 6], 1, 0, blockDamaged ? 1 : 0});
        SetCtrlVal(_vgP1, P1_STATUS, "");
        PressRead();
        // The damaged frame was reached (an unanswered one may still be on
        // its way through the module when the read has given up).
        ASSERT_NO_FATAL_FAILURE(FaultsTaken()) << "round " << round;
        std::string status = Status();
        if (status == "Read Success") {
            successes++;
            EXPECT_FALSE(blockDamaged) << "round " << round << ": a damaged block was taken";
            int scale = ScaleOf(IRngDecimalsOf(type));
            EXPECT_EQ(Int(P1_TYPE), type);
            EXPECT_NEAR(Num(P1_IRNG_LO), double(lo) / scale, 1e-6);
            EXPECT_NEAR(Num(P1_IRNG_HI), double(hi) / scale, 1e-6);
            EXPECT_NEAR(Num(P1_PV1_OS), double(os) / ScaleOf(OSDecimalsOf(type)), 1e-6);
            EXPECT_EQ(Int(P1_CNT1_4), count);
        } else {
            failures++;
            EXPECT_TRUE(blockDamaged) << "round " << round << ": the identity read was not tried again";
            EXPECT_EQ(status, "Read Fail") << "round " << round;
            // The panel keeps what it showed.
            EXPECT_EQ(Int(P1_CNT1_4), countBefore) << "round " << round;
        }
    }
    EXPECT_EQ(successes, 12);
    EXPECT_EQ(failures, 12);
}

TEST_F(BrentaTest, WritesUnderFaultsNeverClaimAFailedRegister) {
    StartBrenta(Module(11));  // a generous time-out: only the chosen frames are damaged
    std::mt19937 rng(7);
    int successes = 0, failures = 0;
    for (int round = 0; round < 16; round++) {
        SetInt(P1_TYPE, 0);
        SetInt(P1_UNIT, 0);
        _fn_Affected_by_Type_only();
        _fn_Affected_by_Type_Unit();
        SetNum(P1_IRNG_LO, static_cast<double>(rng() % 100));
        SetNum(P1_IRNG_HI, 200.0 + static_cast<double>(rng() % 500));
        SetNum(P1_PV1_OS, (static_cast<int>(rng() % 100) - 50) / 10.0);
        SetInt(P1_FAULT, static_cast<int>(rng() % 3));
        SetInt(P1_DIR, static_cast<int>(rng() % 2));
        // One damaged answer is tried again; three in a row end the write at
        // that register. The baud register, last, is left alone.
        const int damaged = round % 2 == 0 ? 1 : 3;
        const int at = static_cast<int>(rng() % 12);
        sim->injectFault(SimFault{kKinds[round % 6], damaged, 0, at});
        SetCtrlVal(_vgP1, P1_STATUS, "");
        UiTest_ClearPopups();
        PressWrite();
        sim->clearFaults();
        // The lines of the write, in order.
        std::vector<std::pair<int, int>> lines;
        FILE* f = std::fopen("Para_W_tmp.txt", "r");
        ASSERT_NE(f, nullptr);
        int reg = 0, value = 0;
        while (ConfParaReadLine(f, &reg, &value) == 1) lines.emplace_back(reg, value);
        std::fclose(f);
        ASSERT_GT(lines.size(), static_cast<size_t>(at)) << "round " << round;
        if (Status() == "Write Success") {
            successes++;
            EXPECT_EQ(damaged, 1) << "round " << round << ": a register that failed three times";
            for (const auto& [r, v] : lines)
                EXPECT_EQ(static_cast<int16_t>(sim->holding(static_cast<uint16_t>(r))), v)
                    << "register " << r << " round " << round;
        } else {
            failures++;
            EXPECT_EQ(damaged, 3) << "round " << round << ": one damaged answer was not tried again";
            EXPECT_EQ(Status(), "Write Fail") << "round " << round;
            EXPECT_TRUE(PopupShown("Modbus write parameter to device fail.", "ev20Write()")) << "round " << round;
            // The registers before the failing one are written; the write
            // stopped there.
            for (int i = 0; i < at; i++)
                EXPECT_EQ(static_cast<int16_t>(sim->holding(static_cast<uint16_t>(lines[i].first))), lines[i].second)
                    << "register " << lines[i].first << " round " << round;
        }
    }
    EXPECT_EQ(successes, 8);
    EXPECT_EQ(failures, 8);
}

// A Para_W_tmp.txt that cannot be rewritten (left by another account, or a
// folder in its place) stops the write before anything is sent: an older
// file's registers never reach the module.
TEST_F(BrentaTest, WriteStopsWhenItsRegisterFileCannotBeWritten) {
    StartBrenta(Module(11));
    SetInt(P1_DIR, 1);
    struct Case {
        const char* what;
        bool folder;
    } cases[] = {{"a read-only file of an earlier write", false}, {"a folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("Para_W_tmp.txt");
        // Root may write a read-only file, not an immutable one.
        testsupport::ImmutableFile guard;
        if (c.folder) {
            ASSERT_EQ(mkdir("Para_W_tmp.txt", 0755), 0);
        } else {
            // An address change and a speed the module does not run at.
            WriteFile("Para_W_tmp.txt", "0008\t0\n0013\t99\n0014\t0\n");
            ASSERT_EQ(chmod("Para_W_tmp.txt", 0444), 0);
            if (access("Para_W_tmp.txt", W_OK) == 0 && !guard.Set("Para_W_tmp.txt")) continue;
        }
        const size_t frames = sim->frameCount();
        UiTest_ClearPopups();
        PressWrite();
        EXPECT_EQ(Status(), "Write Fail");
        bool named = false;
        for (const PopupRecord& p : UiTest_Popups())
            named = named || (p.title == "ev20Write()" && p.text.find("\"Para_W_tmp.txt\"") != std::string::npos);
        EXPECT_TRUE(named) << "no popup naming the file";
        EXPECT_FALSE(PopupShown("Exception 20.0293"));
        EXPECT_EQ(sim->frameCount(), frames) << "something was sent";
        EXPECT_EQ(sim->address(), 1);
        EXPECT_EQ(sim->baudCode(), 2);
        EXPECT_EQ(sim->holding(8), 0);
    }
    // Once it can be written, the write goes through.
    std::filesystem::remove_all("Para_W_tmp.txt");
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    EXPECT_EQ(sim->holding(8), 1);
}

// A second scan rewrote COM.txt to another port while Brenta runs: the
// reopen after a speed change takes the port opened at start, and the module
// there is the one written and read.
TEST_F(BrentaTest, ReopenTakesThePortOpenedAtStart) {
    StartBrenta(Module(11));
    SimModule otherModule = Module(11);
    otherModule.serial = 654321;
    SimServer other(otherModule);
    ASSERT_EQ(other.start(), 0);
    const std::string ports = "COM9=" + sim->devicePath() + ";COM8=" + other.devicePath();
    setenv("KELMORA_PORTS", ports.c_str(), 1);
    WriteCom("COM8\n2");

    SetInt(P1_BAUD, 1);  // 9600 bit/s: the port is reopened
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    EXPECT_EQ(sim->baudCode(), 1);
    EXPECT_EQ(std::string(ComDevicePath(1)), sim->devicePath());
    EXPECT_EQ(other.frameCount(), 0u) << "the other module was reached";
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(other.frameCount(), 0u);
    other.stop();
}

// Another module of the same model and firmware on the line: the Mcode
// tells the module, so the read goes on and shows the new serial number.
TEST_F(BrentaTest, AnotherModuleOfTheSameModelIsReadOn) {
    StartBrenta(Module(11));
    const size_t blockReadsBefore = Requests().size();
    sim->setInput(0x1F03, static_cast<uint16_t>((123456 + 1) & 0xFFFF));
    sim->setHolding(2, 250);
    SetCtrlVal(_vgP1, P1_STATUS, "");
    UiTest_ClearPopups();
    PressRead();
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(Text(P1_SERIAL), "123457");
    EXPECT_EQ(Num(P1_IRNG_LO), 250.0);
    // The identity, then the block.
    const auto requests = Requests(blockReadsBefore);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0][1], 4);
    EXPECT_EQ(requests[1][1], 3);
    // A serial number that differs in its high word only is read on too.
    sim->setInput(0x1F02, static_cast<uint16_t>((123456 >> 16) + 1));
    SetCtrlVal(_vgP1, P1_STATUS, "");
    PressRead();
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(Text(P1_SERIAL), std::to_string(2 * 65536 + ((123456 + 1) & 0xFFFF)));
}

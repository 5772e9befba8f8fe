// The serial port as the program itself sets it, seen at the port layer
// (comtest.h): at start it opens port 1 by the name and at the speed that
// COM.txt gives (4800 x 2^index bit/s), 8 data bits, no parity, 1 stop bit,
// 512-byte queues, and gives it a time-out of 0.2 s; a program that restores
// the module's saved address and speed at start opens the port again at the
// saved speed, once more with 0.2 s; Write To Device opens it again at the
// speed just written, with 0.2 s, where the family has a baud register, and
// leaves the port alone where it has none; a module that missed the new
// speed is looked for at the speed the port ran at before. The fixture gives the port a
// longer time-out after the start and after each write, so that a slow
// answer on a loaded machine stays an answer; the history is read before
// that, and the fixture's own time-out is only a later entry. Built once per
// program (PROGRAM_<name>).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comtest.h"
#include "program_under_test.h"
#include "uitest.h"

namespace {

using namespace programtest;

// One start and one Write To Device.
struct PortCase {
    const char* name;
    const char* comName;  // COM.txt's port name
    int comIndex;         // COM.txt's speed index, the speed the module answers at when it starts
    int firmware;         // -1: the program's module as the other tests have it
    int savedBaud;        // the module's saved speed code (BAUD_b); -1: the speed in use
    std::vector<long> startBauds;  // the speeds of the start's opens, in order
    int writeIndex;                // the speed index set in the baud field before the write; -1: as read
    std::vector<long> writeBauds;  // the speeds of the write's opens; none: the port is left as it is
    bool baudFrameLost = false;    // the module misses the write of its speed and keeps its own
};
void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

#if defined(PROGRAM_brenta)
// From firmware 8 on the saved pair is restored at start; from firmware 5 on
// the panel has the baud register; below that a write leaves the port. A
// module that missed the new speed is looked for at the speed the port ran
// at, which below firmware 8 is COM.txt's.
const PortCase kPortCases[] = {
    {"Firmware11_SavedAt9600_Writes38400", "COM9", 2, 11, 1, {19200, 9600}, 3, {38400}},
    {"Firmware7_At4800_Writes9600", "COM4", 0, 7, -1, {4800}, 1, {9600}},
    {"Firmware7_At4800_MissesTheWriteOf38400", "COM9", 0, 7, -1, {4800}, 3, {38400, 4800}, true},
    {"Firmware4_NoBaudRegister", "COM9", 3, 4, -1, {38400}, -1, {}},
};
constexpr int kPortBaudField = P1_BAUD;
#elif defined(PROGRAM_calvo)
const PortCase kPortCases[] = {
    {"SavedAt4800_Writes38400", "COM9", 2, -1, 0, {19200, 4800}, 3, {38400}},
    {"At38400_SavedAt19200_Writes9600", "COM4", 3, -1, 2, {38400, 19200}, 1, {9600}},
};
constexpr int kPortBaudField = P1_BAUD;
#elif defined(PROGRAM_dorvik)
const PortCase kPortCases[] = {
    {"SavedAt38400_Writes4800", "COM9", 2, -1, 3, {19200, 38400}, 0, {4800}},
    {"At4800_SavedAt9600_Writes19200", "COM4", 0, -1, 1, {4800, 9600}, 2, {19200}},
};
constexpr int kPortBaudField = P1_BAUD;
#else
// The Felsk family runs at 4800 bit/s and has no address or baud register.
const PortCase kPortCases[] = {
    {"OnCom9", "COM9", 0, -1, -1, {4800}, -1, {}},
    {"OnCom4", "COM4", 0, -1, -1, {4800}, -1, {}},
};
constexpr int kPortBaudField = 0;
#endif

std::string PortCallText(const ComCall& c) {
    if (c.kind == ComCall::TimeOut) return "time-out " + std::to_string(c.seconds) + " -> " + std::to_string(c.result);
    return "open " + c.name + " (" + c.device + ") " + std::to_string(c.baud) + " bit/s parity " +
           std::to_string(c.parity) + " " + std::to_string(c.dataBits) + " data " + std::to_string(c.stopBits) +
           " stop, queues " + std::to_string(c.inputQueue) + "/" + std::to_string(c.outputQueue) + " -> " +
           std::to_string(c.result);
}
std::string PortCallsText(const std::vector<ComCall>& calls) {
    std::string s;
    for (const ComCall& c : calls) s += "  " + PortCallText(c) + "\n";
    return s.empty() ? "  (none)\n" : s;
}

class ProgramPortTest : public ProgramUnderTest, public ::testing::WithParamInterface<PortCase> {
protected:
    ProgramPortTest() : ProgramUnderTest("port_test") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramUnderTest::SetUp());
        ComTest_Record(true);
    }
    void TearDown() override {
        ComTest_Record(false);
        ProgramUnderTest::TearDown();
    }

    // The module misses the write of the baud register, the last of the
    // write: the writes before it (the lines before it in the list the write
    // sends, as the panel gives it now) are answered as usual.
    void LoseTheBaudFrame() {
#if defined(PROGRAM_brenta)
        ASSERT_EQ(_fn_Collect_Data_2(), 0);
        const std::string list = testsupport::ReadFile("Para_W_tmp.txt");
        const size_t baud = list.find("0014\t");
        ASSERT_NE(baud, std::string::npos) << list;
        int before = 0;
        for (size_t i = 0; i < baud; i++) before += list[i] == '\n';
        sim->injectFault(SimFault{SimFaultKind::Silent, 1, 0, before});
#else
        FAIL() << "no case of this program loses the baud frame";
#endif
    }
    // The calls on port 1 from `from` on.
    static std::vector<ComCall> CallsFrom(size_t from) {
        const std::vector<ComCall> all = ComTest_Calls(1);
        return from < all.size() ? std::vector<ComCall>(all.begin() + static_cast<long>(from), all.end())
                                 : std::vector<ComCall>();
    }
    // The call at `at` is an open of the module's line at `baud`, 8N1,
    // 512-byte queues, that succeeded, by the name `name`.
    void ExpectOpen(const std::vector<ComCall>& calls, size_t at, const std::string& name, long baud) {
        ASSERT_LT(at, calls.size()) << "no open at " << baud << " bit/s:\n" << PortCallsText(calls);
        const ComCall& c = calls[at];
        SCOPED_TRACE(PortCallsText(calls));
        ASSERT_EQ(c.kind, ComCall::Open) << "call " << at;
        EXPECT_EQ(c.name, name) << "call " << at;
        EXPECT_EQ(c.device, sim->devicePath()) << "call " << at;
        EXPECT_EQ(c.baud, baud) << "call " << at;
        EXPECT_EQ(c.parity, 0) << "call " << at;
        EXPECT_EQ(c.dataBits, 8) << "call " << at;
        EXPECT_EQ(c.stopBits, 1) << "call " << at;
        EXPECT_EQ(c.inputQueue, 512) << "call " << at;
        EXPECT_EQ(c.outputQueue, 512) << "call " << at;
        EXPECT_EQ(c.result, 0) << "call " << at;
    }
    // The call at `at` gives the port the time-out of 0.2 s.
    void ExpectProgramTimeOut(const std::vector<ComCall>& calls, size_t at) {
        ASSERT_LT(at, calls.size()) << "no time-out after the open:\n" << PortCallsText(calls);
        const ComCall& c = calls[at];
        EXPECT_EQ(c.kind, ComCall::TimeOut) << "call " << at << "\n" << PortCallsText(calls);
        EXPECT_DOUBLE_EQ(c.seconds, 0.2) << "call " << at << "\n" << PortCallsText(calls);
        EXPECT_EQ(c.result, 0) << "call " << at << "\n" << PortCallsText(calls);
    }
    // Exactly the opens at `bauds`, each followed by the time-out of 0.2 s;
    // the first by `firstName`, each later one by the device that first
    // open led to.
    void ExpectOpensWithTimeOut(const std::vector<ComCall>& calls, const std::string& firstName,
                                const std::vector<long>& bauds) {
        EXPECT_EQ(calls.size(), 2 * bauds.size()) << PortCallsText(calls);
        for (size_t i = 0; i < bauds.size(); i++) {
            ASSERT_NO_FATAL_FAILURE(ExpectOpen(calls, 2 * i, i == 0 ? firstName : sim->devicePath(), bauds[i]));
            ASSERT_NO_FATAL_FAILURE(ExpectProgramTimeOut(calls, 2 * i + 1));
        }
    }
};

TEST_P(ProgramPortTest, OpensAtTheSpeedOfCom_txtAndOfEachWriteWithItsOwnTimeOut) {
    const PortCase& c = GetParam();
    SimModule m = SimModule::ForModel(static_cast<uint8_t>(kModel), c.firmware >= 0 ? c.firmware : kFirmware);
    m.serial = kSerial;
    m.resetRegisters();
    m.jitter = 0;
    m.baudCode = c.comIndex;
    m.savedBaudCode = c.savedBaud;
    StartSim(m, c.comName);
    WriteCom(std::string(c.comName) + "\n" + std::to_string(c.comIndex));
    WriteHwFor(m);

    // The start: the opens and time-outs of the program alone.
    ASSERT_EQ(Startup(), -1) << Log() << sim->dumpFrames();
    ASSERT_GT(*kMainPanel, 0);
    {
        SCOPED_TRACE("the start");
        ExpectOpensWithTimeOut(ComTest_Calls(1), c.comName, c.startBauds);
    }
    ASSERT_NO_FATAL_FAILURE(StartupReadDone());  // the fixture's time-out: a later entry
    UiTest_ClearPopups();

    // Write To Device, with the baud field at the speed to write.
    if (kPortBaudField != 0 && c.writeIndex >= 0) SetInt(kPortBaudField, c.writeIndex);
    if (c.baudFrameLost) {
        ASSERT_NO_FATAL_FAILURE(LoseTheBaudFrame());
    }
    const size_t before = ComTest_Calls(1).size();
    UiTest_Commit(_vgP1, P1_WRITE);
    const std::vector<ComCall> write = CallsFrom(before);
    const std::string status = Status();
    KeepSlowAnswers();  // the fixture's time-out once more: after what is checked
    SCOPED_TRACE("the write, status \"" + status + "\"");
    if (c.writeBauds.empty()) {
        EXPECT_TRUE(write.empty()) << "the write touched the port:\n" << PortCallsText(write);
        return;
    }
    // The write sent the new speed; the module answers there, so the port
    // follows it once. On a loaded machine the read that confirms the new
    // speed may come too late: then the port tries the old speed and comes
    // back ("Write Fail"), each open again with the program's own time-out.
    // A module that missed its new speed is found at the old one.
    if (c.baudFrameLost) {
        EXPECT_EQ(status, "Write Fail");
    }
    if (!c.baudFrameLost && status == "Write Success") {
        ExpectOpensWithTimeOut(write, sim->devicePath(), c.writeBauds);
        return;
    }
    ASSERT_GE(write.size(), 2 * c.writeBauds.size()) << PortCallsText(write);
    for (size_t i = 0; i < c.writeBauds.size(); i++) {
        ASSERT_NO_FATAL_FAILURE(ExpectOpen(write, 2 * i, sim->devicePath(), c.writeBauds[i]));
        ASSERT_NO_FATAL_FAILURE(ExpectProgramTimeOut(write, 2 * i + 1));
    }
    for (size_t i = 2 * c.writeBauds.size(); i < write.size(); i++) {
        if (write[i].kind == ComCall::Open) {
            ASSERT_NO_FATAL_FAILURE(ExpectProgramTimeOut(write, i + 1));
        }
    }
}

// Named by the program too: the five targets' tests differ in name.
INSTANTIATE_TEST_SUITE_P(Lines, ProgramPortTest, ::testing::ValuesIn(kPortCases),
                         [](const ::testing::TestParamInfo<PortCase>& info) {
                             return std::string(kProgram) + "_" + info.param.name;
                         });

}  // namespace

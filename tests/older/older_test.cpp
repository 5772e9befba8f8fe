// The older family's block read, write_EEPROM.txt listing, register-by-
// register write and register dump, against a Felsk_R module on a pty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Modbus.h"
#include "confshell.h"
#include "log.h"
#include "older.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"

namespace {

// Reads the whole file as raw bytes into a string; a file that cannot be opened yields an empty
// string, so a missing listing shows up as a failed comparison rather than a throw.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OlderTest : public ::testing::Test {
protected:
    std::string dir, oldDir;
    std::unique_ptr<SimServer> sim;

    // Each test runs in a fresh folder of its own, so relative files such as write_EEPROM.txt and
    // log.txt start out absent, and popups are auto-answered and cleared so no dialog blocks or
    // leaks between tests.
    void SetUp() override {
        oldDir = std::filesystem::current_path();
        // mkdtemp rewrites the X's of tmpl in place, which is why the template is a writable array
        // and dir is taken from it only after the call.
        char tmpl[] = "/tmp/older_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        setenv("KELMORA_PORTS_DETECT", "0", 1);
        _vgID = 1;
    }
    // The port and the log are closed before the simulator stops, and the old folder is restored
    // before the temporary one is removed; the error_code overload keeps a failed removal from
    // throwing during teardown.
    void TearDown() override {
        CloseCom(1);
        LogClose();
        if (sim) sim->stop();
        unsetenv("KELMORA_PORTS");
        std::filesystem::current_path(oldDir);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // KELMORA_PORTS maps the name COM9 to the simulator's device path, so it must be set after the
    // server has started and before OpenComConfig opens COM9.
    void Start(const SimModule& m) {
        sim = std::make_unique<SimServer>(m);
        ASSERT_EQ(sim->start(), 0);
        setenv("KELMORA_PORTS", ("COM9=" + sim->devicePath()).c_str(), 1);
        ASSERT_GE(OpenComConfig(1, "COM9", 4800, 0, 8, 1, 512, 512), 0);
        SetComTime(1, 1.0);
        // The log in this test's folder (LogOpen takes the folder the process started in).
        _pgLog = std::fopen("log.txt", "w");
        ASSERT_NE(_pgLog, nullptr);
    }
    bool Popup(const std::string& title, const std::string& text) {
        for (const PopupRecord& p : UiTest_Popups())
            if (p.title == title && p.text == text) return true;
        return false;
    }
    // The log is flushed first, since buffered writes to _pgLog would otherwise be missing from
    // the text read back.
    std::string Log() {
        std::fflush(_pgLog);
        return ReadFile("log.txt");
    }
};

TEST_F(OlderTest, BlockReadOnceWithoutRetry) {
    SimModule m = SimModule::ForModel(0x07, 5);
    Start(m);
    short w[older::kMaxWords] = {};
    BlockReadTexts t{older::kWordsFelskRV05, nullptr, " fn_Dump_EEPROM () : read fail \n\n"};
    // The first read runs against a healthy module; w holds shorts, so each word is compared as
    // uint16_t with the simulator's holding registers.
    ASSERT_EQ(ConfReadBlock(t, w), 0);
    std::vector<uint16_t> hr = sim->holdingBlock();
    for (int i = 0; i < older::kWordsFelskRV05; i++) EXPECT_EQ(static_cast<uint16_t>(w[i]), hr[i]) << i;
    size_t frames = sim->frameCount();
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    // A shorter response time keeps the silent fault's wait brief.
    SetComTime(1, 0.2);
    EXPECT_EQ(ConfReadBlock(t, w), -1);
    // Exactly one new frame proves the failed block read is not sent again.
    EXPECT_EQ(sim->frameCount(), frames + 1) << "one request, no retry";
    EXPECT_TRUE(Popup("Read From Device", "Modbus read fail, try again"));
    EXPECT_NE(Log().find(MARK_ACTION MARK_ACTION MARK_ACTION " fn_Dump_EEPROM () : read fail \n\n"),
              std::string::npos);
}

TEST_F(OlderTest, WriteListingOfThreeWords) {
    const short words[3] = {-12, 1, 2};
    ConfWriteListing("mG03.c\t ev002BT button Write open this file\n", words, 3);
    // Expected listing: a 57-character rule, the title, the rule again, a blank line, then one
    // line per word with its 4-digit hex index and signed value, e.g. "0x0000 \t-12 ".
    const std::string rule(57, '=');
    EXPECT_EQ(ReadFile("write_EEPROM.txt"), rule + "\nmG03.c\t ev002BT button Write open this file\n" + rule +
                                                "\n\n0x0000 \t-12 \n0x0001 \t1 \n0x0002 \t2 \n");
}

// The road writes in order, the last word with function 6, and lists each
// word as it is sent; a word the module never takes ends it.
TEST_F(OlderTest, RegisterWritesInOrderAndStopAtAFailure) {
    Start(SimModule::ForModel(0x05, 5));
    static const char* const kNames[] = {"Offset_usr", "dir", "err"};
    RegisterWriteLiterals l{4, 2, "ev03Write()", "Write_EEPROM.txt", kNames};
    const short words[3] = {-12, 1, 2};
    const std::vector<uint16_t> before = sim->holdingBlock();
    sim->clearFrames();
    ASSERT_EQ(ConfWriteRegisters(l, words, 3, nullptr), 0);
    // Every register of the block: 4, 5, 6 written, the others as they were.
    const std::vector<uint16_t> after = sim->holdingBlock();
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); k++)
        EXPECT_EQ(after[k], k >= 4 && k <= 6 ? static_cast<uint16_t>(words[k - 4]) : before[k]) << "register " << k;
    std::vector<SimFrame> f = sim->frames();
    ASSERT_EQ(f.size(), 3u);
    // -12 sent as an unsigned 16-bit value is 0xFFF4.
    EXPECT_EQ(f[0].bytes, SimRequest(1, 5, 4, 0xFFF4));
    EXPECT_EQ(f[1].bytes, SimRequest(1, 5, 5, 1));
    EXPECT_EQ(f[2].bytes, SimRequest(1, 6, 6, 2));
    // Indexes are relative to the first register written, so register 4 is listed as 0x0000, with
    // the value right-aligned in 9 columns and then the name from kNames.
    EXPECT_EQ(ReadFile("Write_EEPROM.txt"),
              "0x0000 \t      -12 \t\t Offset_usr\n0x0001 \t        1 \t\t dir\n0x0002 \t        2 \t\t err\n");

    // The direction is never taken: the offset stays written, the fault
    // signal is not sent, the file holds the lines of the words reached.
    const short next[3] = {7, 0, 1};
    sim->clearFrames();
    SetComTime(1, 0.2);
    sim->injectFault({SimFaultKind::Silent, 3, 0, 1});
    EXPECT_EQ(ConfWriteRegisters(l, next, 3, nullptr), -1);
    EXPECT_EQ(sim->frames().size(), 4u);
    // Register 4 took the new 7, while 5 and 6 keep the 1 and 2 of the first run.
    EXPECT_EQ(static_cast<int16_t>(sim->holding(4)), 7);
    EXPECT_EQ(sim->holding(5), 1);
    EXPECT_EQ(sim->holding(6), 2);
    EXPECT_EQ(ReadFile("Write_EEPROM.txt"), "0x0000 \t        7 \t\t Offset_usr\n0x0001 \t        0 \t\t dir\n");
    EXPECT_TRUE(Popup("ev03Write()", "Modbus write parameter to device fail."));
    EXPECT_NE(Log().find("\t" MARK_FAULT MARK_FAULT MARK_FAULT "\tModbus write parameter fail\nerr code : -2000 \n\n"),
              std::string::npos);

    // A left-out word is not sent and not listed.
    const bool skip[3] = {false, true, false};
    sim->clearFrames();
    // With word 1 skipped, only words 0 and 2 are sent, and the last one still goes to register 6.
    ASSERT_EQ(ConfWriteRegisters(l, words, 3, skip), 0);
    ASSERT_EQ(sim->frames().size(), 2u);
    EXPECT_EQ(sim->frames()[1].bytes, SimRequest(1, 6, 6, 2));
    EXPECT_EQ(ReadFile("Write_EEPROM.txt"),
              "0x0000 \t      -12 \t\t Offset_usr\n0x0002 \t        2 \t\t err\n");
}

// The older family's dump has no address line where its program has none,
// and a short name list repeats its last name.
TEST_F(OlderTest, DumpWithoutAddressLineRepeatsTheLastName) {
    {
        std::ofstream names("names.dat");
        // Three names spread over two lines cover five words, so words 2 to 4 all need
        // UserRangeLow.
        names << "Reserved_0 Reserved_1\nUserRangeLow\n";
    }
    // -1 and 1000 show that the values are printed signed and right-aligned in 6 columns.
    short words[5] = {0, 1, -1, 1000, 12};
    DumpLiterals d{"mG03.c", -1, 5, "names.dat", true};
    ConfLogDump(d, words);
    const std::string rule(51, '=');
    EXPECT_EQ(ReadFile("dump_EEPROM.txt"), rule + "\nmG03.c\tfnLog_Dump_EEPROM() open this file\n" + rule + "\n\n" +
                                               "0x0000 \t     0 \t\tReserved_0\n"
                                               "0x0001 \t     1 \t\tReserved_1\n"
                                               "0x0002 \t    -1 \t\tUserRangeLow\n"
                                               "0x0003 \t  1000 \t\tUserRangeLow\n"
                                               "0x0004 \t    12 \t\tUserRangeLow\n");
    // Removing the first dump ensures that the text read next comes only from the second call.
    std::remove("dump_EEPROM.txt");
    DumpLiterals m{"mG02.c", 0x0a, 5, "names.dat"};
    ConfLogDump(m, words);
    std::string text = ReadFile("dump_EEPROM.txt");
    // With 0x0a in place of -1, an address line giving the range 0x0000 to 0x000a follows the
    // header.
    EXPECT_NE(text.find("\n\naddr 0x0000 ~ 0x000a \n0x0000 "), std::string::npos) << text;
    // Without the trailing true, word 4 is listed with an empty name instead of repeating
    // UserRangeLow.
    EXPECT_NE(text.find("0x0004 \t    12 \t\t\n"), std::string::npos) << text;
}

}  // namespace

// The simulator on its own: framing, register maps, speed and address,
// SetCalFg commands, measured values, faults and the control commands,
// through a raw client on the pty (no serial layer, no Modbus master).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <set>

#include "sim.h"
#include "sim_client.h"

namespace {

// Narrows each int to uint8_t, so byte lists can be written as plain int literals; a value above
// 255 keeps only its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b) v.push_back(static_cast<uint8_t>(x));
    return v;
}

// Fixture that pairs one SimServer with one RawLine opened on its device. Tests call Start before
// any line traffic. The server sits in a unique_ptr so each test can build it from the module it
// wants, and a test can stop it and Start again.
class SimLine : public ::testing::Test {
protected:
    std::unique_ptr<SimServer> sim;
    RawLine line;

    // An ASSERT here returns only from Start, not from the test, so a test whose start fails goes
    // on and fails on its first exchange. The line is opened at the module's own rate, so the
    // first frame is taken at the right speed.
    void Start(const SimModule& m) {
        sim = std::make_unique<SimServer>(m);
        ASSERT_EQ(0, sim->start());
        ASSERT_TRUE(line.open(sim->devicePath(), sim->baudRate()));
    }

    // Sends a frame and waits until the module has taken it; the record.
    SimFrame SendAndWait(const std::vector<uint8_t>& frame) {
        // The count taken before sending makes index n the record of this frame. If fewer records
        // arrive, the last one is returned; if none, a default frame, so callers compare something
        // rather than index out of range.
        size_t n = sim->frameCount();
        EXPECT_TRUE(line.send(frame));
        EXPECT_TRUE(sim->waitFrames(n + 1, 10000));
        std::vector<SimFrame> f = sim->frames();
        return f.empty() ? SimFrame{} : f[n < f.size() ? n : f.size() - 1];
    }

    // A frame the module must not answer: it is recorded with the status, and
    // the next reply on the line is the one of a probe sent after it.
    void ExpectNoReply(const std::vector<uint8_t>& frame, SimFrameStatus status) {
        // Beyond the status and the empty reply, the probe afterwards shows two things: the module
        // still answers, and no stray reply was left on the line, since the probe demands exactly
        // 13 bytes starting with the module's address.
        SimFrame rec = SendAndWait(frame);
        EXPECT_EQ(status, rec.status) << SimFrameStatusName(rec.status);
        EXPECT_TRUE(rec.reply.empty());
        ExpectProbeAnswered();
    }

    void ExpectProbeAnswered() {
        // Earlier steps may have left the line at another speed or moved the module to a new one,
        // so the line is set to the module's current rate before probing.
        ASSERT_TRUE(line.setBaud(sim->baudRate()));
        // Function 4 with four identity words gives address, function, byte count, eight data
        // bytes and two CRC bytes: 13 bytes.
        std::vector<uint8_t> reply = line.exchange(SimRequest(sim->address(), 4, kSimIdentityBase, 4), 13);
        ASSERT_EQ(13u, reply.size());
        EXPECT_TRUE(SimCrcOk(reply));
        EXPECT_EQ(sim->address(), reply[0]);
        EXPECT_EQ(4, reply[1]);
        EXPECT_EQ(sim->mcode(), ReplyWords(reply)[0]);
    }

    // A read reply is address, function, byte count, the words and a two-byte CRC: 2·count+5
    // bytes, so 26 words give 57 and 32 words give 69.
    std::vector<uint8_t> Read(uint8_t slave, uint8_t fn, uint16_t reg, uint16_t count) {
        return line.exchange(SimRequest(slave, fn, reg, count), 2u * count + 5u);
    }
    // A single-register write is answered by an echo of the 8-byte request, so eight bytes are
    // awaited.
    std::vector<uint8_t> Write(uint8_t slave, uint8_t fn, uint16_t reg, uint16_t value) {
        return line.exchange(SimRequest(slave, fn, reg, value), 8);
    }
};

// ---------------------------------------------------------------------------
// CRC, frames, names
// ---------------------------------------------------------------------------

TEST(SimFrames, CrcAndRequests) {
    // The nine ASCII digits are the usual CRC check string; 0x4B37 is the published CRC-16/MODBUS
    // check value.
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(0x4B37, SimCrc16(digits, sizeof digits));
    // The expected bytes show SimRequest's layout: address, function, register and count
    // big-endian, then the CRC with its low byte first.
    EXPECT_EQ(Bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x1a, 0xc4, 0x01}), SimRequest(1, 3, 0, 26));
    EXPECT_EQ(Bytes({0x01, 0x04, 0x1f, 0x00, 0x00, 0x04, 0xf6, 0x1d}), SimRequest(1, 4, 0x1F00, 4));
    EXPECT_EQ(Bytes({0x01, 0x06, 0x00, 0x14, 0x00, 0x02, 0x48, 0x0f}), SimRequest(1, 6, 20, 2));
    std::vector<uint8_t> f = SimRequest(1, 3, 0, 26);
    EXPECT_TRUE(SimCrcOk(f));
    // Flipping one bit of the last byte, the CRC high byte, must make the check fail.
    f[7] ^= 1;
    EXPECT_FALSE(SimCrcOk(f));
    // A frame of two bytes must fail the check.
    EXPECT_FALSE(SimCrcOk(Bytes({1, 2})));
}

TEST(SimFrames, ScrambledReplyIsGarbledButNotEmpty) {
    // Every ordered pair of distinct rates is tried, so both slower and faster receivers are
    // covered.
    const long rates[] = {4800, 9600, 19200, 38400};
    for (size_t len : {5u, 8u, 13u, 57u, 69u}) {
        std::vector<uint8_t> reply(len);
        // The pattern i·37+1 makes byte 0 equal 1, so a nonzero first byte in the output does not
        // come for free from a zero input.
        for (size_t i = 0; i < len; ++i) reply[i] = static_cast<uint8_t>(i * 37 + 1);
        for (long module : rates) {
            for (long lineRate : rates) {
                if (module == lineRate) continue;
                std::vector<uint8_t> s = SimScramble(reply, module, lineRate, len);
                ASSERT_FALSE(s.empty());
                EXPECT_NE(0, s[0]);
                // A receiver waiting for len bytes holds the first len scrambled bytes,
                // zero-padded when fewer arrive; that buffer must fail the CRC.
                std::vector<uint8_t> seen(len, 0);
                std::copy_n(s.begin(), std::min(s.size(), len), seen.begin());
                EXPECT_FALSE(SimCrcOk(seen)) << len << " " << module << " " << lineRate;
                // A slower receiver sees fewer bytes, a faster one more.
                if (lineRate < module) {
                    EXPECT_LT(s.size(), len);
                } else {
                    EXPECT_GT(s.size(), len);
                }
            }
        }
    }
}

TEST(SimModels, EveryModelOfTheModelTableHasItsFamily) {
    struct Case {
        uint8_t model;
        SimFamily family;
    } cases[] = {
        {0x01, SimFamily::FelskM}, {0x02, SimFamily::FelskM}, {0x03, SimFamily::FelskR}, {0x04, SimFamily::FelskR},
        {0x05, SimFamily::FelskR}, {0x06, SimFamily::FelskR}, {0x07, SimFamily::FelskR}, {0x21, SimFamily::Brenta},
        {0x22, SimFamily::Brenta}, {0x23, SimFamily::Brenta}, {0x24, SimFamily::Brenta}, {0x31, SimFamily::Dorvik},
        {0x32, SimFamily::Calvo},  {0x34, SimFamily::Calvo},  {0x35, SimFamily::Calvo},  {0x36, SimFamily::Calvo},
        {0x38, SimFamily::Dorvik}, {0x39, SimFamily::Dorvik}, {0x3A, SimFamily::Dorvik}, {0x3F, SimFamily::Dorvik},
    };
    // The case count must match the model table's size, so a model added to the table without a
    // case here fails this line.
    EXPECT_EQ(std::size(cases), SimModelTable().size());
    for (const Case& c : cases) {
        SimFamily f;
        ASSERT_TRUE(SimFamilyOfModel(c.model, &f)) << int(c.model);
        EXPECT_EQ(c.family, f) << int(c.model);
        SimModule m = SimModule::ForModel(c.model);
        EXPECT_EQ(c.family, m.family);
        EXPECT_EQ(c.model, m.model);
        // Each model's module comes with exactly its family's holding-register count.
        EXPECT_EQ(static_cast<size_t>(SimLayoutOf(c.family).holdingCount), m.holding.size());
    }
    // A null out-pointer is passed for the unknown models; the call must still return false.
    for (uint8_t unknown : {0x00, 0x08, 0x10, 0x11, 0x12, 0x33, 0x37, 0x3B, 0x40, 0xFF})
        EXPECT_FALSE(SimFamilyOfModel(unknown, nullptr)) << int(unknown);
    // Mcode 3110 is a Felsk-E.
    SimModule e = SimModule::ForModel(0x0C, 38);
    EXPECT_EQ(SimFamily::FelskM, e.family);
    EXPECT_EQ(3110, e.mcode());
}

TEST(SimModels, FamilyNames) {
    SimFamily f;
    uint8_t model = 0;
    // Matching ignores case and treats '_' and '-' alike. "PELLIN" gives the Dorvik family and,
    // through the optional third argument, model 0x3F.
    EXPECT_TRUE(SimFamilyFromName("Felsk_R", &f));
    EXPECT_EQ(SimFamily::FelskR, f);
    EXPECT_TRUE(SimFamilyFromName("felsk-m", &f));
    EXPECT_EQ(SimFamily::FelskM, f);
    EXPECT_TRUE(SimFamilyFromName("PELLIN", &f, &model));
    EXPECT_EQ(SimFamily::Dorvik, f);
    EXPECT_EQ(0x3F, model);
    EXPECT_FALSE(SimFamilyFromName("torvx", &f));
    EXPECT_FALSE(SimFamilyFromName("", &f));
}

TEST(SimSettings, ApplySet) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"HR:5=100", true},     {"hr:0x15=40", true},   {"HR:6=-300", true},    {"IR:0x1000=2500", true},
        {"IR:0x1F00=0x2205", true}, {"HR:26=1", false}, {"HR:5", false},        {"XR:5=1", false},
        {"HR:5=70000", false},  {"HR:5=1x", false},     {"IR:0x2000=1", false}, {"HR:19=0", false},
        {"HR:20=4", false},     {"", false},            {"HR:-1=3", false},
    };
    // Text is "HR:" or "IR:", a register and a value, hex or decimal, negatives allowed. Refused:
    // register 26, past Brenta's 26 holding registers; no value; an unknown bank; 70000, beyond 16
    // bits; trailing characters; IR 0x2000; address 0; baud code 4; empty text; a negative
    // register. Every refusal must fill the error text.
    for (const Case& c : cases) {
        // A fresh module for each case, so one accepted setting cannot change how the next text is
        // judged.
        SimModule m = SimModule::Make(SimFamily::Brenta);
        std::string e;
        EXPECT_EQ(c.ok, SimApplySet(&m, c.text, &e)) << c.text << " " << e;
        if (!c.ok) {
            EXPECT_FALSE(e.empty());
        }
    }
    SimModule m = SimModule::Make(SimFamily::Brenta);
    ASSERT_TRUE(SimApplySet(&m, "HR:6=-300"));
    // −300 is stored as its 16-bit two's complement: 65536−300 = 65236 = 0xFED4.
    EXPECT_EQ(0xFED4, m.holding[6]);
    // Registers 19, 20 and 24 also set the module's address, baud code and saved address fields.
    ASSERT_TRUE(SimApplySet(&m, "HR:19=7"));
    ASSERT_TRUE(SimApplySet(&m, "HR:20=1"));
    ASSERT_TRUE(SimApplySet(&m, "HR:24=9"));
    EXPECT_EQ(7, m.address);
    EXPECT_EQ(1, m.baudCode);
    EXPECT_EQ(9, m.savedAddress);
    // The identity word splits into model (high byte) and firmware (low byte): 0x2205 gives model
    // 0x22, firmware 5.
    ASSERT_TRUE(SimApplySet(&m, "IR:0x1F00=0x2205"));
    EXPECT_EQ(0x22, m.model);
    EXPECT_EQ(5, m.firmware);
    // Identity word 0x1F03 sets only the low 16 bits of the serial.
    ASSERT_TRUE(SimApplySet(&m, "IR:0x1F03=0xE240"));
    EXPECT_EQ(0xE240u, m.serial & 0xFFFF);
}

TEST(SimSettings, ParseFault) {
    struct Case {
        const char* text;
        bool ok;
        SimFaultKind kind;
        int count, arg;
    } cases[] = {
        {"silent", true, SimFaultKind::Silent, 1, 0},
        {"silent:3", true, SimFaultKind::Silent, 3, 0},
        {"badcrc", true, SimFaultKind::BadCrcLow, 1, 0},
        {"BADCRC-HIGH:2", true, SimFaultKind::BadCrcHigh, 2, 0},
        {"short:1:3", true, SimFaultKind::Short, 1, 3},
        {"exception:1:2", true, SimFaultKind::Exception, 1, 2},
        {"delay:1:500", true, SimFaultKind::Delay, 1, 500},
        {"garbage:2:12", true, SimFaultKind::Garbage, 2, 12},
        {"hangup", true, SimFaultKind::HangUp, 1, 0},
        {"silent:0", false, SimFaultKind::Silent, 0, 0},
        {"silent:x", false, SimFaultKind::Silent, 0, 0},
        {"exception:1:300", false, SimFaultKind::Silent, 0, 0},
        {"garbage:1:9999", false, SimFaultKind::Silent, 0, 0},
        {"delay:1:-5", false, SimFaultKind::Silent, 0, 0},
        {"flood", false, SimFaultKind::Silent, 0, 0},
        {"silent:1:2:3", false, SimFaultKind::Silent, 0, 0},
        {"silent:3@x", false, SimFaultKind::Silent, 0, 0},
        {"silent@-1", false, SimFaultKind::Silent, 0, 0},
    };
    // The form is kind, optional ":count", optional ":arg" and optional "@after"; count defaults
    // to 1 and arg to 0, and "badcrc" means the low CRC byte. Refused: count 0 or not a number, an
    // exception code above a byte, an oversized garbage length, a negative delay, an unknown kind,
    // a fourth field, and a bad or negative "@" part.
    for (const Case& c : cases) {
        SimFault f;
        std::string e;
        // ASSERT, not EXPECT: if the parse result is wrong, the fields compared below would be
        // meaningless.
        ASSERT_EQ(c.ok, SimParseFault(c.text, &f, &e)) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(e.empty());
            continue;
        }
        EXPECT_EQ(c.kind, f.kind) << c.text;
        EXPECT_EQ(c.count, f.count) << c.text;
        EXPECT_EQ(c.arg, f.arg) << c.text;
    }
}

// ---------------------------------------------------------------------------
// Each family's block and identity
// ---------------------------------------------------------------------------

struct FamilyCase {
    // Used as the test-name suffix by the generator in INSTANTIATE_TEST_SUITE_P.
    const char* name;
    SimFamily family;
    uint8_t model;
    // The family's holding-block length in registers, checked against the reply size.
    int holdingCount;
    // The rate the module must run at after Start with default settings.
    long baud;
};

class SimFamilyBlock : public SimLine, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(SimFamilyBlock, BlockAndIdentity) {
    const FamilyCase& c = GetParam();
    SimModule m = SimModule::ForModel(c.model);
    // The serial's high and low words come back as identity words 2 and 3, here 0x0001 and 0xE240;
    // word1 comes back as identity word 1.
    m.serial = 0x0001E240;
    m.word1 = 0x1234;
    Start(m);
    EXPECT_EQ(c.family, sim->family());
    EXPECT_EQ(c.baud, sim->baudRate());
    EXPECT_EQ(1, sim->address());

    // The whole holding block in one read must equal the server's own copy of it, word for word.
    std::vector<uint8_t> r = Read(1, 3, 0, static_cast<uint16_t>(c.holdingCount));
    ASSERT_EQ(static_cast<size_t>(2 * c.holdingCount + 5), r.size());
    EXPECT_TRUE(SimCrcOk(r));
    EXPECT_EQ(2 * c.holdingCount, r[2]);
    EXPECT_EQ(sim->holdingBlock(), ReplyWords(r));

    r = Read(1, 4, kSimIdentityBase, 4);
    ASSERT_EQ(13u, r.size());
    EXPECT_TRUE(SimCrcOk(r));
    std::vector<uint16_t> id = ReplyWords(r);
    // Identity word 0 is model in the high byte, firmware in the low byte.
    EXPECT_EQ(c.model, id[0] >> 8);
    EXPECT_EQ(m.firmware, id[0] & 0xFF);
    EXPECT_EQ(0x1234, id[1]);
    EXPECT_EQ(0x0001, id[2]);
    EXPECT_EQ(0xE240, id[3]);

    // One register past the block: illegal data address.
    r = line.exchange(SimRequest(1, 3, 0, static_cast<uint16_t>(c.holdingCount + 1)), 5);
    ASSERT_EQ(5u, r.size());
    EXPECT_EQ(0x83, r[1]);
    EXPECT_EQ(2, r[2]);
    EXPECT_TRUE(SimCrcOk(r));
}

TEST_P(SimFamilyBlock, PlausibleDefaults) {
    const FamilyCase& c = GetParam();
    SimModule m = SimModule::ForModel(c.model);
    SimLayout lay = SimLayoutOf(c.family);
    // Registers are read as signed 16-bit values, so a count stored as 0xFED4 reads as −300, not
    // 65236.
    auto s16 = [&m](int reg) { return static_cast<int16_t>(m.holding[static_cast<size_t>(reg)]); };
    // Output counts within 0..32767, low below high.
    int countBase = lay.regId >= 0 ? 10 : 7;
    for (int o = 0; o < lay.outputs; ++o) {
        EXPECT_GT(s16(countBase + 2 * o), 0);
        EXPECT_LT(s16(countBase + 2 * o), s16(countBase + 2 * o + 1));
    }
    // For these families register 0 must lie within 0..12 and register 2 below register 3.
    if (c.family == SimFamily::Brenta || c.family == SimFamily::Dorvik || c.family == SimFamily::FelskM) {
        EXPECT_GE(s16(0), 0);
        EXPECT_LE(s16(0), 12);
        EXPECT_LT(s16(2), s16(3));
    }
    if (c.family == SimFamily::Calvo) {
        // Registers 0 and 23 are the Calvo channel ranges, which must not exceed 17.
        EXPECT_LE(s16(0), 17);
        EXPECT_LE(s16(23), 17);
        EXPECT_NE(0, s16(16));   // C of the output-1 function
    }
    // Default address 1 and baud code 2 must appear both in the live and in the saved registers.
    if (lay.regId >= 0) {
        EXPECT_EQ(1, s16(lay.regId));
        EXPECT_EQ(2, s16(lay.regBaud));
        EXPECT_EQ(1, s16(lay.regSavedId));
        EXPECT_EQ(2, s16(lay.regSavedBaud));
    }
    // Measured values are neither open nor zero.
    for (int i = 0; i < lay.measuredCount; ++i) {
        EXPECT_NE(0x7FFF, m.measured[static_cast<size_t>(i)]);
        EXPECT_NE(0, m.measured[static_cast<size_t>(i)]);
    }
}

// Pellin runs as a Dorvik with model 0x3F; the two Felsk families default to 4800, the others to
// 19200.
INSTANTIATE_TEST_SUITE_P(Families, SimFamilyBlock,
                         ::testing::Values(FamilyCase{"Brenta", SimFamily::Brenta, 0x22, 26, 19200},
                                           FamilyCase{"Calvo", SimFamily::Calvo, 0x32, 32, 19200},
                                           FamilyCase{"Dorvik", SimFamily::Dorvik, 0x31, 32, 19200},
                                           FamilyCase{"Pellin", SimFamily::Dorvik, 0x3F, 32, 19200},
                                           FamilyCase{"FelskR", SimFamily::FelskR, 0x07, 36, 4800},
                                           FamilyCase{"FelskM", SimFamily::FelskM, 0x02, 11, 4800}),
                         [](const ::testing::TestParamInfo<FamilyCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Framing
// ---------------------------------------------------------------------------

TEST_F(SimLine, Function5And6WriteAFullRegisterWithAnEcho) {
    Start(SimModule::Make(SimFamily::Brenta));
    // Both function 5 and function 6 must write a full 16-bit value, not an on/off coil state, and
    // echo the request unchanged.
    for (uint8_t fn : {5, 6}) {
        std::vector<uint8_t> req = SimRequest(1, fn, 6, 0xFED4);   // -300
        EXPECT_EQ(req, Write(1, fn, 6, 0xFED4)) << int(fn);
        EXPECT_EQ(0xFED4, sim->holding(6));
        std::vector<uint8_t> req2 = SimRequest(1, fn, 7, 0x1234);
        EXPECT_EQ(req2, line.exchange(req2, 8));
        EXPECT_EQ(0x1234, sim->holding(7));
        // Register 6 is cleared between passes, so the second pass's check is satisfied by its own
        // write.
        ASSERT_TRUE(sim->setHolding(6, 0));
    }
}

TEST_F(SimLine, BadCrcAndOtherAddressGetNoReply) {
    Start(SimModule::Make(SimFamily::Calvo));
    std::vector<uint8_t> bad = SimRequest(1, 6, 8, 1);
    // Corrupting the CRC low byte must make the module drop the frame without applying the write.
    bad[6] ^= 0xFF;
    ExpectNoReply(bad, SimFrameStatus::Dropped);
    EXPECT_EQ(0, sim->holding(8));
    // A write to another address must be ignored, register 8 staying 0; so must a read, at 349.
    ExpectNoReply(SimRequest(2, 6, 8, 1), SimFrameStatus::OtherAddress);
    EXPECT_EQ(0, sim->holding(8));
    ExpectNoReply(SimRequest(9, 3, 0, 32), SimFrameStatus::OtherAddress);
}

TEST_F(SimLine, BroadcastIsAppliedWithoutReply) {
    Start(SimModule::Make(SimFamily::Dorvik));
    // Address 0 writes are applied but never answered, with function 5 as with function 6.
    ExpectNoReply(SimRequest(0, 6, 8, 1), SimFrameStatus::Broadcast);
    EXPECT_EQ(1, sim->holding(8));
    ExpectNoReply(SimRequest(0, 5, 27, 1), SimFrameStatus::Broadcast);
    EXPECT_EQ(1, sim->holding(27));
    // A read by broadcast is not answered.
    ExpectNoReply(SimRequest(0, 3, 0, 2), SimFrameStatus::Broadcast);
}

TEST_F(SimLine, ExceptionReplies) {
    Start(SimModule::Make(SimFamily::Brenta));
    struct Case {
        std::vector<uint8_t> request;
        uint8_t function, code;
    } cases[] = {
        {SimRequest(1, 1, 0, 1), 0x81, 1},          // coils: not this family's
        {SimRequest(1, 16, 0, 1), 0x90, 1},
        {SimRequest(1, 3, 20, 10), 0x83, 2},         // past the block
        {SimRequest(1, 4, 0x1F02, 4), 0x84, 2},      // past the identity words
        {SimRequest(1, 4, 0x2000, 1), 0x84, 2},
        {SimRequest(1, 3, 0, 0), 0x83, 3},           // no words
        {SimRequest(1, 3, 0, 126), 0x83, 3},
        {SimRequest(1, 6, 26, 1), 0x86, 2},          // no such register
        {SimRequest(1, 6, 19, 0), 0x86, 3},          // address 0 refused
        {SimRequest(1, 5, 19, 256), 0x85, 3},
        {SimRequest(1, 6, 20, 4), 0x86, 3},          // no baud code 4
        {SimRequest(1, 6, 0x1F00, 0x0300), 0x86, 2}, // identity is not writable here
    };
    // Each refusal is address, function with bit 7 set, exception code and CRC: 5 bytes. Codes 1,
    // 2 and 3 are the Modbus illegal function, data address and data value; 126 words exceeds the
    // 125 that fit in a reply, and 0x1F02 with four words runs past the identity words.
    for (const Case& c : cases) {
        std::vector<uint8_t> r = line.exchange(c.request, 5);
        ASSERT_EQ(5u, r.size());
        EXPECT_EQ(1, r[0]);
        EXPECT_EQ(c.function, r[1]);
        EXPECT_EQ(c.code, r[2]);
        EXPECT_TRUE(SimCrcOk(r));
        EXPECT_EQ(SimFrameStatus::Exception, sim->frames().back().status);
    }
    // None of the refused writes, to address or baud, may change the module.
    EXPECT_EQ(1, sim->address());
    EXPECT_EQ(2, sim->baudCode());
}

TEST_F(SimLine, ResynchronisesAfterGarbage) {
    Start(SimModule::Make(SimFamily::Brenta));
    std::vector<uint8_t> junk = Bytes({0x11, 0x22, 0x00, 0xFF, 0x01});
    std::vector<uint8_t> req = SimRequest(1, 3, 0, 2);
    // Junk and request go out in one burst, so the module must split them itself.
    std::vector<uint8_t> both = junk;
    both.insert(both.end(), req.begin(), req.end());
    line.send(both);
    std::vector<uint8_t> r = line.read(9);
    ASSERT_EQ(9u, r.size());
    EXPECT_TRUE(SimCrcOk(r));
    std::vector<SimFrame> f = sim->frames();
    // The junk is recorded as one dropped frame holding exactly those bytes, then the request as
    // answered: 9 bytes for two words.
    ASSERT_EQ(2u, f.size());
    EXPECT_EQ(SimFrameStatus::Dropped, f[0].status);
    EXPECT_EQ(junk, f[0].bytes);
    EXPECT_EQ(SimFrameStatus::Answered, f[1].status);
}

TEST_F(SimLine, DropsAFrameCutInTheMiddle) {
    Start(SimModule::Make(SimFamily::Brenta));
    std::vector<uint8_t> req = SimRequest(1, 6, 8, 1);
    std::vector<uint8_t> half(req.begin(), req.begin() + 5);
    // Five of eight bytes: the module records a partial frame once the line goes quiet and must
    // not apply it; the full frame afterwards is applied.
    SimFrame rec = SendAndWait(half);   // recorded once the line stays silent
    EXPECT_EQ(SimFrameStatus::Partial, rec.status);
    EXPECT_EQ(half, rec.bytes);
    EXPECT_EQ(0, sim->holding(8));
    EXPECT_EQ(req, line.exchange(req, 8));
    EXPECT_EQ(1, sim->holding(8));
}

TEST_F(SimLine, SurvivesNoiseAtEverySpeed) {
    Start(SimModule::Make(SimFamily::Calvo));
    uint32_t x = 12345;
    for (long baud : {4800L, 9600L, 38400L, 19200L}) {
        ASSERT_TRUE(line.setBaud(baud));
        for (int i = 0; i < 20; ++i) {
            // Lengths run 1+(7i mod 40), so 1 to 40 bytes. Each byte is taken from a linear
            // congruential generator seeded with 12345, so the noise is the same on every run.
            std::vector<uint8_t> noise(1 + i * 7 % 40);
            for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
            line.send(noise);
        }
    }
    // After noise at four speeds the module must still answer a probe at its own rate and still be
    // running.
    ExpectProbeAnswered();
    EXPECT_TRUE(sim->running());
}

// ---------------------------------------------------------------------------
// Speed and address
// ---------------------------------------------------------------------------

TEST_F(SimLine, FrameAtTheWrongSpeedGetsNoReply) {
    Start(SimModule::Make(SimFamily::Brenta));
    for (long baud : {4800L, 9600L, 38400L}) {
        ASSERT_TRUE(line.setBaud(baud));
        // Each wrong rate is recorded with both speeds, and the write it carried is not applied.
        SimFrame rec = SendAndWait(SimRequest(1, 6, 8, 1));
        EXPECT_EQ(SimFrameStatus::WrongSpeed, rec.status);
        EXPECT_EQ(baud, rec.lineBaud);
        EXPECT_EQ(19200, rec.moduleBaud);
        EXPECT_EQ(0, sim->holding(8));
        ExpectProbeAnswered();
    }
}

TEST_F(SimLine, BaudWriteIsAnsweredAtTheNewSpeed) {
    Start(SimModule::Make(SimFamily::Brenta));
    // At the old speed the echo arrives garbled: something, first byte not 0, CRC bad.
    std::vector<uint8_t> r = line.exchange(SimRequest(1, 6, 20, 1), 8, 3000);
    ASSERT_FALSE(r.empty());
    EXPECT_NE(0, r[0]);
    r.resize(8, 0);
    EXPECT_FALSE(SimCrcOk(r));
    EXPECT_EQ(1, sim->baudCode());
    EXPECT_EQ(1, sim->holding(20));
    // A unicast baud write also copies the code into saved register 25.
    EXPECT_EQ(1, sim->holding(25));   // the saved speed follows a unicast write
    SimFrame rec = sim->frames().back();
    // The echo went out at the new rate, 9600, as recorded in the last frame.
    EXPECT_EQ(9600, rec.replyBaud);
    // The old speed is ignored now; the new one answers.
    ASSERT_TRUE(line.setBaud(19200));
    // Flush discards leftover garbled bytes, so they are not taken as part of the next reply.
    line.flush();
    EXPECT_EQ(SimFrameStatus::WrongSpeed, SendAndWait(SimRequest(1, 3, 0, 1)).status);
    ASSERT_TRUE(line.setBaud(9600));
    line.flush();
    r = Read(1, 3, 20, 1);
    ASSERT_EQ(7u, r.size());
    EXPECT_TRUE(SimCrcOk(r));
    // The same code again: a clean echo.
    std::vector<uint8_t> same = SimRequest(1, 6, 20, 1);
    // Writing the baud code the module already has changes no speed, so the echo arrives intact.
    EXPECT_EQ(same, line.exchange(same, 8));
}

TEST_F(SimLine, AddressChangeAndSavedPair) {
    Start(SimModule::Make(SimFamily::Calvo));
    std::vector<uint8_t> req = SimRequest(1, 5, 19, 7);
    // The reply equals the request, so it still carries address 1 although the module now answers
    // at 7.
    EXPECT_EQ(req, line.exchange(req, 8));   // the echo carries the old address
    EXPECT_EQ(7, sim->address());
    EXPECT_EQ(7, sim->holding(30));          // ID_b follows a unicast write
    // The old address is now someone else's: no reply.
    ExpectNoReply(SimRequest(1, 3, 0, 1), SimFrameStatus::OtherAddress);
    std::vector<uint8_t> r = Read(7, 3, 30, 2);
    ASSERT_EQ(9u, r.size());
    // Registers 30 and 31 hold the saved address 7 and saved baud code 2.
    EXPECT_EQ((std::vector<uint16_t>{7, 2}), ReplyWords(r));
}

TEST_F(SimLine, BroadcastForcingLeavesTheSavedPair) {
    SimModule m = SimModule::Make(SimFamily::Brenta);
    m.address = 7;
    m.baudCode = 1;   // 9600
    // resetRegisters after changing the fields makes the holding registers match them: the saved
    // pair reads 7 and 1, as the asserts below check.
    m.resetRegisters();
    Start(m);
    ASSERT_EQ(7, sim->holding(24));
    ASSERT_EQ(1, sim->holding(25));
    // The scanner's forcing at 4800 does not reach a module at 9600.
    ASSERT_TRUE(line.setBaud(4800));
    // A broadcast at 4800 is taken as wrong speed by a module at 9600 and changes nothing.
    EXPECT_EQ(SimFrameStatus::WrongSpeed, SendAndWait(SimRequest(0, 5, 19, 1)).status);
    // At 9600 it does: address 1, then 19200.
    ASSERT_TRUE(line.setBaud(9600));
    // At 9600 the address broadcast sets address 1; the baud broadcast, code 2, then moves the
    // module to 19200.
    EXPECT_EQ(SimFrameStatus::Broadcast, SendAndWait(SimRequest(0, 5, 19, 1)).status);
    EXPECT_EQ(SimFrameStatus::Broadcast, SendAndWait(SimRequest(0, 6, 20, 2)).status);
    // The further tries at 9600 are ignored.
    EXPECT_EQ(SimFrameStatus::WrongSpeed, SendAndWait(SimRequest(0, 6, 20, 2)).status);
    EXPECT_EQ(1, sim->address());
    EXPECT_EQ(2, sim->baudCode());
    // Broadcast forcing changes the live pair only; saved registers 24 and 25 keep 7 and 1.
    EXPECT_EQ(7, sim->holding(24));
    EXPECT_EQ(1, sim->holding(25));
    // The probe sets the line to 19200 first, the new rate.
    ExpectProbeAnswered();
}

TEST_F(SimLine, FelskAnswersAtAddress1And4800Only) {
    SimModule m = SimModule::Make(SimFamily::FelskR);
    Start(m);
    EXPECT_EQ(1, sim->address());
    EXPECT_EQ(4800, sim->baudRate());
    // Registers 19 and 20 are snapshotted so the broadcasts below can be shown to leave them
    // alone.
    uint16_t sp19 = sim->holding(19), sp20 = sim->holding(20);
    // The forcing of the newer families changes nothing here.
    ExpectNoReply(SimRequest(0, 5, 19, 1), SimFrameStatus::Broadcast);
    ExpectNoReply(SimRequest(0, 6, 20, 2), SimFrameStatus::Broadcast);
    EXPECT_EQ(sp19, sim->holding(19));
    EXPECT_EQ(sp20, sim->holding(20));
    EXPECT_EQ(1, sim->address());
    EXPECT_EQ(4800, sim->baudRate());
    // Register 6 (fault signal) with function 6, as the write road sends it.
    std::vector<uint8_t> req = SimRequest(1, 6, 6, 2);
    EXPECT_EQ(req, line.exchange(req, 8));
    EXPECT_EQ(2, sim->holding(6));
}

// ---------------------------------------------------------------------------
// Commands and measured values
// ---------------------------------------------------------------------------

TEST_F(SimLine, MeasuringAndOutputCalibration) {
    Start(SimModule::Make(SimFamily::Brenta));
    // Codes in register 21: 40 starts measuring; 28 drives output 1 high; 29 drives output 2 low;
    // 31 and 32 return outputs 1 and 2 to normal.
    Write(1, 5, 21, 40);
    EXPECT_TRUE(sim->measuring());
    Write(1, 5, 21, 28);   // output 1 at 20 mA
    EXPECT_FALSE(sim->measuring());
    EXPECT_EQ(SimOutputMode::High, sim->outputMode(1));
    // Register 11 is output 1's high count (base 10, plus 2·0, plus 1); while output 1 is held
    // high its value drives the output.
    Write(1, 5, 11, 27000);   // the count drives the output
    EXPECT_EQ(27000, sim->outputCount(1));
    Write(1, 5, 21, 29);   // output 2 at 0/4 mA
    EXPECT_EQ(SimOutputMode::Low, sim->outputMode(2));
    // Output 2 held low is driven from its low-count register, 12.
    EXPECT_EQ(sim->holding(12), sim->outputCount(2));
    Write(1, 6, 21, 31);
    EXPECT_EQ(SimOutputMode::Normal, sim->outputMode(1));
    // −1 is reported once an output is back to normal.
    EXPECT_EQ(-1, sim->outputCount(1));
    Write(1, 6, 21, 32);
    EXPECT_EQ(SimOutputMode::Normal, sim->outputMode(2));
    std::vector<SimCalCommand> c = sim->calCommands();
    // Five SetCalFg writes give five log entries, each with the function it came with; none of
    // them is a store, so no point is kept.
    ASSERT_EQ(5u, c.size());
    EXPECT_EQ(SimCalKind::Measure, c[0].kind);
    EXPECT_EQ(SimCalKind::OutputHigh, c[1].kind);
    EXPECT_EQ(5, c[1].function);
    EXPECT_EQ(SimCalKind::OutputLow, c[2].kind);
    EXPECT_EQ(SimCalKind::OutputNormal, c[3].kind);
    EXPECT_EQ(6, c[3].function);
    EXPECT_TRUE(sim->storedPoints().empty());
}

TEST_F(SimLine, InputCalibrationStoresPointsWithTheirSetPoints) {
    Start(SimModule::Make(SimFamily::Dorvik));
    // CH2 RTD LO: type and unit of channel 2, set point 0, store 5; CH1 V HI: 10000, store 15.
    Write(1, 5, 23, 10);
    Write(1, 6, 24, 0);
    Write(1, 6, 22, 0);
    Write(1, 6, 21, 5);
    Write(1, 5, 0, 11);
    Write(1, 5, 22, 10000);
    Write(1, 6, 21, 15);
    // An unknown code is logged as Unknown and stores nothing.
    Write(1, 6, 21, 99);   // not a command of this family
    std::vector<SimCalPoint> p = sim->storedPoints();
    ASSERT_EQ(2u, p.size());
    EXPECT_EQ(5, p[0].code);
    EXPECT_EQ(0, p[0].setPoint);
    EXPECT_EQ(10, p[0].type);
    EXPECT_EQ(15, p[1].code);
    EXPECT_EQ(10000, p[1].setPoint);
    EXPECT_EQ(11, p[1].type);
    // Each stored point keeps five raw words.
    EXPECT_EQ(5u, p[1].raw.size());
    EXPECT_EQ(SimCalKind::Unknown, sim->calCommands().back().kind);
}

// Dorvik's eighteen store codes (channel 1: RTD LO, RTD HI, T/C 0 mV, T/C LO,
// T/C HI, V LO, V HI, I LO, I HI; then channel 2), each with the function the
// program stores it with: every one is a stored point of its own channel,
// recorded with the type register of that channel (0 or 23).
TEST_F(SimLine, DorvikStoreCodesOfBothChannels) {
    Start(SimModule::Make(SimFamily::Dorvik));
    const int ch1[9] = {2, 3, 1, 8, 9, 14, 15, 20, 21};
    const int ch2[9] = {5, 6, 26, 11, 12, 17, 18, 23, 24};
    Write(1, 5, 0, 1);    // channel 1: thermocouple K
    Write(1, 5, 23, 12);  // channel 2: current
    // The loop alternates channel 1 and channel 2 codes, so even log indices belong to channel 1
    // (type 1) and odd ones to channel 2 (type 12); only index 8, I HI, uses function 5.
    for (int p = 0; p < 9; ++p) {
        uint8_t fn = p == 8 ? 5 : 6;   // I HI stores with function 5
        Write(1, fn, 21, static_cast<uint16_t>(ch1[p]));
        Write(1, fn, 21, static_cast<uint16_t>(ch2[p]));
    }
    std::vector<SimCalCommand> c = sim->calCommands();
    std::vector<SimCalPoint> pts = sim->storedPoints();
    ASSERT_EQ(18u, c.size());
    ASSERT_EQ(18u, pts.size());
    for (int i = 0; i < 18; ++i) {
        int code = i % 2 == 0 ? ch1[i / 2] : ch2[i / 2];
        EXPECT_EQ(SimCalKind::Store, c[static_cast<size_t>(i)].kind) << code;
        EXPECT_EQ(i / 2 == 8 ? 5 : 6, c[static_cast<size_t>(i)].function) << code;
        EXPECT_EQ(code, pts[static_cast<size_t>(i)].code);
        EXPECT_EQ(i % 2 == 0 ? 1 : 12, pts[static_cast<size_t>(i)].type) << code;
    }
    // The codes in between are no commands of the family.
    for (int code : {4, 7, 10, 13, 16, 19, 22, 25})
        Write(1, 6, 21, static_cast<uint16_t>(code));
    EXPECT_EQ(18u, sim->storedPoints().size());
}

// A Pellin module: a Dorvik block with channel 2 on type 11 read as its
// 0~300 mV range (0.00 .. 300.00 at a scale of 100), answered at its identity.
TEST_F(SimLine, PellinBlockAndIdentity) {
    Start(SimModule::ForModel(0x3F, 2));
    // Registers 23..26: channel 2 type 11, two zero words, then 30000, which is 300.00 at a scale
    // of 100.
    std::vector<uint8_t> r = Read(1, 3, 23, 4);
    ASSERT_EQ(13u, r.size());
    std::vector<uint16_t> w = ReplyWords(r);
    EXPECT_EQ(11, w[0]);
    EXPECT_EQ(0, w[1]);
    EXPECT_EQ(0, w[2]);
    EXPECT_EQ(30000, w[3]);
    r = Read(1, 4, 0x1F00, 1);
    ASSERT_EQ(7u, r.size());
    // Identity 0x3F02: model 0x3F, firmware 2, as passed to ForModel.
    EXPECT_EQ(0x3F02, ReplyWords(r)[0]);
    // Input 0x1001, the second measured word, reads 15000, half of the 30000 top.
    EXPECT_EQ(15000, sim->input(0x1001));
}

TEST_F(SimLine, CalvoZeroCalibrationAndPoints) {
    Start(SimModule::Make(SimFamily::Calvo));
    // Zero calibration is logged and, like a store, keeps a point; the write to register 23
    // between them sets the range and is no command.
    Write(1, 5, 21, 10);   // channel 2 zero calibration
    Write(1, 6, 23, 14);   // channel 2 point 8: range 0~44mA
    Write(1, 5, 21, 18);
    std::vector<SimCalCommand> c = sim->calCommands();
    ASSERT_EQ(2u, c.size());
    EXPECT_EQ(SimCalKind::ZeroCal, c[0].kind);
    EXPECT_EQ(SimCalKind::Store, c[1].kind);
    std::vector<SimCalPoint> p = sim->storedPoints();
    ASSERT_EQ(2u, p.size());
    EXPECT_EQ(18, p[1].code);
    // The second point is recorded with channel 2's range, 14, set just before.
    EXPECT_EQ(14, p[1].type);
}

// Every command a Calvo program writes to SetCalFg (register 21): what the
// module makes of it, the function code it came with and, for the input
// store codes, the range of the channel the point belongs to (register 0 for
// channel 1, 23 for channel 2, each set to its own range first).
TEST_F(SimLine, CalvoCommandsByCodeAndFunction) {
    struct Case {
        int code, function;
        SimCalKind kind;
        int type;   // range recorded with a stored point; -1: none
    } cases[] = {
        {27, 5, SimCalKind::OutputLow, -1},   {28, 5, SimCalKind::OutputHigh, -1},
        {31, 6, SimCalKind::OutputNormal, -1}, {29, 5, SimCalKind::OutputLow, -1},
        {30, 5, SimCalKind::OutputHigh, -1},  {32, 6, SimCalKind::OutputNormal, -1},
        {40, 5, SimCalKind::Measure, -1},     {1, 5, SimCalKind::ZeroCal, 3},
        {10, 5, SimCalKind::ZeroCal, 14},     {2, 5, SimCalKind::Store, 3},
        {5, 5, SimCalKind::Store, 3},         {8, 5, SimCalKind::Store, 3},
        {9, 5, SimCalKind::Store, 3},         {11, 5, SimCalKind::Store, 14},
        {17, 5, SimCalKind::Store, 14},       {18, 5, SimCalKind::Store, 14},
    };
    Start(SimModule::Make(SimFamily::Calvo));
    // The two channels get different ranges so a point recorded with the wrong channel's range
    // shows up.
    Write(1, 6, 0, 3);    // channel 1: -60~60mV
    Write(1, 6, 23, 14);  // channel 2: 0~44mA
    // Only the cases with a type keep a point (zero calibrations as well as stores), so the
    // expected point count rises by one at each of them.
    size_t stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<uint8_t> req = SimRequest(1, static_cast<uint8_t>(c.function), 21, static_cast<uint16_t>(c.code));
        ASSERT_EQ(req, line.exchange(req, 8));
        SimCalCommand got = sim->calCommands().back();
        EXPECT_EQ(c.code, got.code);
        EXPECT_EQ(c.function, got.function);
        EXPECT_EQ(c.kind, got.kind) << SimCalKindName(got.kind);
        if (c.type >= 0) {
            std::vector<SimCalPoint> p = sim->storedPoints();
            ASSERT_EQ(++stored, p.size());
            EXPECT_EQ(c.code, p.back().code);
            EXPECT_EQ(c.type, p.back().type);
            EXPECT_EQ(5u, p.back().raw.size());
        }
    }
    // The command after 40 is not a measure command, and measuring ends with it.
    EXPECT_FALSE(sim->measuring());   // left by the first command after 40
}

TEST_F(SimLine, FelskRPointModeChange) {
    SimModule m = SimModule::ForModel(0x05, 5);   // 20 points, firmware 5
    Start(m);
    // The Mcode goes to 0x1F00 with function 5; command 34 takes it.
    std::vector<uint8_t> req = SimRequest(1, 5, 0x1F00, 0x0700);
    EXPECT_EQ(req, line.exchange(req, 8));
    EXPECT_EQ(0x0700, sim->pendingMcode());
    EXPECT_EQ(0x05, sim->model());
    Write(1, 5, 9, 34);
    // Command 34 takes the model from the Mcode's high byte and keeps firmware 5, so the identity
    // now reads 0x0705; the pending value is cleared to −1.
    EXPECT_EQ(0x07, sim->model());
    EXPECT_EQ(5, sim->firmware());
    EXPECT_EQ(-1, sim->pendingMcode());
    std::vector<uint8_t> r = Read(1, 4, 0x1F00, 1);
    ASSERT_EQ(7u, r.size());
    EXPECT_EQ(0x0705, ReplyWords(r)[0]);
    EXPECT_EQ(SimCalKind::PointMode, sim->calCommands().back().kind);
}

TEST_F(SimLine, FelskRStoresSetPointsIntoItsTable) {
    SimModule m = SimModule::ForModel(0x07, 5);   // 25 points, firmware 5
    // Jitter 0, so each AD reading follows its set point exactly and the strict rise below holds.
    m.jitter = 0;
    Start(m);
    struct Row {
        int code, sp, reg;
    } rows[] = {{20, 0, 11}, {22, 500, 12}, {1, 2500, 15}, {35, 20000, 31}, {38, 26000, 34}, {21, 30000, 35}};
    int lastAd = -1;
    for (const Row& row : rows) {
        Write(1, 5, 10, static_cast<uint16_t>(row.sp));
        std::vector<uint8_t> r = Read(1, 4, 0x1004, 1);
        ASSERT_EQ(7u, r.size());
        int ad = ReplyWords(r)[0];
        EXPECT_GT(ad, lastAd) << "the AD reading rises with the set point";
        lastAd = ad;
        Write(1, 5, 9, static_cast<uint16_t>(row.code));
        EXPECT_EQ(row.sp, static_cast<int16_t>(sim->holding(static_cast<uint16_t>(row.reg)))) << row.code;
    }
    EXPECT_EQ(std::size(rows), sim->storedPoints().size());
    // The table itself is not writable from the line.
    std::vector<uint8_t> r = line.exchange(SimRequest(1, 6, 12, 1), 5);
    ASSERT_EQ(5u, r.size());
    EXPECT_EQ(0x86, r[1]);
    // The error word after a write.
    ASSERT_TRUE(sim->setInput(0x1006, 5));
    r = Read(1, 4, 0x1006, 1);
    ASSERT_EQ(7u, r.size());
    EXPECT_EQ(5, ReplyWords(r)[0]);
}

// Firmware 4 and lower send no set point for the first and the last point of
// a run; the reading still rises from point to point (the last one stands at
// the top of the range), and after the last store it is back at the bottom.
TEST_F(SimLine, FelskRV04RunReadingsRiseAndTheTableFillsRows2ToN1) {
    SimModule m = SimModule::ForModel(0x06, 4);   // 15 points: 16 rows on firmware 4
    m.jitter = 0;
    Start(m);
    auto ad = [&] {
        std::vector<uint8_t> r = Read(1, 4, 0x1004, 1);
        EXPECT_EQ(7u, r.size());
        return r.size() == 7 ? static_cast<int>(ReplyWords(r)[0]) : -1;
    };
    int last = ad();
    // The reading starts at the bottom, 1000, before any store.
    EXPECT_EQ(1000, last);
    Write(1, 5, 9, 20);                       // row 1: no set point
    const int codes[] = {22, 23, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};   // rows 2 .. 15
    for (int i = 0; i < 14; ++i) {
        // Set points 60, 120, … 840 go to rows 2..15, landing in registers 11..24.
        int sp = 60 * (i + 1);
        Write(1, 5, 10, static_cast<uint16_t>(sp));
        int now = ad();
        EXPECT_GT(now, last) << "row " << i + 2;
        last = now;
        Write(1, 5, 9, static_cast<uint16_t>(codes[i]));
        EXPECT_EQ(sp, sim->holding(static_cast<uint16_t>(11 + i))) << "row " << i + 2 << " in register " << 11 + i;
    }
    int top = ad();                           // row 16: no set point either
    EXPECT_GT(top, last);
    // The last row stands at the range top: 1000 + 50·1000 = 51000.
    EXPECT_EQ(1000 + 50 * 1000, top);
    Write(1, 5, 9, 21);
    // After store 21 the reading is back at 1000; 1 + 14 + 1 stores give 16 points.
    EXPECT_EQ(1000, ad());
    EXPECT_EQ(16u, sim->storedPoints().size());
}

// From firmware 3 the module checks a parameter write and tells the refusal
// in its error word; a word set on the module stays under those bits.
TEST_F(SimLine, FelskRErrorWordTellsRefusedParameters) {
    struct Case {
        int firmware, reg, value;
        uint16_t word;
    } const cases[] = {
        {5, 4, 1500, 0}, {5, 4, 1501, 1}, {5, 4, static_cast<uint16_t>(-1500), 0}, {4, 4, 50, 0},
        {4, 4, 51, 1},   {5, 5, 1, 0},    {5, 5, 2, 2},                            {5, 6, 2, 0},
        {5, 6, 3, 4},    {2, 4, 999, 0},  // before firmware 3 the word is not kept
    };
    // Each case gets a fresh server and line, so one case's error bits cannot carry into the next.
    // Register 6 is written with function 6, the others with function 5.
    for (const Case& c : cases) {
        SimModule m = SimModule::ForModel(0x05, c.firmware);
        Start(m);
        Write(1, c.reg == 6 ? 6 : 5, static_cast<uint16_t>(c.reg), static_cast<uint16_t>(c.value));
        std::vector<uint8_t> r = Read(1, 4, 0x1006, 1);
        ASSERT_EQ(7u, r.size());
        EXPECT_EQ(c.word, ReplyWords(r)[0]) << "firmware " << c.firmware << " register " << c.reg << " = " << c.value;
        sim->stop();
        line.close();
    }
    // The refusal clears with the next good write; a set word stays.
    Start(SimModule::ForModel(0x07, 5));
    ASSERT_TRUE(sim->setInput(0x1006, 0x20));
    // Out-of-range 2000 adds bit 0 to the word set on the server: 0x20 | 0x01 = 0x21; the good
    // write at 805 clears only that bit.
    Write(1, 5, 4, 2000);
    EXPECT_EQ(0x21, ReplyWords(Read(1, 4, 0x1006, 1))[0]);
    Write(1, 5, 4, 12);
    EXPECT_EQ(0x20, ReplyWords(Read(1, 4, 0x1006, 1))[0]);
}

TEST_F(SimLine, FelskMGroupModesAndStores) {
    Start(SimModule::Make(SimFamily::FelskM));
    Write(1, 5, 0, 10);
    Write(1, 5, 1, 0);
    Write(1, 5, 10, 0);
    // Mode 37 on register 9 and then store 2 are both logged; the point carries type 10 from
    // register 0.
    Write(1, 6, 9, 37);   // RTD group mode
    Write(1, 5, 9, 2);    // store RTD LO
    std::vector<SimCalCommand> c = sim->calCommands();
    ASSERT_EQ(2u, c.size());
    EXPECT_EQ(SimCalKind::GroupMode, c[0].kind);
    EXPECT_EQ(SimCalKind::Store, c[1].kind);
    ASSERT_EQ(1u, sim->storedPoints().size());
    EXPECT_EQ(10, sim->storedPoints()[0].type);
    // Three words from 0x1003 come back as a full 11-byte reply.
    std::vector<uint8_t> r = Read(1, 4, 0x1003, 3);
    ASSERT_EQ(11u, r.size());
}

// Every point of the sensor-group input calibration as the program runs it:
// set point to register 10, the group's mode word to register 9, then the
// store code. The module is in the group's mode until the store; the point
// keeps its set point, the type register and the three raw words.
TEST_F(SimLine, FelskMSensorGroupsPointByPoint) {
    SimModule m = SimModule::Make(SimFamily::FelskM);
    // Jitter 0, so the raw words of every point equal the fixed 12000, 11000, 10000.
    m.jitter = 0;
    Start(m);
    const struct {
        int type;       // written to register 0 first (-1: none)
        int setPoint;   // register 10 (-1: none, T/C 0 mV)
        int mode;       // register 9 before the store (0: none)
        int store;
    } points[] = {
        {10, 0, 37, 2},    {-1, 500, 37, 3},   {1, -1, 0, 1},      {-1, 0, 36, 8}, {-1, 1000, 36, 9},
        {11, 0, 38, 14},   {-1, 10000, 38, 15}, {12, 4000, 39, 20}, {-1, 20000, 39, 21},
    };
    // The type persists from the last row that wrote register 0, since rows with −1 keep the
    // current channel type.
    int type = -1;
    for (const auto& p : points) {
        if (p.type >= 0) {
            type = p.type;
            ASSERT_EQ(8u, Write(1, 5, 0, static_cast<uint16_t>(p.type)).size());
            // Each type change is followed by writing 0 to register 1 with function 6.
            ASSERT_EQ(8u, Write(1, 6, 1, 0).size());
        }
        if (p.setPoint >= 0) {
            ASSERT_EQ(8u, Write(1, 5, 10, static_cast<uint16_t>(p.setPoint)).size());
        }
        if (p.mode) {
            ASSERT_EQ(8u, Write(1, 5, 9, static_cast<uint16_t>(p.mode)).size());
            EXPECT_EQ(p.mode, sim->calibrationGroup());
            // dumpState must report the group mode as a "calgroup" line of its own.
            EXPECT_NE(std::string::npos, sim->dumpState().find("calgroup " + std::to_string(p.mode) + "\n"));
        }
        ASSERT_EQ(8u, Write(1, 5, 9, static_cast<uint16_t>(p.store)).size());
        // Every store ends the group mode, so calibrationGroup is 0 again; the T/C 0 mV row, store
        // 1, writes neither a set point nor a mode.
        EXPECT_EQ(0, sim->calibrationGroup()) << p.store;
        std::vector<SimCalPoint> stored = sim->storedPoints();
        ASSERT_FALSE(stored.empty());
        const SimCalPoint& last = stored.back();
        EXPECT_EQ(p.store, last.code);
        EXPECT_EQ(type, last.type) << p.store;
        if (p.setPoint >= 0) {
            EXPECT_EQ(static_cast<int16_t>(p.setPoint), last.setPoint) << p.store;
        }
        EXPECT_EQ((std::vector<uint16_t>{12000, 11000, 10000}), last.raw) << p.store;
    }
    EXPECT_EQ(9u, sim->storedPoints().size());
    // Measuring or an output point ends a group mode too.
    Write(1, 5, 9, 36);
    Write(1, 5, 9, 40);
    EXPECT_EQ(0, sim->calibrationGroup());
    EXPECT_TRUE(sim->measuring());
}

// The model-12 identity word 0x0C26 (3110) is a Felsk-E module on the
// Felsk_M registers: 11 holding registers, nothing beyond them.
TEST_F(SimLine, FelskMModel12Firmware38) {
    SimModule m = SimModule::ForModel(0x0C, 38);
    ASSERT_EQ(SimFamily::FelskM, m.family);
    Start(m);
    EXPECT_EQ(4800, sim->baudRate());
    std::vector<uint8_t> r = Read(1, 4, kSimIdentityBase, 4);
    ASSERT_EQ(13u, r.size());
    EXPECT_EQ(3110, ReplyWords(r)[0]);
    r = Read(1, 3, 0, 11);
    // Model 12 has the 11-register Felsk_M block: 27 bytes; reading 12 registers brings exception
    // code 2.
    ASSERT_EQ(27u, r.size());
    EXPECT_EQ(1, ReplyWords(r)[0]);      // thermocouple K
    EXPECT_EQ(1000, ReplyWords(r)[3]);   // range high
    r = line.exchange(SimRequest(1, 3, 0, 12), 5);
    ASSERT_EQ(5u, r.size());
    EXPECT_EQ(0x83, r[1]);
    EXPECT_EQ(2, r[2]);
}

TEST_F(SimLine, MeasuredValuesMoveALittleAroundTheReading) {
    SimModule m = SimModule::Make(SimFamily::Brenta);
    m.measured[0] = 2500;
    m.measured[1] = static_cast<uint16_t>(-150);
    // Jitter 2: every reading stays within ±2 of its value, and over 40 reads more than one value
    // must appear.
    m.jitter = 2;
    Start(m);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        std::vector<uint8_t> r = Read(1, 4, 0x1000, 3);
        ASSERT_EQ(11u, r.size());
        std::vector<uint16_t> w = ReplyWords(r);
        int pv1 = static_cast<int16_t>(w[0]), pv2 = static_cast<int16_t>(w[1]);
        EXPECT_LE(std::abs(pv1 - 2500), 2);
        EXPECT_LE(std::abs(pv2 + 150), 2);
        seen.insert(pv1);
    }
    EXPECT_GT(seen.size(), 1u);
    // Channels are numbered from 1 here: channel 2 is the second word, which alone turns to
    // 0x7FFF.
    sim->setOpenSensor(2, true);
    std::vector<uint16_t> w = ReplyWords(Read(1, 4, 0x1000, 3));
    ASSERT_EQ(3u, w.size());
    EXPECT_NE(0x7FFF, w[0]);
    EXPECT_EQ(0x7FFF, w[1]);
    EXPECT_NE(0x7FFF, w[2]);
}

TEST(SimMeasured, OpenSensorByFamilyAndFirmware) {
    struct Case {
        SimFamily family;
        int firmware;
        uint16_t base;
        // Felsk_R on firmware 5 marks open by setting bit 15 and keeps the reading, within jitter,
        // in the low 15 bits; the other cases give 0x7FFF.
        bool bit15;   // open marked by bit 15 instead of 0x7FFF
    } cases[] = {
        {SimFamily::FelskR, 4, 500, false},
        {SimFamily::FelskR, 5, 15000, true},
        {SimFamily::FelskM, 4, 2346, false},
        {SimFamily::Calvo, 3, 1234, false},
    };
    for (const Case& c : cases) {
        SimModule m = SimModule::Make(c.family);
        m.firmware = static_cast<uint8_t>(c.firmware);
        m.resetRegisters();
        m.measured[0] = c.base;
        m.open[0] = true;
        SimServer s(m);   // not started: the values are there all the same
        uint16_t v = s.inputNow(0x1000);
        if (c.bit15) {
            EXPECT_TRUE(v & 0x8000);
            EXPECT_LE(std::abs(static_cast<int>(v & 0x7FFF) - c.base), 2);
        } else {
            EXPECT_EQ(0x7FFF, v);
        }
        // Channel 1 here is open[0]; once cleared, the value must show neither open mark.
        s.setOpenSensor(1, false);
        v = s.inputNow(0x1000);
        EXPECT_FALSE(v == 0x7FFF || (c.bit15 && (v & 0x8000)));
    }
}

// ---------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------

TEST_F(SimLine, SilentSwallowsFramesAndTheirWrites) {
    Start(SimModule::Make(SimFamily::Brenta));
    // One silent frame: recorded as silenced and its write not applied; the probe after it is
    // answered.
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    ExpectNoReply(SimRequest(1, 6, 8, 1), SimFrameStatus::Silenced);
    EXPECT_EQ(0, sim->holding(8));
    sim->injectFault({SimFaultKind::Silent, 2, 0});
    // pendingFaults counts the frames still to be swallowed: two here, none after both are spent.
    EXPECT_EQ(2u, sim->pendingFaults());
    EXPECT_EQ(SimFrameStatus::Silenced, SendAndWait(SimRequest(1, 6, 8, 1)).status);
    EXPECT_EQ(SimFrameStatus::Silenced, SendAndWait(SimRequest(1, 6, 8, 1)).status);
    EXPECT_EQ(0, sim->holding(8));
    EXPECT_EQ(0u, sim->pendingFaults());
    std::vector<uint8_t> req = SimRequest(1, 6, 8, 1);
    // With the fault spent, the same write is answered and applied.
    EXPECT_EQ(req, line.exchange(req, 8));
    EXPECT_EQ(1, sim->holding(8));
}

// A fault may start after some good answers: the write road of a program
// can then fail at a later register.
TEST_F(SimLine, FaultAfterGoodAnswers) {
    SimFault f;
    ASSERT_TRUE(SimParseFault("silent:2@1", &f));
    EXPECT_EQ(SimFaultKind::Silent, f.kind);
    EXPECT_EQ(2, f.count);
    EXPECT_EQ(1, f.after);
    // SimFaultText writes every field, arg included, so the text reads "silent:2:0@1".
    EXPECT_EQ("silent:2:0@1", SimFaultText(f));
    Start(SimModule::Make(SimFamily::Brenta));
    sim->injectFault(f);
    std::vector<uint8_t> req = SimRequest(1, 6, 8, 1);
    // With after = 1 the first frame is answered and applied; the next two are swallowed and
    // register 9 stays 0.
    EXPECT_EQ(req, line.exchange(req, 8));
    EXPECT_EQ(SimFrameStatus::Silenced, SendAndWait(SimRequest(1, 6, 9, 2)).status);
    EXPECT_EQ(SimFrameStatus::Silenced, SendAndWait(SimRequest(1, 6, 9, 2)).status);
    EXPECT_EQ(0, sim->holding(9));
    EXPECT_EQ(0u, sim->pendingFaults());
}

TEST_F(SimLine, ReplyFaults) {
    Start(SimModule::Make(SimFamily::Brenta));
    const std::vector<uint8_t> req = SimRequest(1, 3, 0, 4);   // a 13-byte reply
    const std::vector<uint8_t> good = line.exchange(req, 13);
    ASSERT_EQ(13u, good.size());

    sim->injectFault({SimFaultKind::BadCrcLow, 1, 0});
    std::vector<uint8_t> r = line.exchange(req, 13);
    ASSERT_EQ(13u, r.size());
    // The low-CRC fault changes byte 11, the CRC low byte, and leaves all the rest, including byte
    // 12.
    EXPECT_TRUE(std::equal(good.begin(), good.end() - 2, r.begin()));
    EXPECT_NE(good[11], r[11]);
    EXPECT_EQ(good[12], r[12]);

    sim->injectFault({SimFaultKind::BadCrcHigh, 1, 0});
    r = line.exchange(req, 13);
    ASSERT_EQ(13u, r.size());
    EXPECT_EQ(good[11], r[11]);
    EXPECT_NE(good[12], r[12]);

    // Short replies; each following exchange shows that nothing more came.
    sim->injectFault({SimFaultKind::Short, 1, 3});
    // Faults run in the order injected: the first short reply is 3 bytes (arg 3), the second, with
    // arg 0, is 6 bytes of this 13-byte reply. Asking for exactly these counts shows nothing more
    // followed.
    sim->injectFault({SimFaultKind::Short, 1, 0});
    r = line.exchange(req, 3);
    EXPECT_EQ(std::vector<uint8_t>(good.begin(), good.begin() + 3), r);
    r = line.exchange(req, 6);
    EXPECT_EQ(std::vector<uint8_t>(good.begin(), good.begin() + 6), r);

    sim->injectFault({SimFaultKind::Garbage, 1, 20});
    r = line.exchange(req, 20);
    ASSERT_EQ(20u, r.size());
    // Twenty garbage bytes are sent, and their first 13 must not pass as a valid reply.
    EXPECT_FALSE(SimCrcOk(std::vector<uint8_t>(r.begin(), r.begin() + 13)));

    sim->injectFault({SimFaultKind::Delay, 1, 50});
    // A delayed reply still arrives intact within the longer wait, and its record notes the delay.
    EXPECT_EQ(good, line.exchange(req, 13, 5000));
    EXPECT_NE(std::string::npos, sim->frames().back().note.find("delay"));

    EXPECT_EQ(good, line.exchange(req, 13));   // all used up
}

// With line timing the module takes the request's own wire time (a pty
// delivers it at once) and then the reply's, 10 bit times a byte each: an
// exchange never comes back sooner than both together.
TEST_F(SimLine, LineTimingTakesTheRequestAndTheReplyWireTime) {
    SimModule m = SimModule::Make(SimFamily::FelskM);   // 4800 bit/s
    m.lineTiming = true;
    m.turnaroundMs = 0;
    Start(m);
    const std::vector<uint8_t> req = SimRequest(1, 3, 0, 1);   // 8 bytes out, 7 back
    // 15 bytes at 10 bit times each at 4800 bit/s: 150/4800 s = 31.25 ms.
    const double wireMs = (8 + 7) * 10 * 1000.0 / 4800;       // 31.25 ms
    // The fastest of five exchanges is taken, so one slow run cannot hide a reply that came too
    // soon.
    double fastest = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(7u, line.exchange(req, 7, 5000).size());
        fastest = std::min(fastest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - t0).count());
    }
    EXPECT_GE(fastest, wireMs);
}

TEST_F(SimLine, ExceptionFaultRefusesTheWrite) {
    Start(SimModule::Make(SimFamily::Calvo));
    sim->injectFault({SimFaultKind::Exception, 1, 0});
    // Arg 0 gives exception code 4 and arg 6 gives code 6; the refused write leaves register 8 at
    // 0, and after both faults the write goes through.
    sim->injectFault({SimFaultKind::Exception, 1, 6});
    std::vector<uint8_t> r = line.exchange(SimRequest(1, 6, 8, 1), 5);
    ASSERT_EQ(5u, r.size());
    EXPECT_EQ(0x86, r[1]);
    EXPECT_EQ(4, r[2]);
    EXPECT_TRUE(SimCrcOk(r));
    EXPECT_EQ(0, sim->holding(8));
    r = line.exchange(SimRequest(1, 3, 0, 32), 5);
    ASSERT_EQ(5u, r.size());
    EXPECT_EQ(0x83, r[1]);
    EXPECT_EQ(6, r[2]);
    EXPECT_EQ(SimRequest(1, 6, 8, 1), line.exchange(SimRequest(1, 6, 8, 1), 8));
}

TEST_F(SimLine, HangUpFaultTakesTheModuleOffTheLine) {
    Start(SimModule::Make(SimFamily::Brenta));
    sim->injectFault({SimFaultKind::HangUp, 1, 0});
    line.send(SimRequest(1, 3, 0, 1));
    ASSERT_TRUE(sim->waitFrames(1, 10000));
    EXPECT_EQ(SimFrameStatus::HungUp, sim->frames().back().status);
    // The program's side sees the hang-up: POLLHUP, and reads end.
    pollfd p{line.fd(), POLLIN, 0};
    // Once the module hangs up, poll must return within its timeout with POLLHUP or POLLERR, and a
    // read then yields 0 or −1.
    ASSERT_EQ(1, ::poll(&p, 1, 10000));
    EXPECT_TRUE(p.revents & (POLLHUP | POLLERR));
    uint8_t b;
    EXPECT_LE(::read(line.fd(), &b, 1), 0);
    // Polls for up to 1000 × 10 ms for the server to stop by itself after hanging up.
    for (int i = 0; i < 1000 && sim->running(); ++i) ::usleep(10000);
    EXPECT_FALSE(sim->running());
}

TEST_F(SimLine, HangUpOnCommand) {
    Start(SimModule::Make(SimFamily::FelskM));
    // hangUp stops the server at once; stop afterwards, even twice, must be harmless.
    sim->hangUp();
    EXPECT_FALSE(sim->running());
    pollfd p{line.fd(), POLLIN, 0};
    ASSERT_EQ(1, ::poll(&p, 1, 10000));
    EXPECT_TRUE(p.revents & (POLLHUP | POLLERR));
    sim->stop();
    sim->stop();
}

// ---------------------------------------------------------------------------
// Life cycle and the control commands
// ---------------------------------------------------------------------------

TEST(SimServerLife, StartStopAndReopen) {
    SimServer s(SimModule::Make(SimFamily::Calvo));
    EXPECT_EQ("", s.devicePath());
    EXPECT_FALSE(s.running());
    ASSERT_EQ(0, s.start());
    // A second start while running is refused with −EALREADY.
    EXPECT_EQ(-EALREADY, s.start());
    std::string dev = s.devicePath();
    struct stat st {};
    // The device path names an existing file once started.
    EXPECT_EQ(0, ::stat(dev.c_str(), &st));
    EXPECT_EQ(19200, s.lineBaud());
    {
        // A program opens, sets its speed, closes; the module sees the speed.
        RawLine l;
        ASSERT_TRUE(l.open(dev, 9600));
        // The speed a program sets when it opens the line is seen by the module, even if nothing
        // is sent.
        EXPECT_EQ(9600, s.lineBaud());
    }
    {
        RawLine l;
        ASSERT_TRUE(l.open(dev, 19200));
        std::vector<uint8_t> r = l.exchange(SimRequest(1, 3, 0, 1), 7);
        EXPECT_EQ(7u, r.size());
    }
    // stop twice must be harmless.
    s.stop();
    s.stop();
    EXPECT_FALSE(s.running());
}

TEST(SimServerLife, DestructorStopsARunningServer) {
    auto s = std::make_unique<SimServer>(SimModule::Make(SimFamily::Dorvik));
    ASSERT_EQ(0, s->start());
    RawLine l;
    ASSERT_TRUE(l.open(s->devicePath(), 19200));
    l.send(SimRequest(1, 3, 0, 2));
    // Destroying a running server with an open line and a request in flight must stop it without
    // hanging.
    s.reset();
}

TEST_F(SimLine, ControlCommands) {
    Start(SimModule::Make(SimFamily::Brenta));
    std::string out;
    struct Case {
        const char* command;
        const char* contains;   // "" when only "end" matters
        bool keepGoing;
    } cases[] = {
        {"help", "commands:", true},
        {"set HR:21=40", "", true},
        {"hr 21", "HR 21 40 40\n", true},
        {"set HR:6=-300", "", true},
        {"hr 6", "HR 6 65236 -300\n", true},
        {"set IR:0x1000=1234", "", true},
        {"ir 0x1000", "IR 0x1000 1234 1234\n", true},
        {"set HR:99=1", "error:", true},
        {"set HR:19=0", "error:", true},
        {"set XR:1=1", "error:", true},
        {"open 2 1", "", true},
        {"open 4 1", "error:", true},
        {"jitter 0", "", true},
        {"fault silent:2", "", true},
        {"faults", "pending 2\n", true},
        {"clear-faults", "", true},
        {"faults", "pending 0\n", true},
        {"fault bogus", "error:", true},
        {"state", "family brenta\n", true},
        {"regs", "HR 0 1 1\n", true},
        {"frobnicate", "error: unknown command", true},
        {"", "", true},
        {"quit", "", false},
    };
    // Every command, even an unknown or empty one, answers with text ending in "end\n"; only
    // "quit" returns false. The output is replaced on each call, as the "cal" check at the end
    // shows.
    for (const Case& c : cases) {
        bool keep = SimControlCommand(*sim, c.command, &out);
        EXPECT_EQ(c.keepGoing, keep) << c.command;
        ASSERT_GE(out.size(), 4u);
        EXPECT_EQ("end\n", out.substr(out.size() - 4)) << c.command;
        if (*c.contains) {
            EXPECT_NE(std::string::npos, out.find(c.contains)) << c.command << ": " << out;
        } else {
            EXPECT_EQ(std::string::npos, out.find("error")) << c.command << ": " << out;
        }
    }
    // The effects of the commands stay: input 0x1000 reads 1234 and channel 2, opened by "open 2
    // 1", reads 0x7FFF.
    std::vector<uint16_t> w = ReplyWords(Read(1, 4, 0x1000, 2));
    ASSERT_EQ(2u, w.size());
    EXPECT_EQ(1234, w[0]);
    EXPECT_EQ(0x7FFF, w[1]);
    SimControlCommand(*sim, "frames", &out);
    // The read above is the first frame on the line, so it is listed as FRAME 1 with its rates and
    // bytes.
    EXPECT_NE(std::string::npos, out.find("FRAME 1 answered line=19200 module=19200 bytes=01 04 10 00 00 02"));
    SimControlCommand(*sim, "cal", &out);
    EXPECT_EQ("end\n", out);   // set by command, not by the line: no SetCalFg log
}

}  // namespace

// The master with port and try count: annotated traffic lines, tries, codes.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "Modbus102.h"
#include "log.h"
#include "test_util.h"
#include "uitest.h"

namespace {

// Port 5 shows up as "P5" in every logged traffic line.
constexpr int kPort = 5;

// Three marks in a row start every fault line the master logs; the tests match them as they stand.
#define F3 MARK_FAULT MARK_FAULT MARK_FAULT
#define T3 MARK_TIMEOUT MARK_TIMEOUT MARK_TIMEOUT
#define E3 MARK_EXCEPTION MARK_EXCEPTION MARK_EXCEPTION

// The logged request of readId: slave and function, the register in angle brackets, the count in
// parentheses, the CRC in braces.
const char kIdRequest[] = "\tP5\tModbus.S\t01 04 <1f00> (0004) {f61d}\n";
const char kTimeout[] = "\tP5\tModbus.R\t" T3 " COM read Time-out\n\n";
const char kIdReplyLine[] = "\tP5\tModbus.R\t01 04 ( 08 ) [0001] [0002] [0003] [0004] {bcce}\n\n";
// The raw reply behind kIdReplyLine: byte count 8, the words 1 to 4, then CRC bytes bc ce.
const Bytes kIdReply = {0x01, 0x04, 0x08, 0, 1, 0, 2, 0, 3, 0, 4, 0xbc, 0xce};
const char kWriteLine[] = "01 06 <0014> [0002] {480f}";
// A function-6 write is answered by an echo equal to its request, so its sent and received lines
// read alike.
const Bytes kWriteEcho = {0x01, 0x06, 0x00, 0x14, 0x00, 0x02, 0x48, 0x0f};
// Logged before the reply line when fewer bytes arrive; "n=5" matches the two five-byte replies
// that use it.
const char kShortLines[] =
    "\tP5\tModbus.R\t" E3 "\tModbus102.h : Exception 0930 occured after COM read, n=5\n"
    "\tIf BAUD changed, this exception would occure, \n"
    "\tsince the return value of ComRd() is num of byte it received.\n\n";

// The identity read: 4 input registers at 0x1F00 of slave 1.
int readId(FILE* log, int tries, short* words) {
    // Arguments in order: log, tries, port, slave 1, function 4, register 0x1F00, count 4,
    // destination words.
    return _fn_Modbus_R_103(log, tries, kPort, 1, 4, 0x1F00, 4, words);
}

struct Case {
    const char* what;
    std::function<int(FILE*, short*)> call;
    int writeResult;             // ComWrt's result (ScriptedPort::kWriteAll: all 8)
    // The silent-module case expects an empty list to give a time-out on every try.
    std::vector<Answer> answers;  // one per exchange
    int result;
    // Frames the port received; refused requests expect 0.
    int requestsSent;
    std::string log;
    // When true, exactly one popup with the op-code title and text is expected.
    bool popup = false;
};

// Flips both CRC bytes: bc^FF gives 43 and ce^01 gives cf, so the log shows {43cf} and the code is
// 245 (result -3245); withHighCrcWrong turns ce into de only, {bcde}, code 244 (-3244).
Bytes withLowCrcWrong(Bytes b) {
    b[b.size() - 2] ^= 0xFF;
    b[b.size() - 1] ^= 0x01;
    return b;
}
Bytes withHighCrcWrong(Bytes b) {
    b[b.size() - 1] ^= 0x10;
    return b;
}

// The codes follow the shown cases: a write result e gives -1000 - e (0 to -1000, 7 to -1007, -3
// to -997), but -5000 would give a positive 4000 and so yields -1; a read error e gives -2000 - e
// (-3 to -1997), and -4000 gives -1001; time-outs on every try give -2000, reply faults -3000
// minus the CRC code.
const Case kCases[] = {
    {"three tries, the second succeeds", [](FILE* l, short* w) { return readId(l, 3, w); },
     ScriptedPort::kWriteAll, {Answer::Silence(), Answer{kIdReply}}, 0, 2,
     std::string(kIdRequest) + kTimeout + kIdRequest + kIdReplyLine},
    {"write of 2 to register 20",
     [](FILE* l, short*) { return _fn_Modbus_W_103(l, 3, kPort, 1, 6, 20, 2); },
     ScriptedPort::kWriteAll, {Answer{kWriteEcho}}, 0, 1,
     std::string("\tP5\tModbus.S\t") + kWriteLine + "\n\tP5\tModbus.R\t" + kWriteLine + "\n\n"},
    {"silent module, three tries", [](FILE* l, short* w) { return readId(l, 3, w); },
     ScriptedPort::kWriteAll, {}, -2000, 3,
     std::string(kIdRequest) + kTimeout + kIdRequest + kTimeout + kIdRequest + kTimeout},
    {"write reports 0 bytes", [](FILE* l, short* w) { return readId(l, 1, w); }, 0, {}, -1000, 1,
     std::string(kIdRequest) + "\t" F3 "COM write NG, err code: 0\n\n\tcheck Help of LW.CVI\n"},
    {"write reports 7 bytes", [](FILE* l, short* w) { return readId(l, 1, w); }, 7, {}, -1007, 1,
     std::string(kIdRequest) + "\t" F3 "COM write NG, err code: 7\n\n\tcheck Help of LW.CVI\n"},
    {"write port error -3", [](FILE* l, short* w) { return readId(l, 1, w); }, -3, {}, -997, 1,
     std::string(kIdRequest) + "\t" F3 "COM write NG, err code: -3\n\n\tcheck Help of LW.CVI\n"},
    {"write port error beyond -999 stays negative",
     [](FILE* l, short* w) { return readId(l, 1, w); }, -5000, {}, -1, 1,
     std::string(kIdRequest) + "\t" F3 "COM write NG, err code: -5000\n\n\tcheck Help of LW.CVI\n"},
    {"read port error -3", [](FILE* l, short* w) { return readId(l, 1, w); },
     ScriptedPort::kWriteAll, {Answer::Error(-3)}, -1997, 1,
     std::string(kIdRequest) + "\tP5\tModbus.R\t" F3 " COM read NG, err code: -3\n" +
         "\tcheck Help of LW.CVI\n"},
    {"read port error beyond -999 stays negative",
     [](FILE* l, short* w) { return readId(l, 1, w); }, ScriptedPort::kWriteAll,
     {Answer::Error(-4000)}, -1001, 1,
     std::string(kIdRequest) + "\tP5\tModbus.R\t" F3 " COM read NG, err code: -4000\n" +
         "\tcheck Help of LW.CVI\n"},
    {"CRC wrong at the low byte (and the high)", [](FILE* l, short* w) { return readId(l, 1, w); },
     ScriptedPort::kWriteAll, {Answer{withLowCrcWrong(kIdReply)}}, -3245, 1,
     std::string(kIdRequest) +
         "\tP5\tModbus.R\t01 04 ( 08 ) [0001] [0002] [0003] [0004] {43cf}\n\n" + "\t" F3
         "CRC verify NG, err code: 245\n\tcheck Modbus.h VerifyCRC ()\n"},
    {"CRC wrong at the high byte only", [](FILE* l, short* w) { return readId(l, 1, w); },
     ScriptedPort::kWriteAll, {Answer{withHighCrcWrong(kIdReply)}}, -3244, 1,
     std::string(kIdRequest) +
         "\tP5\tModbus.R\t01 04 ( 08 ) [0001] [0002] [0003] [0004] {bcde}\n\n" + "\t" F3
         "CRC verify NG, err code: 244\n\tcheck Modbus.h VerifyCRC ()\n"},
    {"exception reply: short, never a success", [](FILE* l, short* w) { return readId(l, 1, w); },
     ScriptedPort::kWriteAll, {Answer{{0x01, 0x84, 0x02, 0xc2, 0xc1}}}, -3245, 1,
     std::string(kIdRequest) + kShortLines +
         "\tP5\tModbus.R\t01 84 ( 02 ) [c2c1] [0000] [0000] [0000] {0000}\n\n"
         "\t" F3 "Modbus reply function NG: 132, expected 4\n"},
    {"short reply: checked as a full one, its CRC lines logged",
     [](FILE* l, short* w) { return readId(l, 1, w); }, ScriptedPort::kWriteAll,
     {Answer{{0x01, 0x04, 0x08, 0x00, 0x01}}}, -3245, 1,
     std::string(kIdRequest) + kShortLines +
         "\tP5\tModbus.R\t01 04 ( 08 ) [0001] [0000] [0000] [0000] {0000}\n\n"
         "\t" F3 "CRC verify NG, err code: 245\n\tcheck Modbus.h VerifyCRC ()\n"},
    {"the late echo of another register is no answer",
     [](FILE* l, short*) { return _fn_Modbus_W_103(l, 1, kPort, 1, 6, 20, 2); },
     ScriptedPort::kWriteAll, {Answer{{0x01, 0x06, 0x00, 0x01, 0x00, 0x02, 0x59, 0xcb}}}, -3245, 1,
     std::string("\tP5\tModbus.S\t") + kWriteLine +
         "\n\tP5\tModbus.R\t01 06 <0001> [0002] {59cb}\n\n"
         "\t" F3 "Modbus echo NG: register 1 value 2, expected register 20 value 2\n"},
    {"byte count not 2n: words untouched",
     [](FILE* l, short* w) { return _fn_Modbus_R_103(l, 1, kPort, 1, 3, 0, 1, w); },
     ScriptedPort::kWriteAll, {Answer{WithCrc({0x01, 0x03, 0x04, 0x12, 0x34})}}, -3245, 1,
     "\tP5\tModbus.S\t01 03 <0000> (0001) {840a}\n"
     "\tP5\tModbus.R\t01 03 ( 04 ) [1234] {5532}\n\n\t" F3
     "Modbus reply byte count NG: 4, expected 2\n"},
    {"function code 7 refused with the popup",
     [](FILE* l, short* w) { return _fn_Modbus_R_103(l, 3, kPort, 1, 7, 0, 1, w); },
     ScriptedPort::kWriteAll, {}, MODBUS_REFUSED, 0,
     "\tP5\tModbus.S\t" F3 "Modbus request refused, nothing sent: function 7, count 1\n", true},
    {"function code 2 on the write entry refused",
     [](FILE* l, short*) { return _fn_Modbus_W_103(l, 3, kPort, 1, 2, 0, 9); },
     ScriptedPort::kWriteAll, {}, MODBUS_REFUSED, 0,
     "\tP5\tModbus.S\t" F3 "Modbus request refused, nothing sent: function 2, count 9\n", true},
    {"no tries refused", [](FILE* l, short* w) { return readId(l, 0, w); },
     ScriptedPort::kWriteAll, {}, MODBUS_REFUSED, 0,
     "\tP5\tModbus.S\t" F3 "Modbus request refused, nothing sent: tries 0\n"},
    {"negative tries refused",
     [](FILE* l, short*) { return _fn_Modbus_W_103(l, -2, kPort, 1, 6, 20, 2); },
     ScriptedPort::kWriteAll, {}, MODBUS_REFUSED, 0,
     "\tP5\tModbus.S\t" F3 "Modbus request refused, nothing sent: tries -2\n"},
    {"51 words do not fit the reply buffer",
     [](FILE* l, short* w) { return _fn_Modbus_R_103(l, 3, kPort, 1, 3, 0, 51, w); },
     ScriptedPort::kWriteAll, {}, MODBUS_REFUSED, 0,
     "\tP5\tModbus.S\t" F3 "Modbus request refused, nothing sent: function 3, count 51\n"},
    {"the probe reads one register only",
     [](FILE* l, short*) { return _fn_Modbus_r_103(l, 3, kPort, 1, 3, 0, 2); },
     ScriptedPort::kWriteAll, {}, MODBUS_REFUSED, 0,
     "\tP5\tModbus.S\t" F3 "Modbus request refused, nothing sent: function 3, count 2\n"},
    {"the probe of one register",
     [](FILE* l, short*) { return _fn_Modbus_r_103(l, 1, kPort, 1, 3, 0, 1); },
     ScriptedPort::kWriteAll, {Answer{WithCrc({0x01, 0x03, 0x02, 0x12, 0x34})}}, 0, 1,
     "\tP5\tModbus.S\t01 03 <0000> (0001) {840a}\n"
     "\tP5\tModbus.R\t01 03 ( 02 ) [1234] {b533}\n\n"},
    {"function 6 on the read entry goes out as a write",
     [](FILE* l, short* w) { return _fn_Modbus_R_103(l, 1, kPort, 1, 6, 20, 2, w); },
     ScriptedPort::kWriteAll, {Answer{kWriteEcho}}, 0, 1,
     std::string("\tP5\tModbus.S\t") + kWriteLine + "\n\tP5\tModbus.R\t" + kWriteLine + "\n\n",
     true},
};

class Modbus102 : public ::testing::TestWithParam<Case> {
protected:
    // Popups are answered automatically and cleared, so the popup check sees only this case's.
    void SetUp() override {
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
    }
};

TEST_P(Modbus102, LogsAndReturnsItsCode) {
    const Case& c = GetParam();
    ScriptedPort port(kPort);
    port.writeResult = c.writeResult;
    port.answers.assign(c.answers.begin(), c.answers.end());
    MemLog log;
    // The -7 fill shows which words a call wrote.
    short words[4] = {-7, -7, -7, -7};
    EXPECT_EQ(c.call(log.stream, words), c.result);
    EXPECT_EQ(log.text(), c.log);
    EXPECT_EQ(static_cast<int>(port.requests.size()), c.requestsSent);
    const auto& popups = UiTest_Popups();
    if (c.popup) {
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, "Modbus_xxx.h :: 637.1");
        EXPECT_EQ(popups[0].text, "Modbus op code out of range");
    } else {
        EXPECT_TRUE(popups.empty());
    }
    // Every failure code must be negative, including the clamped port errors.
    if (c.result != 0) {
        EXPECT_LT(c.result, 0);
    }
}

// A case's name is what it tells, in letters, digits and underscores ("-3"
// reads "minus3"): "write_port_error_minus3".
std::string NameOfModbus102Case(const char* what) {
    // Letters and digits are kept, a '-' before a digit becomes "minus", any other run of
    // characters becomes one '_' (none at the start), and trailing '_' are cut: "write port error
    // -3" gives "write_port_error_minus3", "CRC wrong at the low byte (and the high)" gives
    // "CRC_wrong_at_the_low_byte_and_the_high".
    std::string out;
    for (const char* p = what; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) != 0) {
            out += static_cast<char>(c);
        } else if (c == '-' && std::isdigit(static_cast<unsigned char>(p[1])) != 0) {
            out += "minus";
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, Modbus102, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return NameOfModbus102Case(info.param.what);
                         });

// A frame in the annotated layout of its function: the register and the
// count or value of a request in brackets, the words of a read reply each in
// its own, the CRC in braces.
std::string Item102Annotated(const Bytes& f, bool readRequest, bool readReply) {
    // Two hex digits and the terminator fit in the eight bytes.
    char cell[8];
    auto hex = [&cell](unsigned char b) {
        std::snprintf(cell, sizeof cell, "%02x", b);
        return std::string(cell);
    };
    std::string s = hex(f[0]) + " " + hex(f[1]) + " ";
    if (readReply) {
        s += "( " + hex(f[2]) + " ) ";
        // Words are taken in pairs while two bytes remain for the CRC: for the 13-byte kIdReply, i
        // runs 3, 5, 7, 9 and stops at 11, giving four words.
        for (std::size_t i = 3; i + 2 < f.size(); i += 2) s += "[" + hex(f[i]) + hex(f[i + 1]) + "] ";
    } else {
        // A request or write echo needs at least six bytes: the register in angle brackets, then
        // the count in parentheses for a read request, or the value in square brackets otherwise.
        s += "<" + hex(f[2]) + hex(f[3]) + "> ";
        s += (readRequest ? "(" : "[") + hex(f[4]) + hex(f[5]) + (readRequest ? ") " : "] ");
    }
    // The last two bytes are always shown as the CRC, whatever the layout.
    return s + "{" + hex(f[f.size() - 2]) + hex(f[f.size() - 1]) + "}";
}

// A difference at each item of a reply, each alone (the items are those of
// ../support/modbus_support.h): the echo of a write of function 6 and of
// function 5, the reply of a read of four words, one try each.
class Modbus102ReplyItem : public ::testing::TestWithParam<ReplyItem> {
protected:
    void SetUp() override {
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
    }
};

TEST_P(Modbus102ReplyItem, IsTakenOrRefusedWithItsLogLine) {
    const ReplyItem& item = GetParam();
    const Bytes reply = ReplyItemReply(item);
    const ReplyItemOutcome expected = ReplyItemExpected(item);
    // Function 4 takes the read entry; every other item's function goes through the write entry.
    const bool read = item.function == 4;
    ScriptedPort port(kPort);
    port.answers = {Answer{reply}};
    MemLog log;
    // One word beyond the count is a guard, checked at the end to stay -7.
    short words[kReplyItemReadCount + 1] = {-7, -7, -7, -7, -7};

    const int code =
        read ? _fn_Modbus_R_103(log.stream, 1, kPort, 1, 4, kReplyItemReadRegister, kReplyItemReadCount, words)
             : _fn_Modbus_W_103(log.stream, 1, kPort, 1, item.function, kReplyItemRegister, kReplyItemValue);

    // These hard-coded bytes must agree with kReplyItemReadRegister, kReplyItemReadCount,
    // kReplyItemRegister and kReplyItemValue, or the request comparison fails.
    const Bytes request = read ? WithCrc({0x01, 0x04, 0x1f, 0x00, 0x00, 0x04})
                               : WithCrc({0x01, item.function, 0x00, 0x14, 0x00, 0x02});
    // A taken reply returns 0; a refused one returns -3244 only for a fault confined to the high
    // CRC byte, otherwise -3245.
    EXPECT_EQ(code, expected.success ? 0 : expected.crcHighByteOnly ? -3244 : -3245);
    EXPECT_EQ(log.text(), "\tP5\tModbus.S\t" + Item102Annotated(request, read, false) + "\n\tP5\tModbus.R\t" +
                              Item102Annotated(reply, false, read) + "\n\n" + expected.faultLine);
    ASSERT_EQ(port.requests.size(), 1u);
    EXPECT_EQ(port.requests[0], request);
    EXPECT_TRUE(UiTest_Popups().empty());
    const std::vector<short> taken(words, words + kReplyItemReadCount);
    if (read && expected.success) {
        EXPECT_EQ(taken, ReplyItemWords(item));
    } else {
        // A reply that is refused, and every write, leaves the caller's words as they were.
        EXPECT_EQ(taken, std::vector<short>(kReplyItemReadCount, -7))
            << "a reply that is not taken leaves the caller's words";
    }
    EXPECT_EQ(words[kReplyItemReadCount], -7);
}

INSTANTIATE_TEST_SUITE_P(Items, Modbus102ReplyItem, ::testing::ValuesIn(ReplyItems()),
                         [](const ::testing::TestParamInfo<ReplyItem>& info) { return std::string(info.param.name); });

TEST(Modbus102Words, ReadDecodesSignedWordsAndRepeatsTheSameRequest) {
    ScriptedPort port(kPort);
    port.answers = {Answer::Silence(),
                    Answer{WithCrc({0x07, 0x03, 0x04, 0xFE, 0xD4, 0x7F, 0xFF})}};
    short words[2] = {0, 0};
    // Slave 7, function 3, register 19 (0x0013), two words, a null log; the first try meets
    // silence and the second is answered.
    EXPECT_EQ(_fn_Modbus_R_103(nullptr, 3, kPort, 7, 3, 19, 2, words), 0);
    // 0xFED4 read as a signed 16-bit word is 65236 - 65536 = -300, and 0x7FFF is 32767.
    EXPECT_EQ(words[0], -300);
    EXPECT_EQ(words[1], 32767);
    ASSERT_EQ(port.requests.size(), 2u);
    EXPECT_EQ(port.requests[0], WithCrc({0x07, 0x03, 0x00, 0x13, 0x00, 0x02}));
    // The repeated try sends byte for byte the same frame.
    EXPECT_EQ(port.requests[1], port.requests[0]);
}

TEST(Modbus102Words, FailedReadLeavesTheWords) {
    ScriptedPort port(kPort);
    port.answers = {Answer{withLowCrcWrong(kIdReply)}};
    short words[4] = {-7, -7, -7, -7};
    // A CRC fault must not write any words, even with a null log.
    EXPECT_EQ(readId(nullptr, 1, words), -3245);
    for (short w : words) EXPECT_EQ(w, -7);
}

TEST(Modbus102Words, FiftyWordsFillTheBuffer) {
    ScriptedPort port(kPort);
    // Fifty words give byte count 100, the largest count accepted; 51 is refused before sending.
    Bytes reply = {0x01, 0x03, 100};
    for (int i = 0; i < 50; ++i) {
        reply.push_back(0);
        reply.push_back(static_cast<unsigned char>(i));
    }
    port.answers = {Answer{WithCrc(reply)}};
    short words[50] = {};
    EXPECT_EQ(_fn_Modbus_R_103(nullptr, 1, kPort, 1, 3, 0, 50, words), 0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(words[i], i);
}

TEST(Modbus102Format, OtherFunctionsShowEveryByte) {
    MemLog log;
    const unsigned char frame[5] = {0x01, 0x81, 0x02, 0xAB, 0xCD};
    _fn_Log_Tx_when_op_Other(log.stream, frame, 5);
    _fn_Log_Rx_when_op_Other(log.stream, frame, 5);
    _fn_Log_Tx_when_op_Other(nullptr, frame, 5);  // absent log: nothing, no crash
    // Other functions log each byte as two lowercase hex digits and a space, with no newline; the
    // call with a null log adds nothing.
    EXPECT_EQ(log.text(), "01 81 02 ab cd 01 81 02 ab cd ");
}

}  // namespace

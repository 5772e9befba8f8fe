// One exchange of the Modbus master through a scripted port 1: every result
// code and the whole traffic log it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scripted_port.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Three marks in a row open each fault, time-out and exception line of the log, as the expected
// texts below build them.
const std::string kFault3 = MARK_FAULT MARK_FAULT MARK_FAULT;
const std::string kTimeout3 = MARK_TIMEOUT MARK_TIMEOUT MARK_TIMEOUT;
const std::string kException3 = MARK_EXCEPTION MARK_EXCEPTION MARK_EXCEPTION;
// Every word of the caller's buffer starts as this value, so any word an exchange writes shows up.
constexpr short kSentinel = 0x5A5A;
// One more than 50, the largest count a read takes, so the last slot stays a guard that no read
// may reach.
constexpr int kWordsRoom = 51;

// Which master entry a case calls: _fn_Modbus_R, _fn_Modbus_r, _fn_Modbus_W, _fn_Modbus_w, or
// _fnSendMSG directly.
enum class Entry { R, r, W, w, Send };

struct Case {
    std::string name;
    Entry entry;
    unsigned char function;
    short countOrValue;
    int writeResult;  // ScriptedPort::kWriteAll or what ComWrt reports
    int readError;    // 0 or the port error of the read
    Bytes reply;      // what the module sends
    int replySize;    // Send only: the reply buffer handed to _fnSendMSG
    int maxWords;     // Send only
    int code;         // expected result
    std::string log;  // expected whole log text
};

// Each word starts at 0x8001 and grows by 0x0203, so its high and low bytes differ and, for up to
// 50 words, its top bit is set (word 1 is 0x8204, word 49 is 0xE294); a decode that swapped bytes
// or lost the sign would show.
std::vector<unsigned short> SomeWords(int n) {
    std::vector<unsigned short> words;
    for (int i = 0; i < n; ++i) words.push_back(static_cast<unsigned short>(0x8001 + 0x0203 * i));
    return words;
}

// The request the master should write to slave 1: register, then count or value, each high byte
// first, then the CRC; countOrValue goes through unsigned short, so -1 becomes FF FF, and
// Request(6, 2, 20) is 01 06 00 14 00 02 48 0f.
Bytes Request(unsigned char function, short countOrValue, unsigned short reg) {
    const auto field = static_cast<unsigned short>(countOrValue);
    return WithCrc({1, function, static_cast<unsigned char>(reg >> 8),
                    static_cast<unsigned char>(reg & 0xFF), static_cast<unsigned char>(field >> 8),
                    static_cast<unsigned char>(field & 0xFF)});
}

// Zero-fills a short reply to the length the master expected, as the R line of the log shows it.
Bytes Padded(Bytes bytes, std::size_t length) {
    bytes.resize(length, 0);
    return bytes;
}

// The log text when n bytes arrive of a longer reply; it comes before the R line.
std::string ShortLines(int n) {
    return "\t" + kException3 + "\tModbus102.h : Exception 0930 occured after COM read, n=" +
           std::to_string(n) +
           "\n"
           "\tIf BAUD changed, this exception would occure, \n"
           "\tsince the return value of ComRd() is num of byte it received.\n\n";
}

// check is the _VerifyCRC result as logged: 245 for the low byte, 244 for the high byte only.
std::string CrcLines(int check) {
    return "\t" + kFault3 + "CRC verify NG, err code: " + std::to_string(check) +
           "\n\tcheck Modbus.h VerifyCRC ()\n";
}

std::string FunctionNg(int got, int expected) {
    return "\t" + kFault3 + "Modbus reply function NG: " + std::to_string(got) + ", expected " +
           std::to_string(expected) + "\n";
}

std::string WriteNg(int w) {
    return "\t" + kFault3 + "COM write NG, err code: " + std::to_string(w) +
           "\n\tcheck Help of LW.CVI\n";
}

std::string ReadNg(int r) {
    return "\t" + kFault3 + "COM read NG, err code: " + std::to_string(r) +
           "\n\tcheck Help of LW.CVI\n";
}

// count is the 16-bit field as sent, so a count of -1 appears as 65535.
std::string Refused(int function, int count) {
    return "\t" + kFault3 + "Modbus request refused, nothing sent: function " +
           std::to_string(function) + ", count " + std::to_string(count) + "\n";
}

std::vector<Case> Cases() {
    constexpr int all = ScriptedPort::kWriteAll;
    // The log line of the request for 26 registers at 0, which every read case writes before any
    // reply.
    const std::string send26 = HexLine("\tS ", Request(3, 26, 0), "\n");
    // Slave, function, byte count 52, 52 data bytes and two CRC bytes make 57 in all, so index 55
    // is the CRC low byte and index 56 the high one.
    const Bytes good26 = ReadReply(1, 3, SomeWords(26));
    Bytes lowWrong = good26, bothWrong = good26, highWrong = good26;
    lowWrong[55] ^= 0x01;
    bothWrong[55] ^= 0x10;
    // Both CRC bytes wrong gives the low byte's 245 and -2755, as the low byte alone does.
    bothWrong[56] ^= 0x10;
    highWrong[56] ^= 0x80;
    const Bytes firstThirty(good26.begin(), good26.begin() + 30);
    // A function with its top bit set (0x83 is 131, 0x86 is 134) and a code of 2: five bytes with
    // their CRC, shorter than either expected reply.
    const Bytes readException = WithCrc({1, 0x83, 2});
    const Bytes writeException = WithCrc({1, 0x86, 2});
    // A well-framed reply with a good CRC whose byte count says 25 words.
    Bytes oddCount = good26;
    // 50 bytes of data would be 25 words, not the 26 asked; the CRC is worked out again so the
    // count is the only fault.
    oddCount[2] = 50;
    _GetCRC(oddCount.data(), static_cast<int>(oddCount.size()));
    const std::string send6 = HexLine("\tS ", Request(6, 2, 20), "\n");
    const Bytes echo6 = Request(6, 2, 20);
    // The echo's first seven bytes: the zero in place of the high CRC byte.
    const Bytes sevenOfEcho(echo6.begin(), echo6.begin() + 7);
    const Bytes echoOfRegister1 = WithCrc({1, 6, 0, 1, 0, 2});
    // 0x1234 is the 4660 that the echo line names.
    const Bytes echoOfOtherValue = WithCrc({1, 6, 0, 20, 0x12, 0x34});
    // A good function 5 echo, handed to _fn_Modbus_w for a function 6 request.
    const Bytes echoFunction5 = WithCrc({1, 5, 0, 20, 0, 2});
    // 26 good words under function 4, answering a function 3 request.
    const Bytes function4Reply = ReadReply(1, 4, SomeWords(26));
    const Bytes none;

    // Write codes are -1000 plus what ComWrt reported, held within -999..999, so 7 gives -993 and
    // 5000 gives -1; read codes are -2000 plus the port error held the same way, so -1234 gives
    // -2999. A CRC wrong at its low byte gives -2755, at its high byte only -2756.
    return {
        {"Silence", Entry::R, 3, 26, all, 0, none, 0, 0, -2000,
         send26 + "\t" + kTimeout3 + "COM read Time-out\n"},
        {"CrcLowByteWrong", Entry::R, 3, 26, all, 0, lowWrong, 0, 0, -2755,
         send26 + HexLine("\tR ", lowWrong, "\n\n") + CrcLines(245)},
        {"CrcBothBytesWrong", Entry::R, 3, 26, all, 0, bothWrong, 0, 0, -2755,
         send26 + HexLine("\tR ", bothWrong, "\n\n") + CrcLines(245)},
        {"CrcHighByteWrong", Entry::R, 3, 26, all, 0, highWrong, 0, 0, -2756,
         send26 + HexLine("\tR ", highWrong, "\n\n") + CrcLines(244)},
        {"WriteReportsZero", Entry::R, 3, 26, 0, 0, good26, 0, 0, -1000, send26 + WriteNg(0)},
        {"WriteReportsSeven", Entry::R, 3, 26, 7, 0, good26, 0, 0, -993, send26 + WriteNg(7)},
        {"WritePortError", Entry::R, 3, 26, -3, 0, good26, 0, 0, -1003, send26 + WriteNg(-3)},
        {"WriteErrorClamped", Entry::R, 3, 26, -5000, 0, good26, 0, 0, -1999,
         send26 + WriteNg(-999)},
        {"WriteCountClamped", Entry::R, 3, 26, 5000, 0, good26, 0, 0, -1, send26 + WriteNg(999)},
        {"ReadPortError", Entry::R, 3, 26, all, -3, good26, 0, 0, -2003, send26 + ReadNg(-3)},
        {"ReadErrorClamped", Entry::R, 3, 26, all, -1234, good26, 0, 0, -2999,
         send26 + ReadNg(-999)},
        // A short reply is logged as a full one would be: the zero-filled
        // frame fails the CRC check at its low byte, and still gives -2755.
        {"ShortReply", Entry::R, 3, 26, all, 0, firstThirty, 0, 0, -2755,
         send26 + ShortLines(30) + HexLine("\tR ", Padded(firstThirty, 57), "\n\n") +
             CrcLines(245)},
        {"ShortReplyCrcWrongAtTheHighByteOnly", Entry::W, 6, 2, all, 0, sevenOfEcho, 0, 0, -2755,
         send6 + ShortLines(7) + HexLine("\tR ", Padded(sevenOfEcho, 8), "\n\n") + CrcLines(244)},
        // Padded with zeros, the exception frame passes the CRC check over the
        // expected length; it does not answer the request, and is short.
        {"ExceptionReplyToRead", Entry::R, 3, 26, all, 0, readException, 0, 0, -2755,
         send26 + ShortLines(5) + HexLine("\tR ", Padded(readException, 57), "\n\n") +
             FunctionNg(131, 3)},
        {"ExceptionReplyToWrite", Entry::W, 6, 2, all, 0, writeException, 0, 0, -2755,
         send6 + ShortLines(5) + HexLine("\tR ", Padded(writeException, 8), "\n\n") +
             FunctionNg(134, 6)},
        {"ByteCountNot2n", Entry::R, 3, 26, all, 0, oddCount, 0, 0, -2755,
         send26 + HexLine("\tR ", oddCount, "\n\n") + "\t" + kFault3 +
             "Modbus reply byte count NG: 50, expected 52\n"},
        // A reply counts only when it answers the request: the late echo of
        // an earlier write, a good frame of another function.
        {"EchoOfAnotherRegister", Entry::W, 6, 2, all, 0, echoOfRegister1, 0, 0, -2755,
         send6 + HexLine("\tR ", echoOfRegister1, "\n\n") + "\t" + kFault3 +
             "Modbus echo NG: register 1 value 2, expected register 20 value 2\n"},
        {"EchoOfAnotherValue", Entry::W, 6, 2, all, 0, echoOfOtherValue, 0, 0, -2755,
         send6 + HexLine("\tR ", echoOfOtherValue, "\n\n") + "\t" + kFault3 +
             "Modbus echo NG: register 20 value 4660, expected register 20 value 2\n"},
        {"EchoOfFunction5ToFunction6", Entry::w, 6, 2, all, 0, echoFunction5, 0, 0, -2755,
         send6 + HexLine("\tR ", echoFunction5, "\n\n") + FunctionNg(5, 6)},
        {"ReadReplyOfAnotherFunction", Entry::R, 3, 26, all, 0, function4Reply, 0, 0, -2755,
         send26 + HexLine("\tR ", function4Reply, "\n\n") + FunctionNg(4, 3)},
        {"RefusedCountZero", Entry::R, 3, 0, all, 0, good26, 0, 0, MODBUS_REFUSED, Refused(3, 0)},
        {"RefusedCount51", Entry::R, 4, 51, all, 0, good26, 0, 0, MODBUS_REFUSED, Refused(4, 51)},
        {"RefusedCountNegative", Entry::R, 3, -1, all, 0, good26, 0, 0, MODBUS_REFUSED,
         Refused(3, 65535)},
        {"RefusedFunction16", Entry::R, 16, 2, all, 0, good26, 0, 0, MODBUS_REFUSED,
         Refused(16, 2)},
        {"RefusedFunction0", Entry::W, 0, 2, all, 0, good26, 0, 0, MODBUS_REFUSED, Refused(0, 2)},
        {"RefusedExceptionFunction", Entry::w, 0x86, 2, all, 0, good26, 0, 0, MODBUS_REFUSED,
         Refused(0x86, 2)},
        {"RefusedProbeOfTwo", Entry::r, 3, 2, all, 0, good26, 0, 0, MODBUS_REFUSED,
         Refused(3, 2)},
        {"RefusedReplyBufferTooSmall", Entry::Send, 3, 26, all, 0, good26, 56, 26, MODBUS_REFUSED,
         Refused(3, 26)},
        {"RefusedWordsTooFew", Entry::Send, 3, 26, all, 0, good26, 57, 25, MODBUS_REFUSED,
         Refused(3, 26)},
        {"RefusedMoreThanAFrame", Entry::Send, 3, 126, all, 0, good26, 300, 126, MODBUS_REFUSED,
         Refused(3, 126)},
        {"RefusedEchoBufferTooSmall", Entry::Send, 6, 2, all, 0, good26, 7, 0, MODBUS_REFUSED,
         Refused(6, 2)},
    };
}

// Each Case of Cases() is one failing or refused exchange, named by its name field.
class ExchangeFailure : public ::testing::TestWithParam<Case> {};

TEST_P(ExchangeFailure, GivesItsCodeAndLogLines) {
    const Case& c = GetParam();
    ScriptedPort port;
    // writeResult and readError script the port, and reply is what it sends back.
    port.writeResult = c.writeResult;
    port.readError = c.readError;
    port.reply = c.reply;
    MemLog log;
    short words[kWordsRoom];
    std::fill(std::begin(words), std::end(words), kSentinel);
    // The reply buffer of the w entry starts as all 9s, so a refused request that wrote into it
    // would show.
    unsigned char userReply[8] = {9, 9, 9, 9, 9, 9, 9, 9};

    int code = 0;
    switch (c.entry) {
        case Entry::R:
            // Reads start at register 0 and writes go to register 20, the registers that Request
            // is given in Cases().
            code = _fn_Modbus_R(1, c.function, 0, c.countOrValue, log.stream, words);
            break;
        case Entry::r:
            code = _fn_Modbus_r(1, c.function, 0, c.countOrValue, log.stream);
            break;
        case Entry::W:
            code = _fn_Modbus_W(1, c.function, 20, c.countOrValue, log.stream);
            break;
        case Entry::w:
            code = _fn_Modbus_w(1, c.function, 20, c.countOrValue, log.stream, userReply);
            break;
        case Entry::Send: {
            const auto field = static_cast<unsigned short>(c.countOrValue);
            // Only the function and count are filled and the CRC places stay zero; every Send case
            // is refused before anything goes out.
            unsigned char request[8] = {1, c.function, 0, 0, static_cast<unsigned char>(field >> 8),
                                        static_cast<unsigned char>(field & 0xFF), 0, 0};
            // The reply buffer holds exactly replySize bytes, so 56 bytes for a 57-byte reply, or
            // 7 for an 8-byte echo, is refused.
            std::vector<unsigned char> reply(static_cast<std::size_t>(c.replySize), 0xEE);
            code = _fnSendMSG(request, reply.data(), c.replySize, words, c.maxWords, log.stream);
            break;
        }
    }

    EXPECT_EQ(code, c.code);
    EXPECT_EQ(log.text(), c.log);
    // No case here succeeds, so none may touch the caller's words, not even the guard slot.
    for (short w : words) ASSERT_EQ(w, kSentinel) << "a failed exchange changed the caller's words";
    if (c.code == MODBUS_REFUSED) {
        EXPECT_TRUE(port.written.empty());
        EXPECT_EQ(port.calls, "") << "a refused request touched the port";
        EXPECT_EQ(userReply[0], 9);
    } else {
        // Every other case got past the checks and wrote one whole 8-byte request.
        EXPECT_EQ(port.written.size(), 8u);
    }
}

INSTANTIATE_TEST_SUITE_P(Master, ExchangeFailure, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A difference at each item of a reply, each alone (the items are those of
// ../support/modbus_support.h): the echo of a write through both write
// entries (function 6 through the one that drops the reply, function 5
// through the one that hands it back), the reply of a read of four words.
class ExchangeReplyItem : public ::testing::TestWithParam<ReplyItem> {};

// The item picks the entry: function 4 reads kReplyItemReadCount words, 6 writes through
// _fn_Modbus_W, and any other writes through _fn_Modbus_w with function 5.
TEST_P(ExchangeReplyItem, IsTakenOrRefusedWithItsLogLine) {
    const ReplyItem& item = GetParam();
    const Bytes reply = ReplyItemReply(item);
    const ReplyItemOutcome expected = ReplyItemExpected(item);
    ScriptedPort port;
    port.reply = reply;
    MemLog log;
    short words[kWordsRoom];
    std::fill(std::begin(words), std::end(words), kSentinel);
    unsigned char userReply[8] = {9, 9, 9, 9, 9, 9, 9, 9};

    int code = 0;
    Bytes request;
    if (item.function == 4) {
        request = Request(4, kReplyItemReadCount, kReplyItemReadRegister);
        code = _fn_Modbus_R(1, 4, kReplyItemReadRegister, kReplyItemReadCount, log.stream, words);
    } else if (item.function == 6) {
        request = Request(6, kReplyItemValue, kReplyItemRegister);
        code = _fn_Modbus_W(1, 6, kReplyItemRegister, kReplyItemValue, log.stream);
    } else {
        request = Request(5, kReplyItemValue, kReplyItemRegister);
        code = _fn_Modbus_w(1, 5, kReplyItemRegister, kReplyItemValue, log.stream, userReply);
        // The w entry copies the reply into the caller's buffer whether the reply is taken or
        // refused.
        EXPECT_TRUE(std::equal(reply.begin(), reply.end(), std::begin(userReply)))
            << "the caller's buffer holds the reply as received";
    }

    // Success gives 0; a CRC wrong in its high byte only gives -2756; any other refused item gives
    // -2755.
    EXPECT_EQ(code, expected.success ? 0 : expected.crcHighByteOnly ? -2756 : -2755);
    // Both frames are logged first, and the item's fault line ends the text.
    EXPECT_EQ(log.text(),
              HexLine("\tS ", request, "\n") + HexLine("\tR ", reply, "\n\n") + expected.faultLine);
    EXPECT_EQ(port.written, request);
    // Only a taken read fills the words; every other item leaves the sentinels.
    const std::vector<short> taken(std::begin(words), std::begin(words) + kReplyItemReadCount);
    if (item.function == 4 && expected.success) {
        EXPECT_EQ(taken, ReplyItemWords(item));
    } else {
        EXPECT_EQ(taken, std::vector<short>(kReplyItemReadCount, kSentinel))
            << "a reply that is not taken leaves the caller's words";
    }
    // The slot after the read count stays untouched either way.
    EXPECT_EQ(words[kReplyItemReadCount], kSentinel);
}

INSTANTIATE_TEST_SUITE_P(Master, ExchangeReplyItem, ::testing::ValuesIn(ReplyItems()),
                         [](const ::testing::TestParamInfo<ReplyItem>& info) { return std::string(info.param.name); });

TEST(Exchange, GoodReadDecodesWordsAndLogsBothFrames) {
    ScriptedPort port;
    const auto values = SomeWords(26);
    port.reply = ReadReply(1, 3, values);
    const Bytes sent = port.reply;
    MemLog log;
    short words[kWordsRoom];
    std::fill(std::begin(words), std::end(words), kSentinel);

    ASSERT_EQ(_fn_Modbus_R(1, 3, 0, 26, log.stream, words), 0);

    for (int i = 0; i < 26; ++i) EXPECT_EQ(words[i], static_cast<short>(values[i])) << i;
    EXPECT_EQ(words[26], kSentinel);
    // The request line matches the frame worked out in crc_test.cpp for 26 registers at 0.
    EXPECT_EQ(log.text(), "\tS 01 03 00 00 00 1a c4 01 \n" + HexLine("\tR ", sent, "\n\n"));
    // Output queue, input queue, request, reply, then the input queue again.
    EXPECT_EQ(port.calls, "OIWRI");
    // One read of exactly 57 bytes: five framing bytes plus two per word.
    EXPECT_EQ(port.readCounts, std::vector<int>{57});
}

TEST(Exchange, ReadOfFiftyRegistersFillsTheBufferExactly) {
    ScriptedPort port;
    const auto values = SomeWords(50);
    port.reply = ReadReply(1, 4, values);
    // 50 words make 5 + 100 = 105 bytes, the largest read reply.
    ASSERT_EQ(port.reply.size(), 105u);
    short words[kWordsRoom];
    std::fill(std::begin(words), std::end(words), kSentinel);

    ASSERT_EQ(_fn_Modbus_R(1, 4, 0x1000, 50, nullptr, words), 0);

    EXPECT_EQ(port.readCounts, std::vector<int>{105});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(words[i], static_cast<short>(values[i])) << i;
    // words[50], the last of the 51 slots, stays the sentinel.
    EXPECT_EQ(words[50], kSentinel);
}

// The slave byte of a reply is not compared: a module may answer an address
// write from its new address.
TEST(Exchange, EchoFromAnotherSlaveAddressCounts) {
    ScriptedPort port;
    const Bytes echo = WithCrc({7, 5, 0, 19, 0, 7});  // asked at address 1
    port.reply = echo;
    MemLog log;
    // Function 5 through _fn_Modbus_W is taken, and the log has no fault line after the two
    // frames.
    EXPECT_EQ(_fn_Modbus_W(1, 5, 19, 7, log.stream), 0);
    EXPECT_EQ(log.text(), HexLine("\tS ", Request(5, 7, 19), "\n") + HexLine("\tR ", echo, "\n\n"));
}

TEST(Exchange, WorksWithoutALog) {
    ScriptedPort port;
    port.reply = ReadReply(1, 3, {0x1234, 0xFFFF});
    short words[2] = {0, 0};
    EXPECT_EQ(_fn_Modbus_R(1, 3, 7, 2, nullptr, words), 0);
    EXPECT_EQ(words[0], 0x1234);
    // 0xFFFF arrives as -1 in a short.
    EXPECT_EQ(words[1], -1);

    port.reply = WithCrc({1, 6, 0, 20, 0, 2});
    EXPECT_EQ(_fn_Modbus_W(1, 6, 20, 2, nullptr), 0);

    EXPECT_EQ(_fn_Modbus_R(1, 3, 7, 2, nullptr, words), -2000);  // silence, still no log
    // A count of 0 is refused before the port is used, with no log to write to.
    EXPECT_EQ(_fn_Modbus_R(1, 3, 7, 0, nullptr, words), MODBUS_REFUSED);
}

TEST(Exchange, ProbeReadsOneRegister) {
    ScriptedPort port;
    port.reply = ReadReply(1, 4, {0x2A00});
    EXPECT_EQ(_fn_Modbus_r(1, 4, 0x1F00, 1, nullptr), 0);
    // A single register makes a 7-byte reply: five framing bytes and one word.
    EXPECT_EQ(port.readCounts, std::vector<int>{7});
}

// After a baud change the module answers at the new speed: the caller's reply
// buffer shows what arrived, zeros for the rest.
TEST(Exchange, WriteKeepsTheRawReplyForTheCaller) {
    ScriptedPort port;
    port.reply = {0x01, 0x06, 0x00};
    unsigned char reply[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Three bytes arrive of eight; the short reply is refused with -2755, and the rest of the
    // buffer is zeros.
    EXPECT_EQ(_fn_Modbus_w(1, 6, 20, 2, nullptr, reply), -2755);
    const unsigned char expected[8] = {0x01, 0x06, 0x00, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(reply), std::end(reply), std::begin(expected)));

    port.reply = WithCrc({1, 6, 0, 20, 0, 2});
    EXPECT_EQ(_fn_Modbus_w(1, 6, 20, 2, nullptr, reply), 0);
    // A good echo equals the request, so the buffer matches the last eight bytes written.
    EXPECT_TRUE(std::equal(std::begin(reply), std::end(reply), port.written.end() - 8));
}

}  // namespace

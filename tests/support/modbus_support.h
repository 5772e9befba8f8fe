// Small helpers the Modbus and common-library tests share: a log stream in
// memory whose text is compared whole, and frames with their CRC appended.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Modbus.h"
#include "log.h"

// A log stream in memory.
struct MemLog {
    char* data = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    ~MemLog() {
        if (stream != nullptr) std::fclose(stream);
        std::free(data);
    }
    std::string text() {
        std::fflush(stream);
        return std::string(data, size);
    }
};

// The bytes with their CRC appended.
inline std::vector<unsigned char> WithCrc(std::vector<unsigned char> frame) {
    frame.push_back(0);
    frame.push_back(0);
    _GetCRC(frame.data(), static_cast<int>(frame.size()));
    return frame;
}

// The items of a reply, for the tables of both masters that put a difference
// at each item in turn, each alone: the bytes of the echo of a write (address,
// function, register high and low, value high and low, CRC low and high) and
// of the reply to a read (address, function, byte count, the first and the
// last data byte, CRC low and high).
//
// The request of a write is function 5 or 6 to register 20 (00 14) with the
// value 2 (00 02) at slave 1; that of a read is function 4, 4 words at
// 0x1F00 (1f 00 00 04) of slave 1, answered with the words 1, 2, 3, 4.
struct ReplyItem {
    const char* name;        // the test's name: "Function6EchoRegisterLowByte"
    unsigned char function;  // of the request: 4, 5 or 6
    int index;               // the reply byte that differs
};

// The item's byte differs from the good reply's in its lowest bit; the CRC
// is worked out again unless the item is a CRC byte.
inline const std::vector<ReplyItem>& ReplyItems() {
    static const std::vector<ReplyItem> items = {
        {"Function6EchoAddress", 6, 0},          {"Function6EchoFunction", 6, 1},
        {"Function6EchoRegisterHighByte", 6, 2}, {"Function6EchoRegisterLowByte", 6, 3},
        {"Function6EchoValueHighByte", 6, 4},    {"Function6EchoValueLowByte", 6, 5},
        {"Function6EchoCrcLowByte", 6, 6},       {"Function6EchoCrcHighByte", 6, 7},
        {"Function5EchoAddress", 5, 0},          {"Function5EchoFunction", 5, 1},
        {"Function5EchoRegisterHighByte", 5, 2}, {"Function5EchoRegisterLowByte", 5, 3},
        {"Function5EchoValueHighByte", 5, 4},    {"Function5EchoValueLowByte", 5, 5},
        {"Function5EchoCrcLowByte", 5, 6},       {"Function5EchoCrcHighByte", 5, 7},
        {"Function4ReplyAddress", 4, 0},         {"Function4ReplyFunction", 4, 1},
        {"Function4ReplyByteCount", 4, 2},       {"Function4ReplyFirstDataByte", 4, 3},
        {"Function4ReplyLastDataByte", 4, 10},   {"Function4ReplyCrcLowByte", 4, 11},
        {"Function4ReplyCrcHighByte", 4, 12},
    };
    return items;
}

constexpr unsigned short kReplyItemRegister = 20;      // of the write
constexpr short kReplyItemValue = 2;                   // of the write
constexpr unsigned short kReplyItemReadRegister = 0x1F00;
constexpr short kReplyItemReadCount = 4;

// The reply that answers the item's request.
inline std::vector<unsigned char> ReplyItemGoodReply(unsigned char function) {
    if (function == 4) return WithCrc({0x01, 0x04, 0x08, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04});
    return WithCrc({0x01, function, 0x00, 0x14, 0x00, 0x02});
}

// The good reply with the item's byte changed.
inline std::vector<unsigned char> ReplyItemReply(const ReplyItem& item) {
    std::vector<unsigned char> reply = ReplyItemGoodReply(item.function);
    const auto size = static_cast<int>(reply.size());
    reply[static_cast<std::size_t>(item.index)] ^= 0x01;
    if (item.index < size - 2) _GetCRC(reply.data(), size);
    return reply;
}

// What a master makes of the item's reply. A reply from another slave
// address counts (a module may answer an address write from its new
// address), and the data bytes of a read are words, not compared: both
// succeed. A changed function, register, value or byte count is no answer to
// the request, and a changed CRC byte fails the check at that byte.
struct ReplyItemOutcome {
    bool success;
    bool crcHighByteOnly;   // the check failed at the CRC's high byte only (check result 244)
    std::string faultLine;  // the log lines after the reply line; "" when none
};

inline ReplyItemOutcome ReplyItemExpected(const ReplyItem& item) {
    const std::string fault = "\t" MARK_FAULT MARK_FAULT MARK_FAULT;
    const bool read = item.function == 4;
    const int crcLow = read ? 11 : 6;
    if (item.index == crcLow)
        return {false, false, fault + "CRC verify NG, err code: 245\n\tcheck Modbus.h VerifyCRC ()\n"};
    if (item.index == crcLow + 1)
        return {false, true, fault + "CRC verify NG, err code: 244\n\tcheck Modbus.h VerifyCRC ()\n"};
    if (item.index == 0) return {true, false, ""};
    if (item.index == 1) {
        // 4 -> 5, 5 -> 4, 6 -> 7
        const int got = item.function == 4 ? 5 : item.function == 5 ? 4 : 7;
        return {false, false, fault + "Modbus reply function NG: " + std::to_string(got) + ", expected " +
                                  std::to_string(item.function) + "\n"};
    }
    if (read) {
        if (item.index == 2) return {false, false, fault + "Modbus reply byte count NG: 9, expected 8\n"};
        return {true, false, ""};
    }
    const char* echoed[6] = {nullptr, nullptr, "register 276 value 2", "register 21 value 2",
                             "register 20 value 258", "register 20 value 3"};
    return {false, false,
            fault + "Modbus echo NG: " + echoed[item.index] + ", expected register 20 value 2\n"};
}

// The words a successful read of the item's reply hands over: 1, 2, 3, 4,
// with the first word's high byte (00 -> 01) or the last word's low byte
// (04 -> 05) as received.
inline std::vector<short> ReplyItemWords(const ReplyItem& item) {
    if (item.index == 3) return {0x0101, 2, 3, 4};
    if (item.index == 10) return {1, 2, 3, 5};
    return {1, 2, 3, 4};
}

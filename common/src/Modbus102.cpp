// The Modbus RTU master with port and try count (see Modbus102.h).
#include "Modbus102.h"

#include <cstring>
#include <string>

#include "endsignal.h"
#include "log.h"
#include "modbus_frame.h"
#include "rs232.h"
#include "userint.h"

namespace {

constexpr int kReadReplySize = 105;  // 2 x 50 + 5
constexpr int kShortReplySize = 8;   // the echo of a write, or a read of one word

void appendHex(std::string& s, unsigned char byte) {
    static const char hex[] = "0123456789abcdef";
    s += hex[byte >> 4];
    s += hex[byte & 0x0F];
}

void put(FILE* log, const std::string& s) {
    if (log != nullptr) std::fwrite(s.data(), 1, s.size(), log);
}

// "%02x " for bytes 0 and 1, the register as "<%02x%02x> ", the count or
// value bracketed by open/close, the CRC as "{%02x%02x}".
void requestFormat(FILE* log, const unsigned char* frame, int length, char open, char close) {
    if (log == nullptr || frame == nullptr) return;
    if (length != 8) {
        _fn_Log_Tx_when_op_Other(log, frame, length);
        return;
    }
    std::string s;
    appendHex(s, frame[0]);
    s += ' ';
    appendHex(s, frame[1]);
    s += " <";
    appendHex(s, frame[2]);
    appendHex(s, frame[3]);
    s += "> ";
    s += open;
    appendHex(s, frame[4]);
    appendHex(s, frame[5]);
    s += close;
    s += " {";
    appendHex(s, frame[6]);
    appendHex(s, frame[7]);
    s += '}';
    put(log, s);
}

void logTx(FILE* log, const unsigned char* frame, int length) {
    const int function = frame[1];
    if (function == 5 || function == 6)
        _fn_Log_Tx_when_op_Write(log, frame, length);
    else if (function == 3 || function == 4)
        _fn_Log_Tx_when_op_Read(log, frame, length);
    else
        _fn_Log_Tx_when_op_Other(log, frame, length);
}

// The reply is shown in the layout of the request's function: its length was
// worked out from that function.
void logRx(FILE* log, int function, const unsigned char* frame, int length) {
    if (function == 5 || function == 6)
        _fn_Log_Rx_when_op_Write(log, frame, length);
    else if (function == 3 || function == 4)
        _fn_Log_Rx_when_op_Read(log, frame, length);
    else
        _fn_Log_Rx_when_op_Other(log, frame, length);
}

int refuse(FILE* log, unsigned short port, int function, int field) {
    LogPrintf(log, "\tP%d\tModbus.S\t" FAULT3 "Modbus request refused, nothing sent: function %d, count %d\n",
              port, function, field);
    return MODBUS_REFUSED;
}

// The try loop of the three entries. readEntry: the entry reads (3 or 4
// expected); otherwise it writes (5 or 6 expected).
int tryLoop(FILE* log, int tries, unsigned short port, unsigned char slave, unsigned char function,
            unsigned short reg, short countOrValue, bool readEntry, unsigned char* reply,
            int replySize, short* words, int maxWords) {
    const bool suits = readEntry ? (function == 3 || function == 4) : (function == 5 || function == 6);
    if (!suits) MessagePopup("Modbus_xxx.h :: 637.1", "Modbus op code out of range");
    const bool known = function >= 3 && function <= 6;
    const int field = static_cast<unsigned short>(countOrValue);
    if (!known) return refuse(log, port, function, field);
    if (tries < 1) {
        LogPrintf(log, "\tP%d\tModbus.S\t" FAULT3 "Modbus request refused, nothing sent: tries %d\n",
                  port, tries);
        return MODBUS_REFUSED;
    }

    unsigned char request[8];
    ModbusBuildRequest(request, slave, function, reg, countOrValue);
    int result = MODBUS_REFUSED;
    while (tries > 0) {
        result = _fn_Send_MSG_103(port, request, reply, replySize, words, maxWords, log);
        --tries;
        if (result == 0 || result == MODBUS_REFUSED) break;
    }
    return result;
}

}  // namespace

void _fn_Log_Tx_when_op_Write(FILE* log, const unsigned char* frame, int length) {
    requestFormat(log, frame, length, '[', ']');
}

void _fn_Log_Tx_when_op_Read(FILE* log, const unsigned char* frame, int length) {
    requestFormat(log, frame, length, '(', ')');
}

void _fn_Log_Tx_when_op_Other(FILE* log, const unsigned char* frame, int length) {
    if (log == nullptr || frame == nullptr) return;
    std::string s;
    for (int i = 0; i < length; ++i) {
        appendHex(s, frame[i]);
        s += ' ';
    }
    put(log, s);
}

void _fn_Log_Rx_when_op_Write(FILE* log, const unsigned char* frame, int length) {
    requestFormat(log, frame, length, '[', ']');
}

void _fn_Log_Rx_when_op_Read(FILE* log, const unsigned char* frame, int length) {
    if (log == nullptr || frame == nullptr) return;
    if (length < 5) {
        _fn_Log_Rx_when_op_Other(log, frame, length);
        return;
    }
    std::string s;
    appendHex(s, frame[0]);
    s += ' ';
    appendHex(s, frame[1]);
    s += " ( ";
    appendHex(s, frame[2]);
    s += " ) ";
    for (int i = 3; i < length - 2; ++i) {
        if ((i - 3) % 2 == 0) {
            s += '[';
            appendHex(s, frame[i]);
        } else {
            appendHex(s, frame[i]);
            s += "] ";
        }
    }
    s += '{';
    appendHex(s, frame[length - 2]);
    appendHex(s, frame[length - 1]);
    s += '}';
    put(log, s);
}

void _fn_Log_Rx_when_op_Other(FILE* log, const unsigned char* frame, int length) {
    _fn_Log_Tx_when_op_Other(log, frame, length);
}

int _fn_Send_MSG_103(unsigned short port, unsigned char request[8], unsigned char* reply,
                     int replySize, short* words, int maxWords, FILE* log) {
    if (request == nullptr) return MODBUS_REFUSED;
    // A stop signal that came during the exchange before ends the program
    // here, before this one begins: the log holds every request sent.
    EndIfSignalled();
    const int function = request[1];
    const int field = ModbusRequestField(request);
    const bool isRead = function == 3 || function == 4;
    const int expected = ModbusExpectedLength(request);

    // Refuse, before anything goes out, what the buffers cannot hold.
    if (!ModbusRequestFits(request, reply, replySize, words, maxWords))
        return refuse(log, port, function, field);

    _GetCRC(request, 8);
    LogPrintf(log, "\tP%d\tModbus.S\t", port);
    logTx(log, request, 8);
    LogPrintf(log, "\n");
    std::memset(reply, 0, static_cast<std::size_t>(expected));

    FlushOutQ(port);
    FlushInQ(port);
    const int w = ComWrt(port, request, 8);
    if (w != 8) {
        LogPrintf(log, "\t" FAULT3 "COM write NG, err code: %d\n\n", w);
        LogPrintf(log, "\tcheck Help of LW.CVI\n");
        return -1000 - ModbusClampPortResult(w);
    }

    const int r = ComRd(port, reply, expected);
    if (r == 0) {
        LogPrintf(log, "\tP%d\tModbus.R\t" TIMEOUT3 " COM read Time-out\n\n", port);
        return -2000;
    }
    if (r < 0) {
        LogPrintf(log, "\tP%d\tModbus.R\t" FAULT3 " COM read NG, err code: %d\n", port, r);
        LogPrintf(log, "\tcheck Help of LW.CVI\n");
        return -2000 - ModbusClampPortResult(r);
    }
    const bool shortReply = r < expected;
    if (shortReply) {
        LogPrintf(log,
                  "\tP%d\tModbus.R\t" EXCEPTION3
                  "\tModbus102.h : Exception 0930 occured after COM read, n=%d\n",
                  port, r);
        LogPrintf(log, "\tIf BAUD changed, this exception would occure, \n");
        LogPrintf(log, "\tsince the return value of ComRd() is num of byte it received.\n\n");
    }
    FlushInQ(port);
    LogPrintf(log, "\tP%d\tModbus.R\t", port);
    logRx(log, function, reply, expected);
    LogPrintf(log, "\n\n");

    // A short reply is judged as a full one would be, but it is never a
    // success: a complete shorter frame (an exception reply) padded with
    // zeros can pass the CRC check.
    int code = 0;
    const int check = _VerifyCRC(reply, expected);
    if (check != 0) {
        ModbusLogCrcFault(log, check);
        code = -3000 - check;
    } else if (!ModbusReplyAnswers(log, request, reply)) {
        code = -3245;  // a reply to another request fails as a bad CRC does
    }
    if (shortReply) return -3245;
    if (code != 0) return code;
    if (isRead && !ModbusTakeWords(log, reply, field, words)) return -3245;
    return 0;
}

int _fn_Modbus_R_103(FILE* log, int tries, unsigned short port, unsigned char slave,
                     unsigned char function, unsigned short reg, short count, short* words) {
    unsigned char reply[kReadReplySize];
    std::memset(reply, 0, sizeof reply);
    // The caller's array holds count words; the reply buffer bounds the count to 50.
    return tryLoop(log, tries, port, slave, function, reg, count, true, reply, kReadReplySize,
                   words, count > 0 ? count : 0);
}

int _fn_Modbus_r_103(FILE* log, int tries, unsigned short port, unsigned char slave,
                     unsigned char function, unsigned short reg, short count) {
    unsigned char reply[kShortReplySize];
    short words[2] = {0, 0};
    return tryLoop(log, tries, port, slave, function, reg, count, true, reply, kShortReplySize,
                   words, 2);
}

int _fn_Modbus_W_103(FILE* log, int tries, unsigned short port, unsigned char slave,
                     unsigned char function, unsigned short reg, short value) {
    unsigned char reply[kShortReplySize];
    short words[2] = {0, 0};
    return tryLoop(log, tries, port, slave, function, reg, value, false, reply, kShortReplySize,
                   words, 2);
}

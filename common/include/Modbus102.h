// The Modbus RTU master with a port number and a try count, and its annotated
// traffic log. The scanner's scan page uses it; the frame, the CRC-16 and the
// reply lengths are those of the master in Modbus.h.
//
// Results (the last try's): 0 success; -1000 - w the write reported w instead
// of 8 (w a byte count, or a port error kept within -999..-1); -2000 no reply;
// -2000 - r the read returned the port error r (kept within -999..-1); -3245 /
// -3244 CRC error at the low / high CRC byte; -3245 also for a short reply and
// for a reply that does not answer the request (function, echo or byte count,
// as in Modbus.h); MODBUS_REFUSED (Modbus.h) when the request is refused
// before anything is sent. No failure gives 0 or more.
//
// Refused (nothing sent): a function code other than 3, 4, 5 or 6, a try count
// below 1, a read count the entry's reply buffer cannot hold (R: 1..50, r: 1).
// A code of 3..6 that does not suit the entry (6 on a read entry) shows the
// popup "Modbus op code out of range" and is sent all the same, as a write;
// a code outside 3..6 shows the popup and is refused.
//
// Traffic log of one exchange on port p (M = three Big5 marks of log.h):
//   "\tP<p>\tModbus.S\t" + request in its annotated format + "\n"
//   write failed: "\t" M(fault) "COM write NG, err code: %d\n\n" "\tcheck Help of LW.CVI\n"
//   no reply:     "\tP<p>\tModbus.R\t" M(time-out) " COM read Time-out\n\n"
//   read error:   "\tP<p>\tModbus.R\t" M(fault) " COM read NG, err code: %d\n"
//                 "\tcheck Help of LW.CVI\n"
//   short reply:  "\tP<p>\tModbus.R\t" M(exception)
//                 "\tModbus102.h : Exception 0930 occured after COM read, n=%d\n"
//                 "\tIf BAUD changed, this exception would occure, \n"
//                 "\tsince the return value of ComRd() is num of byte it received.\n\n"
//                 then logged and checked as a full reply (reply line, CRC lines,
//                 the lines below), but always -3245 (never a success)
//   reply:        "\tP<p>\tModbus.R\t" + the expected length of the reply buffer in the
//                 annotated format + "\n\n" (bytes that did not arrive show as 00)
//   CRC wrong:    "\t" M(fault) "CRC verify NG, err code: %d\n" "\tcheck Modbus.h VerifyCRC ()\n"
//   CRC good, but not an answer to the request: words untouched, -3245, and
//                 "\t" M(fault) "Modbus reply function NG: %d, expected %d\n", or
//                 "\t" M(fault) "Modbus echo NG: register %d value %d, expected register %d value %d\n", or
//                 "\t" M(fault) "Modbus reply byte count NG: %d, expected %d\n"
//   refused:      "\tP<p>\tModbus.S\t" M(fault)
//                 "Modbus request refused, nothing sent: function %d, count %d\n"
//                 (count = request bytes 4-5 as an unsigned number), or for a try
//                 count below 1 "... nothing sent: tries %d\n"
//
// Annotated formats: a read request "01 04 <1f00> (0004) {f61d}", a write
// request or its echo "01 06 <0014> [0002] {480f}", a read reply
// "01 04 ( 08 ) [0001] [0002] [0003] [0004] {xxxx}", anything else "%02x " a byte.
#pragma once
#include <cstdio>

#include "Modbus.h"

constexpr int MODBUS102_READ_WORDS_MAX = 50;  // the 105-byte reply buffer of _fn_Modbus_R_103

int _fn_Modbus_R_103(FILE* log, int tries, unsigned short port, unsigned char slave,
                     unsigned char function, unsigned short reg, short count, short* words);
int _fn_Modbus_r_103(FILE* log, int tries, unsigned short port, unsigned char slave,
                     unsigned char function, unsigned short reg, short count);
int _fn_Modbus_W_103(FILE* log, int tries, unsigned short port, unsigned char slave,
                     unsigned char function, unsigned short reg, short value);

// One exchange on the port. request: 8 bytes, bytes 0-5 filled; the CRC goes
// into 6-7. reply: replySize bytes. words: room for maxWords (nullptr for
// writes). Refused as in Modbus.h's _fnSendMSG when a buffer is too small.
int _fn_Send_MSG_103(unsigned short port, unsigned char request[8], unsigned char* reply,
                     int replySize, short* words, int maxWords, FILE* log);

// The annotated frame formats (nothing is written to an absent log).
void _fn_Log_Tx_when_op_Write(FILE* log, const unsigned char* frame, int length);
void _fn_Log_Tx_when_op_Read(FILE* log, const unsigned char* frame, int length);
void _fn_Log_Tx_when_op_Other(FILE* log, const unsigned char* frame, int length);
void _fn_Log_Rx_when_op_Write(FILE* log, const unsigned char* frame, int length);
void _fn_Log_Rx_when_op_Read(FILE* log, const unsigned char* frame, int length);
void _fn_Log_Rx_when_op_Other(FILE* log, const unsigned char* frame, int length);

// The Modbus RTU master every program uses on serial port 1.
//
// One call makes one exchange: build the 8-byte request, append the CRC, write
// it, read the reply, check its length and CRC, decode the words of a read.
// Traffic lines go to the caller's log stream (which may be absent: then
// nothing is written and the exchange goes on unchanged). The master never
// retries; callers do.
//
// Results: 0 success; w - 1000 port write error (w = what ComWrt returned);
// -2000 no reply; r - 2000 port read error; -2755 / -2756 CRC error at the low /
// high CRC byte; -2755 also for a short reply and for a reply that does not
// answer the request (see below); MODBUS_REFUSED when the request is refused
// before anything is sent. No exchange ever returns a positive code.
//
// A reply counts only when it answers the request that was sent: a write's
// echo repeats the request's function, register and value, a read reply
// carries the request's function and the byte count 2n. Anything else (the
// late echo of an earlier request, an exception reply) fails as a bad CRC
// does, so the callers' retries take it. The slave byte is not compared: a
// module may answer an address write from its new address.
//
// Port results are clamped into -999..-1 (errors) and 0..999 (byte counts)
// before they are shifted, so every shifted code stays negative.
//
// Traffic log of one exchange (M = three Big5 marks of log.h):
//   "\tS " + 8 request bytes as "%02x " + "\n"
//   write failed:  "\t" M(fault) "COM write NG, err code: %d\n" "\tcheck Help of LW.CVI\n"
//   no reply:      "\t" M(time-out) "COM read Time-out\n"            (no "\tR " line)
//   read error:    "\t" M(fault) "COM read NG, err code: %d\n" "\tcheck Help of LW.CVI\n"
//   short reply:   "\t" M(exception) "\tModbus102.h : Exception 0930 occured after COM read, n=%d\n"
//                  "\tIf BAUD changed, this exception would occure, \n"
//                  "\tsince the return value of ComRd() is num of byte it received.\n\n"
//                  then logged and checked as a full reply (the "\tR " line, the CRC
//                  lines when the check fails, the lines below), but always -2755: a
//                  short reply is never a success, whatever the CRC over the
//                  zero-filled length says
//   reply:         "\tR " + the expected length of the reply buffer as "%02x " + "\n\n"
//                  (bytes that did not arrive show as 00)
//   CRC wrong:     "\t" M(fault) "CRC verify NG, err code: %d\n" "\tcheck Modbus.h VerifyCRC ()\n"
//   CRC good, but not an answer to the request (-2755, the caller's words untouched):
//                  "\t" M(fault) "Modbus reply function NG: %d, expected %d\n"
//                  "\t" M(fault) "Modbus echo NG: register %d value %d, expected register %d value %d\n"
//                  "\t" M(fault) "Modbus reply byte count NG: %d, expected %d\n"
//   refused:       "\t" M(fault) "Modbus request refused, nothing sent: function %d, count %d\n"
//                  (count = request bytes 4-5 as an unsigned number)
#pragma once
#include <cstdint>
#include <cstdio>

// Refused before sending: function code not 3, 4, 5 or 6, or a read count the
// entry's reply buffer cannot hold (R: 1..50, r: 1; zero or negative counts
// too). No other failure uses it. Functions 5 and 6 take any value.
constexpr int MODBUS_REFUSED = -4000;

// The four entries fill request bytes 0-5 and call _fnSendMSG with their own
// reply buffer: R its own 105 bytes (zero-filled first) and the caller's words
// (room for count words); r and W their own 8 bytes and 2 words; w the
// caller's 8-byte reply, which afterwards holds the reply as received (zeros
// where nothing arrived).

int _fn_Modbus_R(unsigned char slave, unsigned char function, unsigned short reg, short count,
                 FILE* log, short* words);
int _fn_Modbus_r(unsigned char slave, unsigned char function, unsigned short reg, short count,
                 FILE* log);
int _fn_Modbus_W(unsigned char slave, unsigned char function, unsigned short reg, short value,
                 FILE* log);
int _fn_Modbus_w(unsigned char slave, unsigned char function, unsigned short reg, short value,
                 FILE* log, unsigned char reply[8]);
// One exchange. request: 8 bytes, bytes 0-5 filled; the CRC is stored in 6-7.
// reply: replySize bytes, of which the expected length is zeroed and filled.
// words: room for maxWords (may be nullptr for writes). Refused (nothing sent)
// when the function code is not 3, 4, 5 or 6, a read asks for 0 or more than
// 125 words or more words than maxWords, or the expected reply (2n + 5 bytes
// for a read of n words, 8 for a write) does not fit replySize.
int _fnSendMSG(unsigned char request[8], unsigned char* reply, int replySize, short* words,
               int maxWords, FILE* log);

// CRC-16/MODBUS: start 0xFFFF, reflected polynomial 0xA001, no final XOR,
// sent low byte first.
unsigned short _CRC16(unsigned short crc, unsigned char byte);  // one byte's step
// Stores the CRC of the first length - 2 bytes at length - 2 (low), length - 1 (high).
// Does nothing when length < 2.
void _GetCRC(unsigned char* frame, int length);
// 0 when both stored CRC bytes match; 245 when the low byte differs (tested
// first; also for length < 2), 244 when only the high byte differs.
int _VerifyCRC(const unsigned char* frame, int length);

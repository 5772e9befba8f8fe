// The program log (log.txt in the working folder), the debug and log print
// switches, and the log hot-key commands.
#pragma once
#include <cstdio>
#include <initializer_list>

extern FILE* _pgLog;   // absent (nullptr) until a program opens it
extern int _gvdbgYN;   // debug print switch
extern int _gvLogYN;   // log print switch

// Log marks, written as their Big5 bytes.
#define MARK_ACTION "\xA2\x69"     // action mark
#define MARK_FAULT "\xA2\x70"      // fault mark
#define MARK_TIMEOUT "\xA1\xBC"    // time-out mark
#define MARK_EXCEPTION "\xA1\xB4"  // exception mark

// printf into a stream that may be absent; nothing is written when it is.
// Returns what vfprintf returned, or 0 when the stream is absent.
int LogPrintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Opens log.txt with the mode ("a" or "w") as _pgLog; closes a former one.
// Returns 0, or -1 (and _pgLog stays absent) when it cannot be opened or the
// mode is not one of the two. Opened as LogOpenFile does.
int LogOpen(const char* mode);
// Every stream opened below hands each write to the system at once
// (unbuffered): a line is in the file when the call that wrote it returns,
// whatever ends the program afterwards.
//
// Opens a program log at path with mode ("a" or "w") as a data file: a FIFO,
// a device or a folder under the name is neither waited on nor taken. When
// it cannot be opened the program runs without a log (nullptr) and says so
// on its standard error:
//   "<program>: <path> cannot be opened (<why>): this run keeps no log\n".
FILE* LogOpenFile(const char* path, const char* mode);
// Opens a file the program writes (or reads) beside its log, such as a
// calibration log or a dump, as a data file. When it cannot be opened the
// program goes on without it (nullptr) and the log says so:
//   "Open file \"<name>\" fail (<why>): going on without it \n\n".
FILE* DataFileOpenOrLog(const char* name, const char* mode);
// The same without the log line: nullptr (errno set) when it cannot be opened.
FILE* LogStreamOpen(const char* name, const char* mode);
void LogClose();  // closes _pgLog when open; harmless otherwise

// The orderly end on SIGTERM, SIGINT and SIGHUP (endsignal.h) with the log's
// hooks: the last line of the log names the signal,
//   "Signal SIGTERM received: the program ends (close COM, close log)\n\n",
// then the ports are closed, then the streams the program keeps open beside
// its log (the addresses of its globals, e.g. &_pFg_CAo; each closed and set
// to nullptr when open) and the log. A later call replaces the list.
void LogEndOnSignals(std::initializer_list<FILE**> keptStreams = {});

// The six print helpers: when their switch (_gvdbgYN for _dbg*, _gvLogYN for
// _log*) is 0 they write nothing and return 1; otherwise they print the format
// with the value to _pgLog (dropped when the log is absent) and return 0.
int _dbgi(const char* format, int value);
int _dbgf(const char* format, double value);
int _dbgs(const char* format, const char* value);
int _logi(const char* format, int value);
int _logs(const char* format, const char* value);
int _logf(const char* format, double value);

// Ctrl+Shift+O: closes the log, starts the desktop's text editor on the full
// path of log.txt (not waiting, not looking at the result) and reopens the log
// for appending, which creates a missing file. Returns 0.
int _fn_Open_Log_in_Running();
// Ctrl+Shift+X: closes the log and reopens it emptied ("w"). Returns 0.
int _fn_Clear_Log();
// The four log hot keys of a configuration program's main panel. Returns 1
// when the key was one of them: 0x50044 Ctrl+Shift+D and 0x5004C Ctrl+Shift+L
// switch _gvdbgYN / _gvLogYN (1 when it was not 1, else 0), 0x5004F
// Ctrl+Shift+O and 0x50058 Ctrl+Shift+X run the two commands above.
int LogHotKey(int keyCode);

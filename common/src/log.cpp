// The program log, the debug and log print switches and the log hot keys.
#include "log.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <string>
#include <vector>

#include "datafile.h"
#include "endsignal.h"
#include "utility.h"

FILE* _pgLog = nullptr;
int _gvdbgYN = 0;
int _gvLogYN = 0;

namespace {

constexpr const char* kLogName = "log.txt";

// Full path of log.txt in the working folder; the bare name when the path
// cannot be had (the working folder is the current folder anyway).
std::string logPath() {
    char path[PATH_MAX];
    if (GetFullPathFromProject(kLogName, path, sizeof path) == 0 && path[0] != '\0') return path;
    return kLogName;
}

int vlog(FILE* stream, const char* format, va_list args) {
    if (stream == nullptr || format == nullptr) return 0;
    return std::vfprintf(stream, format, args);
}

// Each write reaches the file when its call returns.
FILE* unbuffered(FILE* f) {
    if (f != nullptr) std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

std::vector<FILE**>& keptStreams() {
    static auto* kept = new std::vector<FILE**>;
    return *kept;
}

void noteEndSignal(const char* signalName) {
    LogPrintf(_pgLog, "Signal %s received: the program ends (close COM, close log)\n\n", signalName);
}

void closeLogs() {
    for (FILE** stream : keptStreams()) {
        if (stream != nullptr && *stream != nullptr) {
            std::fclose(*stream);
            *stream = nullptr;
        }
    }
    LogClose();
}

int print(int onOff, const char* format, ...) {
    if (onOff == 0) return 1;
    va_list args;
    va_start(args, format);
    vlog(_pgLog, format, args);
    va_end(args);
    return 0;
}

}  // namespace

int LogPrintf(FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = vlog(stream, format, args);
    va_end(args);
    return written;
}

int LogOpen(const char* mode) {
    LogClose();
    // Only the two modes the programs use: a log is never opened for reading.
    if (mode == nullptr || (std::string(mode) != "a" && std::string(mode) != "w")) return -1;
    _pgLog = LogOpenFile(logPath().c_str(), mode);
    return _pgLog != nullptr ? 0 : -1;
}

FILE* LogOpenFile(const char* path, const char* mode) {
    FILE* f = unbuffered(DataFileOpen(path, mode));
    if (f == nullptr) {
        // No log to say it in: the technician who started the program sees
        // its standard error (the terminal, or the desktop session's journal).
        std::fprintf(stderr, "%s: %s cannot be opened (%s): this run keeps no log\n",
                     program_invocation_short_name, path != nullptr ? path : "",
                     DataFileFailureText(errno));
    }
    return f;
}

FILE* LogStreamOpen(const char* name, const char* mode) { return unbuffered(DataFileOpen(name, mode)); }

FILE* DataFileOpenOrLog(const char* name, const char* mode) {
    FILE* f = LogStreamOpen(name, mode);
    if (f == nullptr)
        LogPrintf(_pgLog, "Open file \"%s\" fail (%s): going on without it \n\n",
                  name != nullptr ? name : "", DataFileFailureText(errno));
    return f;
}

void LogClose() {
    if (_pgLog != nullptr) {
        std::fclose(_pgLog);
        _pgLog = nullptr;
    }
}

void LogEndOnSignals(std::initializer_list<FILE**> streams) {
    keptStreams().assign(streams.begin(), streams.end());
    EndOnSignals(noteEndSignal, closeLogs);
}

// The format texts of the helpers are the programs' own literals.
int _dbgi(const char* format, int value) { return print(_gvdbgYN, format, value); }
int _dbgf(const char* format, double value) { return print(_gvdbgYN, format, value); }
int _dbgs(const char* format, const char* value) { return print(_gvdbgYN, format, value); }
int _logi(const char* format, int value) { return print(_gvLogYN, format, value); }
int _logs(const char* format, const char* value) { return print(_gvLogYN, format, value); }
int _logf(const char* format, double value) { return print(_gvLogYN, format, value); }

int _fn_Open_Log_in_Running() {
    LogClose();
    // The editor sees the whole log; the runtime hands the path to the
    // desktop's editor as one argument, never through a shell. Whether it
    // started is not looked at: the log is reopened all the same.
    const std::string command = "notepad2.exe " + logPath();
    LaunchExecutable(command.c_str());
    LogOpen("a");
    return 0;
}

int _fn_Clear_Log() {
    LogClose();
    LogOpen("w");
    return 0;
}

int LogHotKey(int keyCode) {
    switch (keyCode) {
        case 0x50044:  // Ctrl+Shift+D
            _gvdbgYN = _gvdbgYN != 1 ? 1 : 0;
            return 1;
        case 0x5004C:  // Ctrl+Shift+L
            _gvLogYN = _gvLogYN != 1 ? 1 : 0;
            return 1;
        case 0x5004F:  // Ctrl+Shift+O
            _fn_Open_Log_in_Running();
            return 1;
        case 0x50058:  // Ctrl+Shift+X
            _fn_Clear_Log();
            return 1;
        default:
            return 0;
    }
}

// Program launching, delays, folders and files.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Starts a program without waiting, never through a shell.
//  "Name.exe" (or "Name") alone starts the sibling program "Name" of the suite
//  folder (the folder of the running program). The Windows text-editor and
//  file-explorer command lines ("notepad.exe <path>", "notepad2.exe <path>",
//  "c:\\windows\\explorer.exe <path>") start the desktop's own editor ($VISUAL,
//  $EDITOR or xdg-open) or file browser (xdg-open) with the path as one argument.
//  Any other command line: the first word is the program (a trailing ".exe"
//  is dropped; looked up in the suite folder, then in PATH; a word with '/'
//  is a path), and everything after the first blank is passed as ONE
//  argument, unsplit and uninterpreted. $VISUAL / $EDITOR may hold options
//  ("code -w"); they are split at blanks, never by a shell.
// Returns 0 when the program was started, non-zero (negative) when it was
// not found, is not executable or could not be started. Finished children
// are reaped; started programs do not inherit open serial ports. A started
// program starts with no signal blocked; of SIGTERM, SIGINT and SIGHUP it
// ignores those this program was started to ignore (nohup holds down the
// chain), the others are at their default. Once a stop signal is noted
// (endsignal.h) nothing is started: the program ends there by the signal.
int LaunchExecutable(const char* commandLine);
// The same, with a handle to look at the started program: 0 and *handle > 0,
// or negative when nothing was started (*handle 0). At most 64 handles live
// at a time; RetireExecutableHandle frees one (the program goes on).
int LaunchExecutableEx(const char* commandLine, int* handle);
int ExecutableHasTerminated(int handle);  // 1 ended, 0 still running, negative: no such handle
int RetireExecutableHandle(int handle);   // 0, or negative: no such handle
// Waits until the program of the handle has ended, at most the given time,
// keeping the panels drawn meanwhile (as Delay does). True when it ended.
bool WaitForExecutable(int handle, double seconds);
// The same with an explicit argument vector; argv[0] is the program, looked
// up as above (suite folder, then PATH; a name with '/' is a path).
int LaunchProgram(const std::vector<std::string>& argv);

// Results of the folder and file functions.
enum FileError : int {
    kFileErrNotFound = -1,  // the file or a folder of the path does not exist
    kFileErrIO = -3,        // any other failure
    kFileErrExists = -5,    // MakeDir: the folder (or a file of that name) exists
    kFileErrAccess = -6,    // no rights (or CVI_DeleteFile on a folder)
    kFileErrTooLong = -9,   // the path does not fit the buffer
};

// Blocks; 0, negative or NaN return at once. Shown panels are kept drawn
// meanwhile (no callback runs).
void Delay(double seconds);
int SetDir(const char* path);      // 0 or a FileError
int GetDir(char* buffer, std::size_t size);  // 0 or a FileError; bounded ("" on error)
template <std::size_t N> int GetDir(char (&buffer)[N]) { return GetDir(buffer, N); }
int MakeDir(const char* path);     // 0 or a FileError (exists: kFileErrExists)
// Full path of a file in the working folder of the program ("project" folder):
// the folder that was current when the program started, whatever SetDir did
// since. An absolute fileName is returned as it stands. 0 or a FileError
// (kFileErrTooLong when it does not fit; the buffer then holds "").
int GetFullPathFromProject(const char* fileName, char* buffer, std::size_t size);
template <std::size_t N> int GetFullPathFromProject(const char* f, char (&b)[N]) {
    return GetFullPathFromProject(f, b, N);
}
int CVI_DeleteFile(const char* path);  // 0 or a FileError; folders are not deleted
bool FileExists(const char* path);     // a file or folder of that name exists

// The folder of the running executable (the suite folder), from
// /proc/self/exe; the environment variable KELMORA_SUITE_DIR overrides it.
std::string SuiteFolder();

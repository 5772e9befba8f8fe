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
// Returns 0 when the program was started, non-zero otherwise. Finished
// children are reaped.
int LaunchExecutable(const char* commandLine);
// The same with an explicit argument vector; argv[0] is the program.
int LaunchProgram(const std::vector<std::string>& argv);

void Delay(double seconds);
int SetDir(const char* path);      // 0 or negative
int GetDir(char* buffer, std::size_t size);  // 0 or negative; bounded
template <std::size_t N> int GetDir(char (&buffer)[N]) { return GetDir(buffer, N); }
int MakeDir(const char* path);     // 0 or negative (exists: negative)
// Full path of a file in the working folder of the program ("project" folder).
int GetFullPathFromProject(const char* fileName, char* buffer, std::size_t size);
template <std::size_t N> int GetFullPathFromProject(const char* f, char (&b)[N]) {
    return GetFullPathFromProject(f, b, N);
}
int CVI_DeleteFile(const char* path);  // 0 or negative
bool FileExists(const char* path);

// The folder of the running executable (the suite folder).
std::string SuiteFolder();

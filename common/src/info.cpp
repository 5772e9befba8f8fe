// The report viewers. Paths are built from the working folder, which is never
// changed, and the command lines go to LaunchExecutable, which starts the
// desktop's file browser or editor with the path as one argument, no shell.
#include "info.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "datafile.h"
#include "userint.h"
#include "utility.h"

namespace {

int (*gLaunch)(const char*) = nullptr;

int launch(const std::string& commandLine) {
    return gLaunch != nullptr ? gLaunch(commandLine.c_str()) : LaunchExecutable(commandLine.c_str());
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The full path of the folder "info", created when missing; "" when it
// cannot be had.
std::string infoFolder() {
    char cwd[4096] = {};
    if (GetDir(cwd) != 0 || cwd[0] == '\0') return "";
    std::string path = cwd;
    if (path.back() != '/') path += '/';
    path += "info";
    if (!isFolder(path)) MakeDir(path.c_str());
    return isFolder(path) ? path : "";
}

// An optional minus sign and 1 to 20 digits.
bool isSerialText(const std::string& word) {
    std::size_t i = word.size() > 0 && word[0] == '-' ? 1 : 0;
    const std::size_t digits = word.size() - i;
    if (digits < 1 || digits > 20) return false;
    for (; i < word.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

// The first word of the file, read bounded; "" when there is none or it is
// longer than a serial-number text can be.
std::string firstWord(const std::string& path) {
    FILE* f = DataFileOpen(path.c_str(), "r");
    if (f == nullptr) return "";
    char buffer[64] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    std::size_t i = 0;
    while (i < n && std::isspace(static_cast<unsigned char>(buffer[i]))) ++i;
    std::size_t end = i;
    while (end < n && buffer[end] != '\0' && !std::isspace(static_cast<unsigned char>(buffer[end])))
        ++end;
    if (end == n && n == sizeof buffer - 1) return "";  // the word may go on
    return std::string(buffer + i, end - i);
}

}  // namespace

void InfoSetLauncher(int (*launchFunction)(const char*)) { gLaunch = launchFunction; }

// The panel layer calls a command's callback when it gets the focus, when it
// is pressed and when it loses the focus again: a click is one commit, and
// only the commit starts a viewer.
int _evInfo(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    const std::string folder = infoFolder();
    if (folder.empty()) return 0;
    launch("c:\\windows\\explorer.exe " + folder);
    return 0;
}

int _evInfoFolder(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2) {
    return _evInfo(panel, control, event, callbackData, eventData1, eventData2);
}

int _evInfoThis(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    const std::string folder = infoFolder();
    if (folder.empty()) return 0;
    const std::string serial = firstWord(folder + "/this.txt");
    if (!isSerialText(serial)) return 0;
    launch("notepad.exe " + folder + "/" + serial + ".txt");
    return 0;
}

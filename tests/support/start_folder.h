// The folder a test process starts in. The program's log hot keys open
// log.txt in the folder that was current when the program started, which the
// runtime records in its static initialisation. So that a test of them never
// writes into the build tree and parallel test processes never share a log,
// the process starts in a temporary folder of its own: a test source calls
// these from a constructor and a destructor of priority 101, which run
// before and after the ordinary static initialisation:
//
//   char g_startFolder[PATH_MAX];
//   __attribute__((constructor(101))) void Start() { StartInATemporaryFolder("x_XXXXXX", g_startFolder); }
//   __attribute__((destructor(101))) void End() { RemoveTheStartFolder(g_startFolder); }
//
// (A plain array: it must not depend on the order of dynamic initialisation.)
#pragma once
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testsupport {

// Makes a folder by `pattern` (ending in XXXXXX) in the temp folder and
// steps into it; `folder` holds its path, or stays empty.
inline void StartInATemporaryFolder(const char* pattern, char (&folder)[PATH_MAX]) {
    const char* tmp = std::getenv("TMPDIR");
    char name[PATH_MAX];
    std::snprintf(name, sizeof name, "%s/%s", tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp", pattern);
    if (mkdtemp(name) != nullptr && chdir(name) == 0) std::snprintf(folder, sizeof folder, "%s", name);
}

// Leaves the start folder and removes it with what it holds.
inline void RemoveTheStartFolder(const char (&folder)[PATH_MAX]) {
    if (folder[0] == '\0') return;
    if (chdir("/") == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

}  // namespace testsupport

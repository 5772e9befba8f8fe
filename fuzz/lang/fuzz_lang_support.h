// What both language-database fuzz targets need: a scratch folder of their
// own as the working folder, popups answered by themselves, and the input
// written into a file.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "uitest.h"

// folder: a mkdtemp pattern that lives as long as the process.
inline void FuzzLangSetUp(char* folder) {
    static char* scratch = nullptr;
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
    scratch = folder;
    std::atexit([] {
        for (const char* f : {"t.lng", "t.dat", "t.txt"}) unlink(f);
        rmdir(scratch);
    });
    UiTest_SetAutoAnswerPopups(true);
}

inline void FuzzLangWriteInput(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

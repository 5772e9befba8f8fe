// Arbitrary bytes as the language record form: look-ups and the listing
// never read or write outside their buffers and always end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz_lang_support.h"
#include "lang.h"
#include "uitest.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char folder[] = "/tmp/fuzz_lang_lookup_XXXXXX";
    FuzzLangSetUp(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLangWriteInput("t.dat", data, size);

    FILE* db = std::fopen("t.dat", "rb");
    if (db == nullptr) std::abort();
    // Ids taken from the input itself, so that some are found.
    int ids[4] = {50100, -1, 0, 0};
    if (size >= LANG_RECORD_SIZE + 8) std::memcpy(&ids[2], data + LANG_RECORD_SIZE + 4, 4);
    if (size >= 8) std::memcpy(&ids[3], data + 4, 4);
    for (int id : ids) {
        for (int language = 0; language <= 4; ++language) {
            char* out = static_cast<char*>(std::malloc(LANG_TEXT_SIZE));  // exact size
            out[0] = '\0';
            const int r = _fn_Lang_File_1301_Query(db, id, language, out);
            if (r != 0 && r != -1) std::abort();
            if (std::strlen(out) > LANG_TEXT_SIZE - 1) std::abort();
            std::free(out);
        }
    }
    std::fclose(db);
    if (_fn_Lang_File_1301_dat_to_txt("t.dat", "t.txt") != 0) std::abort();
    UiTest_ClearPopups();
    return 0;
}

// Arbitrary bytes as the language text form: build the record form, list
// it, and check what the record form must always be.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_lang_support.h"
#include "lang.h"
#include "uitest.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char folder[] = "/tmp/fuzz_lang_builder_XXXXXX";
    FuzzLangSetUp(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLangWriteInput("t.lng", data, size);

    if (_fn_Lang_File_1301_txt_to_dat("t.lng", "t.dat") != 0) {
        // Only a text form of more entries than the record form's readers
        // take is refused (nothing is written then).
        const auto& popups = UiTest_Popups();
        if (popups.size() != 1 || popups[0].text.rfind("1188 : too many texts NG", 0) != 0) std::abort();
        UiTest_ClearPopups();
        return 0;
    }
    if (_fn_Lang_File_1301_dat_to_txt("t.dat", "t.txt") != 0) std::abort();

    // Records 1..n in order, the last one closing, every text bounded.
    FILE* db = std::fopen("t.dat", "rb");
    if (db == nullptr) std::abort();
    std::fseek(db, 0, SEEK_END);
    const long bytes = std::ftell(db);
    if (bytes % LANG_RECORD_SIZE != 0 || bytes < 2 * LANG_RECORD_SIZE) std::abort();
    const int records = static_cast<int>(bytes / LANG_RECORD_SIZE) - 1;
    for (int n = 1; n <= records; ++n) {
        Lang_Record r;
        r.number = n;
        if (_fn_Random_RW_Lang_File(db, 0, &r) != 0 || r.number != n) std::abort();
        if ((r.id == -1) != (n == records)) std::abort();
        for (const auto& text : r.text)
            if (std::strlen(text) > LANG_TEXT_SIZE - 1) std::abort();
        if (n < records && n <= 20) {  // a look-up of the first few
            char out[LANG_TEXT_SIZE];
            if (_fn_Lang_File_1301_Query(db, r.id, 1 + n % 3, out) != 0) std::abort();
        }
    }
    std::fclose(db);
    UiTest_ClearPopups();
    return 0;
}

// The panel file reader: any bytes as the text of a panel file. The check
// either accepts the text or refuses it with a message naming the place.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "uitest.h"
#include "userint.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int r = UiTest_CheckPanelText(reinterpret_cast<const char*>(data), size);
    const char* err = UILastError();
    if (!err) std::abort();
    if (r == 0) {
        if (err[0] != '\0') std::abort();  // a stale message after success
    } else if (r == UIE_BAD_FILE) {
        if (err[0] == '\0') std::abort();  // refused without saying where
    } else {
        std::abort();
    }
    return 0;
}

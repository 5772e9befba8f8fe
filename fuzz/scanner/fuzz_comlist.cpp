// The helper's port records and the device names as the scanner reads them:
// any bytes as d220_All_COM_list.dat.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devinfo.h"
#include "mG1.h"

// Reads the port records through a stream over the input itself, from record 1 up to
// kComRecordMax; the first record _fn_Rnd_R_File cannot read ends the scan, so a short input stops
// early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    unsigned char raw[kComRecordSize];
    for (int i = 1; i <= kComRecordMax; ++i) {
        if (_fn_Rnd_R_File(f, i, raw) != 0) break;
        ComListRecord r;
        UnpackComRecord(raw, &r);
        // The unpacked text must end inside its field: a text of kComRecordTextSize characters or
        // more aborts.
        if (std::strlen(r.text) >= static_cast<size_t>(kComRecordTextSize)) std::abort();
        // The end record stops the scan before its text is searched for a port number.
        if (r.port == kComRecordEnd) break;
        int n = _fn_find_COMx_3092(r.text);
        if (n < 0 || n > 256) std::abort();
        if (_fn_find_COMx_Prolific(r.text) > 1) std::abort();
        std::string clean = CleanDeviceText(r.text);
        if (clean.find('(') != std::string::npos || clean.size() > 80) std::abort();
    }
    std::fclose(f);
    return 0;
}

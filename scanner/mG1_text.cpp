// Sondrel's readers of outside texts and records: the port number in a
// device name, the Prolific test, one record of the helper's data file.
// Kept apart from the panel code so the fuzz targets can build them alone.
#include <cstdio>

#include "devinfo.h"
#include "mG1.h"

int _fn_Rnd_R_File(FILE* stream, int i, unsigned char record[132]) {
    if (!stream || i < 0) return -1;
    if (std::fseek(stream, static_cast<long>(i) * kComRecordSize, SEEK_SET) != 0) return -1;
    return std::fread(record, 1, kComRecordSize, stream) == static_cast<size_t>(kComRecordSize) ? 0 : -1;
}

int _fn_find_COMx_3092(const char* text) {
    if (!text) return 0;
    static const char kPattern[] = "(COM";
    int state = 0;  // 0..3: waiting for "(", "C", "O", "M"; 4: digits
    int digits = 0, value = 0;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (state < 4) {
            if (c == kPattern[state]) ++state;
            continue;
        }
        if (c == ')') {
            if (digits == 0 || digits > 3 || value < 1 || value > 256) return 0;
            return value;
        }
        if (c >= '0' && c <= '9') {
            ++digits;
            if (digits <= 3) value = value * 10 + (c - '0');
        }
    }
    return 0;
}

int _fn_find_COMx_Prolific(const char* text) {
    if (!text) return 0;
    static const char kPattern[] = "Prolific";
    int k = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == kPattern[k]) {
            if (++k == 8) return 1;
        } else {
            k = 0;  // start again; this character is not compared with "P"
        }
    }
    return 0;
}


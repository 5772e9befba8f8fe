// The language number, the language database (text form, record form,
// listing, look-up) and the panel character sets. See lang.h.
#include "lang.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datafile.h"
#include "userint.h"

// ---------------------------------------------------------------- language.txt

namespace {
// The number language.txt begins with ("%d" as the programs read it: blanks,
// a sign, digits), read from its first bytes only; false when it holds none.
bool languageNumber(FILE* f, long* value) {
    char buffer[32] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    buffer[n] = '\0';
    char* end = nullptr;
    *value = std::strtol(buffer, &end, 10);
    return end != buffer;
}
}  // namespace

int ReadLanguageFile(bool createWhenMissing, bool* missing) {
    FILE* f = DataFileOpen("language.txt", "r");
    if (f == nullptr) {
        if (missing != nullptr) *missing = true;
        if (createWhenMissing) {
            FILE* w = DataFileOpen("language.txt", "w");
            if (w != nullptr) {
                std::fprintf(w, "%d", 1);
                std::fclose(w);
            }
        }
        return 1;
    }
    if (missing != nullptr) *missing = false;
    long value = 0;
    const bool number = languageNumber(f, &value);
    std::fclose(f);
    if (number && value >= 1 && value <= 3) return static_cast<int>(value);
    return 1;
}

int ReadLanguageNumber() {
    FILE* f = DataFileOpen("language.txt", "r");
    if (f == nullptr) return -1;
    long value = 0;
    const bool number = languageNumber(f, &value);
    std::fclose(f);
    if (!number) return -1;
    return value >= 1 && value <= 3 ? static_cast<int>(value) : 0;
}

// ---------------------------------------------------------------- record form

namespace {

void putInt32(unsigned char* p, int value) {
    const unsigned int v = static_cast<unsigned int>(value);
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    p[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
    p[3] = static_cast<unsigned char>((v >> 24) & 0xFF);
}

int getInt32(const unsigned char* p) {
    const unsigned int v = static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8) |
                           (static_cast<unsigned int>(p[2]) << 16) |
                           (static_cast<unsigned int>(p[3]) << 24);
    return static_cast<int>(v);
}

}  // namespace

int _fn_Random_RW_Lang_File(FILE* stream, int mode, Lang_Record* record) {
    if (stream == nullptr || record == nullptr || record->number < 0) return -1;
    const off_t offset = static_cast<off_t>(record->number) * LANG_RECORD_SIZE;
    if (fseeko(stream, offset, SEEK_SET) != 0) return -1;
    unsigned char raw[LANG_RECORD_SIZE];
    if (mode == 0) {
        if (std::fread(raw, 1, sizeof raw, stream) != sizeof raw) return -1;
        record->number = getInt32(raw);
        record->id = getInt32(raw + 4);
        for (int i = 0; i < 3; ++i) {
            std::memcpy(record->text[i], raw + 8 + i * LANG_TEXT_SIZE, LANG_TEXT_SIZE);
            record->text[i][LANG_TEXT_SIZE - 1] = '\0';
        }
        return 0;
    }
    if (mode == 1) {
        std::memset(raw, 0, sizeof raw);
        putInt32(raw, record->number);
        putInt32(raw + 4, record->id);
        for (int i = 0; i < 3; ++i) {
            const std::size_t len = strnlen(record->text[i], LANG_TEXT_SIZE - 1);
            std::memcpy(raw + 8 + i * LANG_TEXT_SIZE, record->text[i], len);
        }
        if (std::fwrite(raw, 1, sizeof raw, stream) != sizeof raw) return -1;
        return 0;
    }
    return -1;
}

// ---------------------------------------------------------------- text form

namespace {

// Reads a decimal number at the stream's position: blanks, an optional sign,
// up to ten digits. Stops before the first other character. false when no
// digit came or the number does not fit an int.
bool readNumber(FILE* f, int* value) {
    int c = std::getc(f);
    while (c == ' ') c = std::getc(f);
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = std::getc(f);
    }
    long long v = 0;
    int digits = 0;
    bool tooLong = false;
    while (c >= '0' && c <= '9') {
        if (digits < 10)
            v = v * 10 + (c - '0');
        else
            tooLong = true;
        ++digits;
        c = std::getc(f);
    }
    if (c != EOF) std::ungetc(c, f);
    if (negative) v = -v;
    if (digits == 0 || tooLong || v > INT_MAX || v < INT_MIN) return false;
    *value = static_cast<int>(v);
    return true;
}

// Skips to the next '#' that is followed by a number and reads that id.
// false at the end of the file.
bool nextEntry(FILE* f, int* id) {
    for (;;) {
        int c = std::getc(f);
        while (c != '#' && c != EOF) c = std::getc(f);
        if (c == EOF) return false;
        if (readNumber(f, id)) return true;
    }
}

enum class Line {
    kText,          // "=n<TAB>text" read; the text ran to a newline
    kTextAtEof,     // the same, but the file ended inside the text
    kNoTab,         // the line ended before a TAB: empty text
    kEofBeforeEq,   // the file ended before the next '='
    kBoundary,      // the next '#' came before an '=' (left in the stream)
    kEofBeforeTab,  // the file ended before the TAB
};

// One language line: skips up to and including the next '=', reads the
// language number, skips to the TAB and reads the text to the end of its
// line, keeping at most 255 bytes (the rest of the line is skipped). A CR
// before the newline is dropped. out holds LANG_TEXT_SIZE bytes and is
// always terminated.
Line readLanguageLine(FILE* f, int* number, char* out) {
    out[0] = '\0';
    *number = 0;
    int c = std::getc(f);
    while (c != '=' && c != '#' && c != EOF) c = std::getc(f);
    if (c == EOF) return Line::kEofBeforeEq;
    if (c == '#') {
        std::ungetc(c, f);
        return Line::kBoundary;
    }
    if (!readNumber(f, number)) *number = 0;
    c = std::getc(f);
    while (c != '\t' && c != '\n' && c != EOF) c = std::getc(f);
    if (c == EOF) return Line::kEofBeforeTab;
    if (c == '\n') return Line::kNoTab;

    std::size_t length = 0;  // bytes of the line's text seen (kept up to LANG_TEXT_SIZE)
    char kept[LANG_TEXT_SIZE];
    c = std::getc(f);
    while (c != '\n' && c != EOF) {
        if (length < sizeof kept) kept[length] = static_cast<char>(c);
        ++length;
        c = std::getc(f);
    }
    if (length > 0 && length <= sizeof kept && kept[length - 1] == '\r') --length;
    if (length > LANG_TEXT_SIZE - 1) length = LANG_TEXT_SIZE - 1;
    std::memcpy(out, kept, length);
    out[length] = '\0';
    return c == EOF ? Line::kTextAtEof : Line::kText;
}

void padded(FILE* f, const char* text, int width) {
    std::fprintf(f, "%-*.*s\t", width, LANG_TEXT_SIZE - 1, text);
}

}  // namespace

namespace {

// Goes through the entries of the text form from the stream's position up to
// the closing entry, the end of the file or `most` complete entries, and
// writes each complete one as the next record, from record 1 on, to out
// (nullptr: they are only counted). The number of complete entries;
// *writeFailed is set when a record could not be written.
long long takeEntries(FILE* in, long long most, FILE* out, bool* writeFailed) {
    long long entries = 0;
    int id = 0;
    while (entries < most && nextEntry(in, &id) && id != -1) {
        Lang_Record record;
        record.id = id;
        bool complete = true;
        bool boundary = false;
        for (int i = 0; i < 3 && complete; ++i) {
            int language = 0;
            const Line line = readLanguageLine(in, &language, record.text[i]);
            if (line == Line::kBoundary) boundary = true;
            if (line == Line::kBoundary || line == Line::kEofBeforeEq || line == Line::kEofBeforeTab)
                complete = false;
        }
        if (!complete) {
            if (boundary) continue;  // the next entry starts at that '#'
            break;
        }
        ++entries;
        if (out == nullptr) continue;
        record.number = static_cast<int>(entries);
        if (_fn_Random_RW_Lang_File(out, 1, &record) != 0) *writeFailed = true;
    }
    return entries;
}

enum class Build { kDone, kNoTextForm, kNoRecordForm, kTooLarge };

Build buildRecordForm(const char* textForm, const char* recordForm, int* result) {
    *result = -1;
    // A text form larger than any real one is refused as one that cannot be
    // read: it is no language database.
    FILE* in = textForm != nullptr ? DataFileOpen(textForm, "r", LANG_TEXT_FORM_MAX) : nullptr;
    if (in == nullptr) {
        MessagePopup("", "1188 : open file NG");
        return Build::kNoTextForm;
    }
    // Record 0, a record per entry and the closing record: a record form its
    // readers would refuse is not written, and the database there stays.
    const long long entries = takeEntries(in, LLONG_MAX, nullptr, nullptr);
    const long long most = LANG_RECORD_FORM_MAX / LANG_RECORD_SIZE - 2;
    if (entries > most) {
        std::fclose(in);
        std::fprintf(stderr,
                     "%s: %s: %lld texts would make a language record form of %lld bytes, more than "
                     "the %lld bytes its readers take (%lld texts at most): refused, the language "
                     "database is left as it is\n",
                     program_invocation_short_name, textForm, entries, (entries + 2) * LANG_RECORD_SIZE,
                     LANG_RECORD_FORM_MAX, most);
        char text[96];
        std::snprintf(text, sizeof text, "1188 : too many texts NG (%lld, at most %lld)", entries, most);
        MessagePopup("", text);
        return Build::kTooLarge;
    }
    if (std::fseek(in, 0, SEEK_SET) != 0) {
        std::fclose(in);
        MessagePopup("", "1188 : open file NG");
        return Build::kNoTextForm;
    }
    FILE* out = recordForm != nullptr ? DataFileOpen(recordForm, "wb") : nullptr;
    if (out == nullptr) {
        std::fclose(in);
        MessagePopup("", "3388 : open file NG");
        return Build::kNoRecordForm;
    }
    // The entries counted, even when the text form has grown since.
    bool writeFailed = false;
    const long long written = takeEntries(in, entries, out, &writeFailed);
    Lang_Record closing;
    closing.number = static_cast<int>(written + 1);
    closing.id = -1;
    if (_fn_Random_RW_Lang_File(out, 1, &closing) != 0) writeFailed = true;
    std::fclose(in);
    if (std::fclose(out) != 0) writeFailed = true;
    *result = writeFailed ? -1 : 0;
    return Build::kDone;
}

}  // namespace

int _fn_Lang_File_1301_txt_to_dat(const char* textForm, const char* recordForm) {
    int result = -1;
    buildRecordForm(textForm, recordForm, &result);
    return result;
}

int _fn_Lang_File_1301_dat_to_txt(const char* recordForm, const char* listing) {
    FILE* in = recordForm != nullptr ? DataFileOpen(recordForm, "rb", LANG_RECORD_FORM_MAX) : nullptr;
    if (in == nullptr) {
        MessagePopup("", "3388 : open file NG");
        return -1;
    }
    FILE* out = listing != nullptr ? DataFileOpen(listing, "w") : nullptr;
    if (out == nullptr) {
        std::fclose(in);
        MessagePopup("", "3388 : open file NG");
        return -1;
    }
    for (int n = 1; n < INT_MAX; ++n) {
        Lang_Record record;
        record.number = n;
        if (_fn_Random_RW_Lang_File(in, 0, &record) != 0) break;  // no closing record
        if (n > 1) std::fputs("\n", out);
        std::fprintf(out, "%4d\t%8d\t", record.number, record.id);
        padded(out, record.text[0], 40);
        padded(out, record.text[1], 30);
        padded(out, record.text[2], 30);
        if (record.id == -1) break;
    }
    std::fclose(in);
    const int closed = std::fclose(out);
    return closed == 0 ? 0 : -1;
}

int _fn_Lang_File_1301(const char* textForm, const char* recordForm, const char* listing) {
    // The files are taken by their paths in "lang": the working folder never
    // moves. The text form may be read through a link in place of "lang";
    // nothing is written through one (DataFileOpen), so a linked "lang" gets
    // neither record form nor listing, with the popup of a record form that
    // cannot be created.
    struct stat st {};
    if (stat("lang", &st) != 0 || !S_ISDIR(st.st_mode) || access("lang", X_OK) != 0) {
        MessagePopup("", "3699 : cd dir NG");
        return -1;
    }
    const std::string text = textForm != nullptr ? std::string("lang/") + textForm : std::string();
    const std::string record = recordForm != nullptr ? std::string("lang/") + recordForm : std::string();
    const std::string list = listing != nullptr ? std::string("lang/") + listing : std::string();
    // A name that is absent stays absent (a file that cannot be opened).
    auto path = [](const char* name, const std::string& inLang) {
        return name != nullptr ? inLang.c_str() : nullptr;
    };
    int built = -1;
    // A record form that could not be created leaves nothing to list, and
    // one that was refused leaves the database there as it is (record form
    // and listing); their popup has been shown.
    const Build step = buildRecordForm(path(textForm, text), path(recordForm, record), &built);
    if (step != Build::kNoRecordForm && step != Build::kTooLarge)
        _fn_Lang_File_1301_dat_to_txt(path(recordForm, record), path(listing, list));
    return 0;
}

namespace {
bool g_damagedShown = false;  // the damaged record form has been reported in this run
}  // namespace

void LangDamagedNoticeReset() { g_damagedShown = false; }

int _fn_Lang_File_1301_Query(FILE* recordForm, int id, int language, char* out) {
    bool damaged = true;  // unless the closing record comes
    for (int n = 1; n < INT_MAX; ++n) {
        Lang_Record record;
        record.number = n;
        if (_fn_Random_RW_Lang_File(recordForm, 0, &record) != 0) break;  // end of file
        if (record.number != n) break;  // not a record of this database
        if (record.id == id) {
            if (language >= 1 && language <= 3 && out != nullptr)
                std::snprintf(out, LANG_TEXT_SIZE, "%s", record.text[language - 1]);
            return 0;
        }
        if (record.id == -1) {
            damaged = false;
            break;
        }
    }
    // A text missing from a sound database is told for each text; a damaged
    // database (no closing record, records out of place, no file) once per run.
    if (!damaged || !g_damagedShown) MessagePopup("", "language text not found");
    if (damaged) g_damagedShown = true;
    return -1;
}

int _fn_Read_Lang_File_1210(FILE* textForm, int language, int id, char* out) {
    if (textForm == nullptr || out == nullptr) return -511;
    std::rewind(textForm);
    int found = 0;
    for (;;) {
        if (!nextEntry(textForm, &found)) return -511;
        if (found == id) break;
        if (found == -1) return -512;
    }
    for (;;) {
        int number = 0;
        char text[LANG_TEXT_SIZE];
        const Line line = readLanguageLine(textForm, &number, text);
        if (line == Line::kEofBeforeEq || line == Line::kBoundary) return -521;
        if (number != language) {
            if (line == Line::kTextAtEof || line == Line::kEofBeforeTab) return -521;
            continue;
        }
        if (line == Line::kEofBeforeTab || line == Line::kNoTab) return -531;
        std::memcpy(out, text, LANG_TEXT_SIZE);
        return line == Line::kTextAtEof ? 111 : 0;
    }
}

// ---------------------------------------------------------------- character sets

int _fn_Set_Panel_Char_Set(int panel, int language) {
    switch (language) {
    case 1: SetPanelCharacterSet(panel, CHARSET_DEFAULT); break;
    case 2: SetPanelCharacterSet(panel, CHARSET_BIG5); break;
    case 3: SetPanelCharacterSet(panel, CHARSET_GB2312); break;
    default: break;
    }
    return 0;
}

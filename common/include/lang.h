// The language number (language.txt), the language database and the panel
// character sets.
//
// The database ships as the text form "Wenlo_lang.lng" in the folder "lang";
// the launcher rebuilds the record form "Wenlo_lang.dat" and the listing
// "Wenlo_lang_dump.txt" beside it at each start, and the configuration
// programs look texts up by id in the record form.
//
// Text form (8-bit text; Unix or Windows line ends):
//   #<id>                  an entry: '#' and the text id in decimal; -1 ends
//   =<n><TAB><text>        three times: the first text is English, the second
//                          Big5, the third GB2312, whatever number n says
// Anything outside the entries that holds no '#' is skipped. A text runs to
// the end of its line; at most 255 bytes are kept and the rest of an overlong
// line is skipped. A language line without a TAB gives an empty text. An
// entry cut short by the next '#' or by the end of the file is not written.
//
// Record form: records of 776 bytes, little-endian: int32 record number,
// int32 text id (-1 in the closing record), three 256-byte zero-terminated
// texts. Record n lies at n x 776; record 0 is never written.
#pragma once
#include <cstdio>

// ---- language number

// Reads language.txt from the working folder: 1 English, 2 Traditional
// Chinese (Big5), 3 Simplified Chinese (GB2312). Anything but 1, 2 or 3
// (no file, no number, another number) means 1. When the file cannot be
// opened, *missing is set (if given) and, with createWhenMissing, the file is
// created holding "1".
int ReadLanguageFile(bool createWhenMissing = false, bool* missing = nullptr);
// language.txt as it stands: the number it begins with when that is a
// language (1..3), 0 for a number that is none, -1 when the file cannot be
// read (it cannot be opened or holds no number).
int ReadLanguageNumber();

// ---- record form

constexpr int LANG_TEXT_SIZE = 256;  // a text and its terminating zero
constexpr long long LANG_TEXT_FORM_MAX = 16LL << 20;  // a larger text form is refused
constexpr int LANG_RECORD_SIZE = 776;
// The largest record form its readers take (the look-ups of the programs and
// the listing open it bounded by this): 21618 entries at most, with record 0
// and the closing record. The builder refuses a text form of more.
constexpr long long LANG_RECORD_FORM_MAX = 16LL << 20;

struct Lang_Record {
    int number = 0;  // the record's position
    int id = 0;      // text id; -1 closes the database
    char text[3][LANG_TEXT_SIZE] = {};  // English, Big5, GB2312; always zero-terminated
};

// Positions the stream at record->number x 776 and reads (mode 0) or writes
// (mode 1) the record. 0, or -1 when the record could not be read whole or
// written (a negative record number, the end of the file, a stream error).
// A read record's texts are always zero-terminated.
int _fn_Random_RW_Lang_File(FILE* stream, int mode, Lang_Record* record);

// ---- builder and listing (the launcher's start)

// Builds the record form from the text form and the listing from the record
// form, all three named in the folder "lang" (taken by their paths there: the
// working folder never moves). -1 with the popup "3699 : cd dir NG" when
// "lang" is no folder that can be entered; otherwise 0. Nothing is written
// through a link in place of "lang" (the record form cannot be created).
int _fn_Lang_File_1301(const char* textForm, const char* recordForm, const char* listing);
// Text form -> record form (written anew). -1 with the popup
// "1188 : open file NG" when the text form cannot be read (also when it is
// no regular file or larger than LANG_TEXT_FORM_MAX); -1 with the popup
// "1188 : too many texts NG (<entries>, at most <most>)" and a line on
// stderr, nothing written, when its record form would be larger than
// LANG_RECORD_FORM_MAX; -1 with the popup "3388 : open file NG" when the
// record form cannot be created; otherwise 0. When the record form cannot be
// created or is refused, _fn_Lang_File_1301 lists nothing.
int _fn_Lang_File_1301_txt_to_dat(const char* textForm, const char* recordForm);
// Record form -> listing: a line per record from record 1, "%4d\t%8d\t%-40s\t
// %-30s\t%-30s\t", lines separated by "\n" (none after the last), up to and
// including the closing record or the end of the file. -1 with the popup
// "3388 : open file NG" when the record form cannot be read (or the listing
// cannot be created); otherwise 0.
int _fn_Lang_File_1301_dat_to_txt(const char* recordForm, const char* listing);

// ---- look-up

// Looks the text id up from record 1 on and copies its text in the language
// (1, 2, 3; at most 255 bytes and a zero) into out, which holds at least 256
// bytes; another language number copies nothing. 0 when found. -1 when not,
// out unchanged, with the popup "language text not found": for each missing
// text of a sound database (one that ends with its closing record), but only
// once per run for a damaged one (it ends before its closing record, a record
// does not carry its own number, or there is no stream).
int _fn_Lang_File_1301_Query(FILE* recordForm, int id, int language, char* out);
// Lets the next damaged database be reported again (tests).
void LangDamagedNoticeReset();

// Reads one text straight from an open text form: 0, or -511 (end of file
// before the id), -512 (closing entry before the id), -521 (end before the
// entry's language line), -531 (end before the TAB), 111 (end inside the
// text; out holds what was read). out holds at least 256 bytes.
int _fn_Read_Lang_File_1210(FILE* textForm, int language, int id, char* out);

// ---- panel character set

// The panel's character set for the language: default for 1, Big5 (136) for
// 2, GB2312 (134) for 3; another number leaves it unchanged. Returns 0.
int _fn_Set_Panel_Char_Set(int panel, int language);

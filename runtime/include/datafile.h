// Data files: the small text and binary files the programs keep in the
// working folder (COM.txt, HW.txt, language.txt, ports.map, the register
// name lists ...), the language database, panel pictures and help pages.
//
// Whatever stands under such a name, opening it never blocks and reading it
// always ends:
//  - the file is opened with O_NONBLOCK, so a FIFO or a device under the name
//    cannot hold the program in open();
//  - it is used only when it is a regular file (links are followed for
//    reading, see below for writing); a FIFO,
//    a device, a folder or a socket is refused as a file that cannot be
//    opened (errno EINVAL);
//  - a read stream gives at most its byte bound and then the end of the file,
//    so a file that keeps growing cannot keep a reader looping; a file that
//    is already larger than the bound is refused (errno EFBIG) unless the
//    caller asks to read only its first bytes.
// A file opened for writing is truncated only after it proved to be a
// regular file ("w" on a FIFO or a device empties nothing and opens nothing).
// Writing (any mode but "r" and "rb": create, truncate, append or update)
// never goes through a symbolic link, so a link planted in the working folder
// cannot make a program create, empty or write a file elsewhere: a link under
// the name, dangling or not, is refused (errno ELOOP), and so is a link to a
// folder on the way of a relative path ("info" in "info/this.txt"). Reading
// through a link to a regular file stays allowed.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// The bound of a data file when the caller names none.
constexpr long long kDataFileMaxBytes = 16LL << 20;  // 16 MiB

// What a reader does with a file larger than its bound.
enum class DataFileOver {
    Refuse,  // not opened (errno EFBIG)
    Cut,     // opened; the stream ends after the bound
};

// fopen for data files. mode as fopen's: "r", "rb", "w", "wb", "a", "ab",
// with or without '+'. maxBytes bounds what a stream opened for reading
// gives. nullptr with errno set when the file cannot be opened, is not a
// regular file, or (Refuse) is larger than maxBytes.
FILE* DataFileOpen(const char* path, const char* mode, long long maxBytes = kDataFileMaxBytes,
                   DataFileOver over = DataFileOver::Refuse);

// Reads a whole data file into *out. false (out emptied) when it cannot be
// opened, is not a regular file or is larger than maxBytes.
bool DataFileRead(const std::string& path, std::string* out,
                  long long maxBytes = kDataFileMaxBytes);

// True when path names a regular file (links followed).
bool DataFileIsRegular(const char* path);

// Replaces the file at path whole with bytes: written to a new file beside
// it, path + ".tmp" (never through a link, as above), flushed to the disk and renamed over
// it, so a reader sees the old file or the new one, never half of one. The
// new file keeps the old one's permissions whatever the umask; when there was
// none, it gets what any new file gets (0666 less the umask). A
// symbolic link in place of the file is neither written through nor replaced
// (errno ELOOP). false (errno set) when nothing was replaced.
bool DataFileReplace(const std::string& path, const std::string& bytes);

// Why DataFileOpen failed, from the errno it left, in words for a log line:
// "not a regular file" for a FIFO, a device, a folder or a socket under the
// name, "larger than its bound" for EFBIG, "a symbolic link" for a link where
// a file is written (ELOOP), the system's text otherwise.
const char* DataFileFailureText(int err);

// Reads one word ("%s" as the programs read their files: blanks, tabs and
// line ends separate words; a zero byte ends a word too) into out, keeping at
// most size - 1 bytes and a terminating zero; the rest of an overlong word is
// skipped. Returns the word's whole length, 0 when the file ended (or a zero
// byte came) before any byte of a word. out is always terminated.
std::size_t DataFileReadWord(FILE* f, char* out, std::size_t size);

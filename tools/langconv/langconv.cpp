// langconv SOURCE OUTPUT
//
// Turns the language source (UTF-8) into the text form Wenlo_lang.lng that
// the launcher builds the language database from. The source has exactly the
// layout of the text form:
//
//   #50100
//   =1<TAB>English text          ASCII only
//   =2<TAB>Traditional Chinese   written out in Big5 (code page 950, as the panels read it)
//   =3<TAB>Simplified Chinese    written out in GB2312
//   ...
//   #-1                          the end; nothing but notes may follow
//
// Lines that start with "//" are notes and are dropped, and so are blank
// lines. Every entry has its three lines in this order; ids are positive and
// appear once; a text holds no control characters and at most 255 bytes once
// converted. Any fault stops the build with "SOURCE:LINE: what", and no
// output is left behind. Output lines end with "\n".
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTextMax = 255;
const char* const kCharset[3] = {"ASCII", "CP950", "GB2312"};
const char* const kLanguage[3] = {"English", "Traditional Chinese (Big5)",
                                  "Simplified Chinese (GB2312)"};

std::string gSource;
bool gFailed = false;

void fail(int line, const std::string& what) {
    std::cerr << gSource << ":" << line << ": " << what << "\n";
    gFailed = true;
}

// The UTF-8 character at text[at], for messages, and its code point (or -1
// when the bytes are not valid UTF-8).
std::string characterAt(const std::string& text, std::size_t at, long* codePoint) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    *codePoint = -1;
    if (length == 0 || at + length > text.size()) return "";
    long cp = length == 1 ? c : c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char d = static_cast<unsigned char>(text[at + i]);
        if ((d & 0xC0) != 0x80) return "";
        cp = (cp << 6) | (d & 0x3F);
    }
    *codePoint = cp;
    return text.substr(at, length);
}

// Converts a UTF-8 text into the charset; false (with a message) on a
// character that the charset lacks or on bytes that are not UTF-8.
bool convert(const std::string& text, const char* charset, int line, const char* language,
             std::string* out) {
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        fail(line, std::string("this system's iconv cannot write ") + charset);
        return false;
    }
    std::vector<char> input(text.begin(), text.end());
    std::vector<char> output(text.size() * 4 + 16);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* o = output.data();
    std::size_t outLeft = output.size();
    bool ok = true;
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) {
        const std::size_t at = static_cast<std::size_t>(in - input.data());
        long cp = -1;
        const std::string ch = characterAt(text, at, &cp);
        std::ostringstream what;
        if (cp < 0) {
            what << language << " text: bytes that are not UTF-8 at column " << at + 1;
        } else {
            char hex[24];
            std::snprintf(hex, sizeof hex, "U+%04lX", cp);
            what << language << " text: '" << ch << "' (" << hex << ") at column " << at + 1
                 << " has no " << charset << " code";
        }
        fail(line, what.str());
        ok = false;
    } else {
        out->assign(output.data(), output.size() - outLeft);
    }
    iconv_close(cd);
    return ok;
}

bool parseId(const std::string& digits, long* id) {
    if (digits.empty() || digits.size() > 10) return false;
    std::size_t i = digits[0] == '-' ? 1 : 0;
    if (i == digits.size()) return false;
    for (std::size_t k = i; k < digits.size(); ++k)
        if (digits[k] < '0' || digits[k] > '9') return false;
    *id = std::stol(digits);
    return true;
}

// The entries read so far and the text form made of them.
struct Reader {
    std::string result;
    std::set<long> ids;
    long id = 0;
    int texts = 3;       // texts of the current entry so far (3: none open)
    int entryLine = 0;   // line of the current entry's id
    bool ended = false;  // "#-1" seen

    void checkEntryComplete() const {
        if (texts != 3) fail(entryLine, "entry #" + std::to_string(id) + " has " +
                                            std::to_string(texts) + " of its 3 texts");
    }

    // "#ID": a new entry, or the end.
    void idLine(const std::string& line, int number) {
        checkEntryComplete();
        if (!parseId(line.substr(1), &id) || (id < 1 && id != -1)) {
            fail(number, "an id line is '#' and a positive number (or #-1 at the end)");
            texts = 3;
            return;
        }
        if (id == -1) {
            ended = true;
            result += "#-1\n";
            return;
        }
        if (!ids.insert(id).second) fail(number, "id " + std::to_string(id) + " appears twice");
        texts = 0;
        entryLine = number;
        result += "#" + std::to_string(id) + "\n";
    }

    // "=N<TAB>text": the entry's next text, converted to its charset.
    void textLine(const std::string& line, int number) {
        if (texts >= 3) {
            fail(number, "a text line outside an entry (or a 4th text)");
            return;
        }
        const char expected = static_cast<char>('1' + texts);
        if (line.size() < 3 || line[1] != expected || line[2] != '\t') {
            fail(number, std::string("expected '=") + expected + "<TAB>' and the " +
                             kLanguage[texts] + " text");
            ++texts;
            return;
        }
        const std::string text = line.substr(3);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c < 0x20 || c == 0x7F) {
                fail(number, "control character in the text at column " +
                                 std::to_string(i + 4));
                break;
            }
        }
        std::string converted;
        if (convert(text, kCharset[texts], number, kLanguage[texts], &converted)) {
            if (converted.size() > kTextMax)
                fail(number, std::string(kLanguage[texts]) + " text is " +
                                 std::to_string(converted.size()) + " bytes, at most " +
                                 std::to_string(kTextMax));
            result += "=";
            result += expected;
            result += "\t" + converted + "\n";
        }
        ++texts;
    }

    // The whole source; the number of its last line.
    int read(std::istream& source) {
        std::string line;
        int number = 0;
        while (std::getline(source, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("//", 0) == 0) continue;
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            if (ended) {
                fail(number, "nothing but notes may follow #-1");
                continue;
            }
            if (line[0] == '#') idLine(line, number);
            else if (line[0] == '=') textLine(line, number);
            else fail(number, "a line is a note (//), an id (#) or a text (=)");
        }
        return number;
    }
};

// Written beside the output and renamed, so a failed run leaves no half file.
int writeOutput(const std::string& outputName, const std::string& result) {
    const std::string temporary = outputName + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(result.data(), static_cast<std::streamsize>(result.size()));
        if (!out) {
            std::cerr << temporary << ": cannot be written\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outputName.c_str()) != 0) {
        std::cerr << outputName << ": " << std::strerror(errno) << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: langconv SOURCE OUTPUT\n";
        return 2;
    }
    gSource = argv[1];
    const std::string outputName = argv[2];
    std::ifstream source(gSource, std::ios::binary);
    if (!source) {
        std::cerr << gSource << ": cannot be read\n";
        return 1;
    }

    Reader reader;
    const int number = reader.read(source);
    reader.checkEntryComplete();
    if (!reader.ended) fail(number, "the source does not end with #-1");
    if (gFailed) {
        std::remove(outputName.c_str());
        return 1;
    }
    return writeOutput(outputName, reader.result);
}

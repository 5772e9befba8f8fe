// iconv conversions between the panel character sets and UTF-8.
#include "charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr int kBig5 = 136;
constexpr int kGb2312 = 134;

// One open conversion per direction and set; the programs are single-threaded
// but the converters are kept per thread so tests with threads stay sound.
struct Converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    Converter(const char* to, const char* from) { cd = iconv_open(to, from); }
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

Converter& DecoderFor(int charset) {
    thread_local Converter big5("UTF-8", "CP950");
    thread_local Converter gbk("UTF-8", "GBK");
    return charset == kBig5 ? big5 : gbk;
}

Converter& EncoderFor(int charset) {
    thread_local Converter big5("CP950", "UTF-8");
    thread_local Converter gbk("GBK", "UTF-8");
    return charset == kBig5 ? big5 : gbk;
}

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t Utf8SeqLen(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

// Runs one conversion; on a byte it cannot take it writes `bad` and skips
// `skip(input)` bytes.
template <typename Skip>
std::string Convert(Converter& conv, std::string_view in, std::string_view bad, Skip skip) {
    std::string out;
    if (!conv.ok()) {
        // No converter in this C library: keep the ASCII part, mark the rest.
        for (unsigned char c : in) {
            if (c < 0x80) out.push_back(static_cast<char>(c));
            else out.append(bad);
        }
        return out;
    }
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> buf(in.size() * 4 + 16);
    char* inp = const_cast<char*>(in.data());
    std::size_t inleft = in.size();
    while (inleft > 0) {
        char* outp = buf.data();
        std::size_t outleft = buf.size();
        std::size_t r = iconv(conv.cd, &inp, &inleft, &outp, &outleft);
        out.append(buf.data(), buf.size() - outleft);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a cut sequence at the end): replace and go on.
        std::size_t n = skip(std::string_view(inp, inleft));
        if (n == 0 || n > inleft) n = 1;
        inp += n;
        inleft -= n;
        out.append(bad);
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string Utf8Sanitize(std::string_view in) {
    // Default set: the text stays UTF-8; broken sequences become U+FFFD.
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        std::size_t n = Utf8SeqLen(c);
        bool good = (c < 0x80) || (n > 1 && i + n <= in.size());
        if (good && n > 1) {
            for (std::size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(in[i + k]) & 0xC0) != 0x80) good = false;
            if (good) {
                unsigned cp = c & (0xFF >> (n + 1));
                for (std::size_t k = 1; k < n; ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
                static const unsigned kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
                if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) good = false;
            }
        }
        if (good) {
            out.append(in.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            i += 1;
        }
    }
    return out;
}

}  // namespace

bool CharsetIsChinese(int charset) { return charset == kBig5 || charset == kGb2312; }

const char* CharsetIconvName(int charset) {
    if (charset == kBig5) return "CP950";
    if (charset == kGb2312) return "GBK";
    return "UTF-8";
}

std::string CharsetToUtf8(int charset, std::string_view bytes) {
    if (!CharsetIsChinese(charset)) return Utf8Sanitize(bytes);
    return Convert(DecoderFor(charset), bytes, "\xEF\xBF\xBD", [](std::string_view rest) {
        // A double-byte character whose trail byte is wrong: drop the lead
        // byte only, so that the next character is read again.
        (void)rest;
        return std::size_t{1};
    });
}

std::string Utf8ToCharset(int charset, std::string_view utf8) {
    if (!CharsetIsChinese(charset)) return Utf8Sanitize(utf8);
    return Convert(EncoderFor(charset), utf8, "?", [](std::string_view rest) {
        return Utf8SeqLen(static_cast<unsigned char>(rest.front()));
    });
}

std::size_t CharsetCutLength(int charset, std::string_view text, std::size_t n) {
    if (text.size() <= n) return text.size();
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        if (CharsetIsChinese(charset)) len = (c >= 0x81 && c != 0xFF) ? 2 : 1;
        else len = Utf8SeqLen(c);
        if (i + len > n) break;
        i += len;
    }
    return i;
}

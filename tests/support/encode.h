// UTF-8 text as the bytes of a panel's character set, for the program tests
// that compare the texts of the Chinese panels.
#pragma once
#include <iconv.h>

#include <string>

namespace testsupport {

// The text in "BIG5" or "GB2312" bytes; "?" when it cannot be converted.
inline std::string Encode(const std::string& utf8, const char* charset) {
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
    std::string in = utf8, out(in.size() * 4 + 8, '\0');
    char *ip = in.data(), *op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return "?";
    out.resize(out.size() - ol);
    return out;
}

}  // namespace testsupport

// Character sets of panel texts: the default set (UTF-8), Traditional Chinese
// Big5 (136) and Simplified Chinese GB2312 (134), converted with iconv.
//
// Big5 is read and written as Windows code page 950 and GB2312 as GBK (code
// page 936); both are supersets, so every valid Big5 or GB2312 byte string
// converts to the same Unicode text and back to the same bytes.
// Bytes that are not valid in the set never stop a conversion: decoding puts
// U+FFFD in their place, encoding puts '?' for a character the set lacks.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// 136 Big5, 134 GB2312, anything else the default set (UTF-8).
bool CharsetIsChinese(int charset);
const char* CharsetIconvName(int charset);

// Bytes in the set -> UTF-8.
std::string CharsetToUtf8(int charset, std::string_view bytes);
// UTF-8 -> bytes in the set.
std::string Utf8ToCharset(int charset, std::string_view utf8);

// Length of the longest prefix of text (bytes in the set) that fits into n
// bytes without cutting a character in two.
std::size_t CharsetCutLength(int charset, std::string_view text, std::size_t n);

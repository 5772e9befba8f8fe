// Texts as the technician reads them. The programs hold their texts as bytes
// in the character set of the language (English in the default set,
// Traditional Chinese in Big5, Simplified Chinese in GB2312), and the same
// bytes read in the other Chinese set are other characters: a test compares
// the characters, converted to UTF-8 from the set the panel is drawn with.
#pragma once
#include <string>

#include "charset.h"
#include "userint.h"

namespace testsupport {

// The character set a language's texts are drawn with: 1 English, 2
// Traditional Chinese (Big5), 3 Simplified Chinese (GB2312).
inline int LanguageCharset(int language) {
    return language == 2 ? CHARSET_BIG5 : language == 3 ? CHARSET_GB2312 : CHARSET_DEFAULT;
}

// Bytes of a text on `panel` as the user reads them there.
inline std::string SeenOn(int panel, const std::string& bytes) {
    int charset = CHARSET_DEFAULT;
    GetPanelAttribute(panel, ATTR_CHARSET, &charset);
    return CharsetToUtf8(charset, bytes);
}

// The names of the input types 0..12 in English, Traditional and Simplified
// Chinese, as the user reads them.
inline constexpr const char* kInputTypeNames[13][3] = {
    {"Thermocouple J", "熱電耦 J", "热电耦 J"},
    {"Thermocouple K", "熱電耦 K", "热电耦 K"},
    {"Thermocouple T", "熱電耦 T", "热电耦 T"},
    {"Thermocouple E", "熱電耦 E", "热电耦 E"},
    {"Thermocouple B", "熱電耦 B", "热电耦 B"},
    {"Thermocouple R", "熱電耦 R", "热电耦 R"},
    {"Thermocouple S", "熱電耦 S", "热电耦 S"},
    {"Thermocouple N", "熱電耦 N", "热电耦 N"},
    {"Thermocouple C", "熱電耦 C", "热电耦 C"},
    {"Voltage(mV)", "電壓(mV)", "电压(mV)"},
    {"PT-100", "PT-100", "PT-100"},
    {"Voltage(V)", "電壓(V)", "电压(V)"},
    {"Current(mA)", "電流(mA)", "电流(mA)"},
};

}  // namespace testsupport

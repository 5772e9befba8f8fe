// The status texts in three languages and their colours.
#include "status.h"

#include <cstdio>

#include "lang.h"
#include "userint.h"

namespace {

struct StatusRow {
    const char* text[3];  // English, Big5, GB2312
    int colour;
};

constexpr int kGreen = 0x008000;

const StatusRow kStatus[STATUS_STATES] = {
    {{"Configuration",
      "\xb2\xd5\xba\x41",   // 組態
      "\xd7\xe9\xcc\xac"},  // 组态
     COLOR_BLACK},
    {{"Reading",
      "\xc5\xaa\xa8\xfa\xa4\xa4",   // 讀取中
      "\xb6\xc1\xc8\xa1\xd6\xd0"},  // 读取中
     COLOR_BLUE},
    {{"Read Success",
      "\xc5\xaa\xa8\xfa\xa6\xa8\xa5\x5c",   // 讀取成功
      "\xb6\xc1\xc8\xa1\xb3\xc9\xb9\xa6"},  // 读取成功
     kGreen},
    {{"Read Fail",
      "\xc5\xaa\xa8\xfa\xa5\xa2\xb1\xd1",   // 讀取失敗
      "\xb6\xc1\xc8\xa1\xca\xa7\xb0\xdc"},  // 读取失败
     COLOR_RED},
    {{"Writing",
      "\xbc\x67\xa4\x4a\xa4\xa4",   // 寫入中
      "\xd0\xb4\xc8\xeb\xd6\xd0"},  // 写入中
     COLOR_BLUE},
    {{"Write Success",
      "\xbc\x67\xa4\x4a\xa6\xa8\xa5\x5c",   // 寫入成功
      "\xd0\xb4\xc8\xeb\xb3\xc9\xb9\xa6"},  // 写入成功
     kGreen},
    {{"Write Fail",
      "\xbc\x67\xa4\x4a\xa5\xa2\xb1\xd1",   // 寫入失敗
      "\xd0\xb4\xc8\xeb\xca\xa7\xb0\xdc"},  // 写入失败
     COLOR_RED},
    {{"Transmission (Read)",
      "\xb6\xc7\xbf\xe9\xa4\xa4(\xc5\xaa\xa8\xfa)",   // 傳輸中(讀取)
      "\xb4\xab\xca\xe4\xd6\xd0(\xb6\xc1\xc8\xa1)"},  // 传输中(读取)
     COLOR_BLUE},
    {{"Transmission (Write)",
      "\xb6\xc7\xbf\xe9\xa4\xa4(\xbc\x67\xa4\x4a)",   // 傳輸中(寫入)
      "\xb4\xab\xca\xe4\xd6\xd0(\xd0\xb4\xc8\xeb)"},  // 传输中(写入)
     COLOR_BLUE},
};

}  // namespace

const char* StatusText(int state, int language, int* colour) {
    if (state < 0 || state >= STATUS_STATES || language < 1 || language > 3) return nullptr;
    if (colour != nullptr) *colour = kStatus[state].colour;
    return kStatus[state].text[language - 1];
}

int _fn_Status_TEXT(int state, int panel, int control) {
    if (state < 0 || state >= STATUS_STATES) return -1;
    // No language.txt, or none that holds a number: English. A number that
    // is no language sets the state's colour and leaves the text as it is.
    const int language = ReadLanguageNumber();
    int colour = COLOR_BLACK;
    const char* text = StatusText(state, language > 0 ? language : 1, &colour);
    SetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, colour);
    if (language == 0) return 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    return SetCtrlVal(panel, control, buffer);
}

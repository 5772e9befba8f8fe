// The notice "Reading the device, please wait ..." of the configuration
// programs that have one, beside their status text: each program's controls
// in one table, and the checks their tests share.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "confshell.h"
#include "uitest.h"
#include "userint.h"

namespace testsupport {

struct NoticeLiterals {
    const char* program;
    int notice;       // text on the configuration page
    int noticeTimer;  // timer of the main panel that hides it
    int status;       // status text on the configuration page
};
// Calvo has no notice.
inline constexpr NoticeLiterals kNotices[] = {
    {"Brenta", 112, 4, 74},
    {"Dorvik", 68, 4, 99},
    {"Felsk_R", 61, 4, 37},
    {"Felsk_M", 82, 4, 43},
};
inline const NoticeLiterals& NoticeOf(const char* program) {
    for (const NoticeLiterals& n : kNotices)
        if (std::strcmp(n.program, program) == 0) return n;
    ADD_FAILURE() << "no notice for " << program;
    return kNotices[0];
}

inline int NoticeVisible(const NoticeLiterals& n) {
    int visible = -1;
    GetCtrlAttribute(_vgP1, n.notice, ATTR_VISIBLE, &visible);
    return visible;
}
inline std::string NoticeStatus(const NoticeLiterals& n) { return ConfGetText(_vgP1, n.status); }

// After a road whose result the status shows: the result, and no notice
// beside it.
inline void ExpectNoticeGoneBeside(const NoticeLiterals& n, const char* result) {
    EXPECT_EQ(NoticeStatus(n), result) << n.program;
    EXPECT_EQ(NoticeVisible(n), 0) << n.program << ": the notice stands beside \"" << result << "\"";
}

}  // namespace testsupport

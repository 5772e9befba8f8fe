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

// After a road that ended with its result in the status, success or
// failure (a loaded machine may fail a road): a result shows, and no notice
// beside it.
inline void ExpectNoticeGoneBesideTheResult(const NoticeLiterals& n, const char* success, const char* failure) {
    const std::string status = NoticeStatus(n);
    EXPECT_TRUE(status == success || status == failure) << n.program << ": status \"" << status << "\"";
    EXPECT_EQ(NoticeVisible(n), 0) << n.program << ": the notice stands beside \"" << status << "\"";
}
// The results of a read and of a write.
inline void ExpectNoticeGoneAfterRead(const NoticeLiterals& n) {
    ExpectNoticeGoneBesideTheResult(n, "Read Success", "Read Fail");
}
inline void ExpectNoticeGoneAfterWrite(const NoticeLiterals& n) {
    ExpectNoticeGoneBesideTheResult(n, "Write Success", "Write Fail");
}

}  // namespace testsupport

// The notice "Reading the device, please wait ..." never stands beside the
// result of a read or a write.
#include "felsk_m_fixture.h"
#include "../support/notice_check.h"

namespace fm {
namespace {

TEST_F(FelskMTest, NoticeGoesWithTheResultOfEachReadAndWrite) {
    const testsupport::NoticeLiterals& n = testsupport::NoticeOf("Felsk_M");
    Start();
    testsupport::ExpectNoticeGoneBeside(n, "Read Success");
    ConfNoticeShow();
    PressWrite();
    testsupport::ExpectNoticeGoneBeside(n, "Write Success");
    ConfNoticeShow();
    PressRead();
    testsupport::ExpectNoticeGoneBeside(n, "Read Success");
}

}  // namespace
}  // namespace fm

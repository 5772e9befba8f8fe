// The notice "Reading the device, please wait ..." never stands beside the
// result of a read or a write.
#include "felsk_m_fixture.h"
#include "../support/notice_check.h"

namespace fm {
namespace {

TEST_F(FelskMTest, NoticeGoesWithTheResultOfEachReadAndWrite) {
    const testsupport::NoticeLiterals& n = testsupport::NoticeOf("Felsk_M");
    StartProgram(Module(), "COM9\n0");
    testsupport::ExpectNoticeGoneAfterRead(n);
    SetComTime(1, 1.0);  // a slow answer on a loaded machine stays an answer
    ConfNoticeShow();
    PressWrite();
    testsupport::ExpectNoticeGoneAfterWrite(n);
    ConfNoticeShow();
    PressRead();
    testsupport::ExpectNoticeGoneAfterRead(n);
}

}  // namespace
}  // namespace fm

// The notice "Reading the device, please wait ..." never stands beside the
// result of a read or a write.
#include "felsk_r_fixture.h"
#include "../support/notice_check.h"

using namespace fr;

TEST_F(FelskRTest, NoticeGoesWithTheResultOfEachReadAndWrite) {
    const testsupport::NoticeLiterals& n = testsupport::NoticeOf("Felsk_R");
    StartFelskR(Module(0x05, 5));
    testsupport::ExpectNoticeGoneBeside(n, "Read Success");
    ConfNoticeShow();
    PressWrite();
    testsupport::ExpectNoticeGoneBeside(n, "Write Success");
    ConfNoticeShow();
    PressRead();
    testsupport::ExpectNoticeGoneBeside(n, "Read Success");
}

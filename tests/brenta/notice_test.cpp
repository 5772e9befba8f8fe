// The notice "Reading the device, please wait ..." never stands beside the
// result of a read or a write.
#include "brenta_fixture.h"
#include "../support/notice_check.h"

using namespace bt;

TEST_F(BrentaTest, NoticeGoesWithTheResultOfEachReadAndWrite) {
    const testsupport::NoticeLiterals& n = testsupport::NoticeOf("Brenta");
    StartBrenta(Module(7));
    testsupport::ExpectNoticeGoneBeside(n, "Read Success");
    ConfNoticeShow();
    PressWrite();
    testsupport::ExpectNoticeGoneBeside(n, "Write Success");
    ConfNoticeShow();
    PressRead();
    testsupport::ExpectNoticeGoneBeside(n, "Read Success");
}

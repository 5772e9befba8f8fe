// The notice "Reading the device, please wait ..." never stands beside the
// result of a read or a write.
#include "brenta_fixture.h"
#include "../support/notice_check.h"

using namespace bt;

TEST_F(BrentaTest, NoticeGoesWithTheResultOfEachReadAndWrite) {
    const testsupport::NoticeLiterals& n = testsupport::NoticeOf("Brenta");
    StartProgram(Module(7), "COM9\n2");
    testsupport::ExpectNoticeGoneAfterRead(n);
    SetComTime(1, 1.0);  // a slow answer on a loaded machine stays an answer
    ConfNoticeShow();
    PressWrite();
    testsupport::ExpectNoticeGoneAfterWrite(n);
    ConfNoticeShow();
    PressRead();
    testsupport::ExpectNoticeGoneAfterRead(n);
}

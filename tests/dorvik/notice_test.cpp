// The notice "Reading the device, please wait ..." on the configuration
// page: gone with the result of each read and write, and shown again by the
// measuring switch of that page, after which the notice timer hides it again.
#include "dorvik_fixture.h"
#include "../support/notice_check.h"

using namespace dt;

namespace {
const testsupport::NoticeLiterals& kNotice = testsupport::NoticeOf("Dorvik");
}  // namespace

TEST_F(DorvikTest, NoticeGoesWithTheResultOfEachReadAndWrite) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(Module(), "COM9\n2"));
    testsupport::ExpectNoticeGoneAfterRead(kNotice);
    SetComTime(1, 1.0);  // a slow answer on a loaded machine stays an answer
    ConfNoticeShow();
    PressWrite();
    testsupport::ExpectNoticeGoneAfterWrite(kNotice);
    ConfNoticeShow();
    PressRead();
    testsupport::ExpectNoticeGoneAfterRead(kNotice);
}

// Each commit of the measuring switch of page 0, on and off, shows the
// notice; the next tick of the notice timer hides it and the timer stops.
TEST_F(DorvikTest, MeasuringSwitchShowsTheNoticeAndTheTimerHidesItAgain) {
    StartDorvik(Module());
    // The notice timer has had its first tick, as it has a while after start.
    UiTest_TickTimer(_vhgG31, kNotice.noticeTimer);
    ASSERT_EQ(testsupport::NoticeVisible(kNotice), 0);
    for (int on : {1, 0, 1, 0}) {
        Click(_vgP1, P1_MEASURE, on);
        ASSERT_EQ(Int(P1_MEASURE), on) << "measuring did not " << (on ? "start" : "stop");
        EXPECT_EQ(testsupport::NoticeVisible(kNotice), 1) << "switch " << on;
        EXPECT_EQ(UiTest_TickTimer(_vhgG31, kNotice.noticeTimer), 1) << "switch " << on << ": no timer to hide it";
        EXPECT_EQ(testsupport::NoticeVisible(kNotice), 0) << "switch " << on;
        EXPECT_EQ(UiTest_TickTimer(_vhgG31, kNotice.noticeTimer), 0) << "switch " << on << ": the timer runs on";
    }
    // The switch of page 1 leaves the notice of page 0 alone.
    Click(_vgP2, P2_MEASURE, 1);
    EXPECT_EQ(testsupport::NoticeVisible(kNotice), 0);
    Click(_vgP2, P2_MEASURE, 0);
}

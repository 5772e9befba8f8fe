/*
 * Loads the fixture panel, reads back integer, double and text values, and checks that a commit on
 * control 7 records one EVENT_COMMIT.
 */
#include "ui_fixture.h"

TEST_F(UiTest, LoadsPanelAndReadsValues) {
    long long v = 0;
    EXPECT_EQ(GetCtrlVal(panel, 2, &v), 0);
    EXPECT_EQ(v, 5);
    double d = 0;
    EXPECT_EQ(GetCtrlVal(panel, 3, &d), 0);
    EXPECT_DOUBLE_EQ(d, 1.5);
    char buf[64];
    EXPECT_EQ(GetCtrlVal(panel, 4, buf), 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(UiTest_Commit(panel, 7), 0);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].event, EVENT_COMMIT);
}

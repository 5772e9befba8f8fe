// Channel 2's T/C LO and T/C HI: while either is on, the second reading
// display of CH2 RTD LO (39, for T/C LO) or of CH2 RTD HI (50, for T/C HI)
// is blue too, though the point does not fill it; off, both are black.
#include "brenta2_fixture.h"

using namespace b2;

TEST_F(Brenta2Test, ChannelTwoThermocouplePointsTurnTheRtdSecondDisplayBlue) {
    Start();
    struct Case {
        const char* what;
        int toggle;
        int blue;   // turned blue with the point's reading
        int other;  // the other second display stays black
    };
    const Case cases[] = {{"CH2 T/C LO", P2_CAL24, 39, 50}, {"CH2 T/C HI", P2_CAL25, 50, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetInt(c.blue, 77, _vgP2);
        ASSERT_EQ(Click(_vgP2, c.toggle, 1), 0);
        EXPECT_EQ(Colour(_vgP2, c.blue), COLOR_BLUE);
        EXPECT_EQ(Colour(_vgP2, c.other), COLOR_BLACK);
        ASSERT_EQ(UiTest_TickTimer(_vgP2, 85), 1);
        EXPECT_EQ(Int(c.blue, _vgP2), 77) << "the point filled the display";
        ASSERT_EQ(Click(_vgP2, c.toggle, 0), 0);
        EXPECT_EQ(Colour(_vgP2, c.blue), COLOR_BLACK);
    }
    // Channel 1's T/C LO and T/C HI colour only their own two readings.
    for (int toggle : {int(P2_CAL14), int(P2_CAL15)}) {
        ASSERT_EQ(Click(_vgP2, toggle, 1), 0);
        EXPECT_EQ(Colour(_vgP2, 39), COLOR_BLACK) << toggle;
        EXPECT_EQ(Colour(_vgP2, 50), COLOR_BLACK) << toggle;
        ASSERT_EQ(Click(_vgP2, toggle, 0), 0);
    }
}

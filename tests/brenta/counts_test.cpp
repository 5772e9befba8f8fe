// The output-calibration counts (registers 10 to 13) read into their fields
// on both pages, and checked against 0 .. 32767 with both ends allowed and
// one past the upper end marked.
#include "brenta_fixture.h"

using namespace bt;

TEST_F(BrentaTest, CountsReachBothPagesAndTheirUpperEndPasses) {
    StartBrenta(Module(11));
    // Count fields by register: parameter page, calibration page.
    struct Field {
        int reg, page1, page2;
    };
    const Field fields[] = {{10, 58, 30}, {11, 57, 29}, {12, 56, 16}, {13, 55, 15}};
    // Four values of their own, 32767 in each register in turn.
    const int values[] = {32767, 27301, 5461, 0};
    for (int shift = 0; shift < 4; shift++) {
        SCOPED_TRACE("32767 in register " + std::to_string(10 + shift));
        for (int i = 0; i < 4; i++)
            sim->setHolding(static_cast<uint16_t>(fields[i].reg),
                            static_cast<uint16_t>(values[(i + 4 - shift) % 4]));
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        for (int i = 0; i < 4; i++) {
            const Field& f = fields[i];
            const int v = values[(i + 4 - shift) % 4];
            EXPECT_EQ(Int(f.page1, _vgP1), v) << "register " << f.reg;
            EXPECT_EQ(Int(f.page2, _vgP2), v) << "register " << f.reg;
            EXPECT_EQ(Bg(f.page1), COLOR_WHITE) << "register " << f.reg;
        }
        EXPECT_EQ(_fn_OOR_All(), 0);
    }
    // One past the upper end, in each register in turn: 40000 reads as the
    // negative word -25536, and only that register's field is marked.
    for (int bad = 0; bad < 4; bad++) {
        SCOPED_TRACE("40000 in register " + std::to_string(10 + bad));
        for (int i = 0; i < 4; i++)
            sim->setHolding(static_cast<uint16_t>(fields[i].reg),
                            static_cast<uint16_t>(i == bad ? 40000 : values[i]));
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        for (int i = 0; i < 4; i++) {
            const Field& f = fields[i];
            EXPECT_EQ(Int(f.page1, _vgP1), i == bad ? -25536 : values[i]) << "register " << f.reg;
            EXPECT_EQ(Int(f.page2, _vgP2), i == bad ? -25536 : values[i]) << "register " << f.reg;
            EXPECT_EQ(Bg(f.page1), i == bad ? COLOR_RED : COLOR_WHITE) << "register " << f.reg;
        }
        EXPECT_EQ(_fn_OOR_All(), -1);
    }
}

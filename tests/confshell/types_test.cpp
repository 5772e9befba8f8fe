// The shared tables of the per-field helpers: the register coding, the
// input-type keys and the rated input ranges in degrees F.
#include <gtest/gtest.h>

#include <cmath>

#include "fields.h"
#include "userint.h"

TEST(FieldCodingTest, ValueTimesScaleRounded) {
    struct Case {
        double value;
        int decimals;
        short word;
    };
    const Case cases[] = {
        {-10.0, 3, -10000}, {10.0, 3, 10000}, {-60.0, 2, -6000}, {60.0, 2, 6000},
        {-50.0, 0, -50},    {1000.0, 0, 1000}, {-166.5, 1, -1665}, {3272.0, 0, 3272},
        {1.25, 2, 125},     {0.0005, 3, 1},     {-2.0, 1, -20},     {3000.0, 1, 30000},
        {-3000.0, 1, -30000}, {166.54, 1, 1665}, {static_cast<float>(-0.3), 1, -3},
    };
    // Each value is scaled by ten to the decimals and rounded, e.g. 1.25 with 2 decimals gives
    // 125, 166.54 with 1 gives 1665.
    for (const Case& c : cases)
        EXPECT_EQ(FieldCoding(c.value, c.decimals), c.word) << c.value << " / " << c.decimals;
    // 5000 with 1 decimal scales to 50000, past a short, so the word stops at 32767.
    EXPECT_EQ(FieldCoding(5000.0, 1), 32767) << "clamped, never wrapped";
    EXPECT_EQ(FieldCoding(std::nan(""), 1), 0);
}

TEST(InputTypeTest, KeysSelectTheirTypes) {
    // A key's position here is its type: 'K' selects 1, 'I' selects 12.
    const char* keys = "JKTEBRSNCMPVI";
    for (int i = 0; i < 13; i++) {
        EXPECT_EQ(InputTypeOfKey(keys[i]), i);
        // Adding 32 gives each ASCII capital's small letter.
        EXPECT_EQ(InputTypeOfKey(keys[i] + 32), i) << "lower case";
    }
    // Keys outside the string, in either case, give -1.
    for (int k : {int('X'), int('x'), int('A'), int('1'), int(KEY_ENTER), 0x5004B /* Ctrl+Shift+K */})
        EXPECT_EQ(InputTypeOfKey(k), -1) << k;
}

TEST(InputTypeTest, RatedRangeInDegreesF) {
    struct Case {
        int type, unit;
        float min, max;
    };
    // Type 12 gives 0 to 24 under either unit.
    const Case cases[] = {{1, 1, -58, 2498}, {4, 1, 32, 3182}, {2, 1, -454, 752},
                          {10, 1, -328, 1112}, {9, 1, -60, 60}, {11, 1, -10, 10},
                          {12, 1, 0, 24},      {12, 0, 0, 24},  {8, 0, -50, 1800}};
    for (const Case& c : cases) {
        float mn = 0, mx = 0;
        ASSERT_TRUE(RatedInputRange(c.type, c.unit, &mn, &mx));
        EXPECT_FLOAT_EQ(mn, c.min) << c.type;
        EXPECT_FLOAT_EQ(mx, c.max) << c.type;
    }
    // Type 13 is past the last type: the call fails and leaves the outputs as they were.
    float a = 1, b = 2;
    EXPECT_FALSE(RatedInputRange(13, 0, &a, &b));
    EXPECT_EQ(a, 1);
}

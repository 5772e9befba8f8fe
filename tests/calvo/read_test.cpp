// Read From Device: the 32 registers into the panel, the 18 input ranges,
// the dump, the range checks, values the panel cannot show, the device check.
#include "calvo_fixture.h"

using namespace cv;

namespace {

// The 18 input ranges: caption, rated range, decimals, offset limit text.
struct RangeCase {
    int code;
    const char* caption;
    double min, max;
    int decimals;
    const char* offsetText;
};
const RangeCase kRanges[] = {
    {0, "-480~480mV", -480, 480, 1, "- 48.0   ~   + 48.0"},
    {1, "-240~240mV", -240, 240, 2, "- 24.00   ~   + 24.00"},
    {2, "-120~120mV", -120, 120, 2, "- 12.00   ~   + 12.00"},
    {3, "-60~60mV", -60, 60, 2, "- 6.00   ~   + 6.00"},
    {4, "-30~30mV", -30, 30, 2, "- 3.00   ~   + 3.00"},
    {5, "-15~15mV", -15, 15, 2, "- 1.50   ~   + 1.50"},
    {6, "-96~96V", -96, 96, 2, "- 9.60   ~   + 9.60"},
    {7, "-48~48V", -48, 48, 2, "- 4.80   ~   + 4.80"},
    {8, "-24~24V", -24, 24, 2, "- 2.40   ~   + 2.40"},
    {9, "-12~12V", -12, 12, 2, "- 1.20   ~   + 1.20"},
    {10, "-6~6V", -6, 6, 2, "- 0.60   ~   + 0.60"},
    {11, "-3~3V", -3, 3, 2, "- 0.30   ~   + 0.30"},
    {12, "0~177mA", 0, 177, 2, "- 8.85   ~   + 8.85"},
    {13, "0~88mA", 0, 88, 2, "- 4.40   ~   + 4.40"},
    {14, "0~44mA", 0, 44, 2, "- 2.20   ~   + 2.20"},
    {15, "0~22mA", 0, 22, 2, "- 1.10   ~   + 1.10"},
    {16, "0~11mA", 0, 11, 2, "- 0.55   ~   + 0.55"},
    {17, "0~5.5mA", 0, 5.5, 2, "- 0.27   ~   + 0.27"},
};

}  // namespace

// Each range code read into either channel: caption, the indicator of the
// code alone visible, rated range, decimals and register scale of the range
// and offset fields, the offset limit.
TEST_F(CalvoTest, TheEighteenRangesDecode) {
    StartCalvo(Module());
    for (const RangeCase& c : kRanges) {
        for (int channel : {1, 2}) {
            SCOPED_TRACE(std::string(c.caption) + (channel == 1 ? " channel 1" : " channel 2"));
            // The other channel, which keeps its range: caption and pictures.
            const int otherCaption = channel == 1 ? P1_CAPTION2 : P1_CAPTION1;
            const std::string otherBefore = Text(otherCaption);
            const std::vector<int> otherPictures = channel == 1 ? std::vector<int>{P1_US2_LO, P1_US2_HI, P1_US2_OS}
                                                                : std::vector<int>{P1_US1_LO, P1_US1_HI, P1_US1_OS};
            const std::string otherPicture = UiTest_PictureFile(_vgP1, otherPictures[0]);
            const int typeReg = channel == 1 ? 0 : 23, loReg = channel == 1 ? 2 : 25, hiReg = channel == 1 ? 3 : 26;
            const int scale = c.decimals == 1 ? 10 : 100;
            sim->setHolding(static_cast<uint16_t>(typeReg), static_cast<uint16_t>(c.code));
            // The limits at the rated range.
            sim->setHolding(static_cast<uint16_t>(loReg), static_cast<uint16_t>(static_cast<int16_t>(c.min * scale)));
            sim->setHolding(static_cast<uint16_t>(hiReg), static_cast<uint16_t>(static_cast<int16_t>(c.max * scale)));
            // Each channel's offset register a word of its own: -7 for PV1,
            // 9 for PV2 (within every range's offset limit).
            sim->setHolding(6, static_cast<uint16_t>(-7));
            sim->setHolding(7, 9);
            PressRead();
            ASSERT_EQ(Status(), "Read Success");
            const int caption = channel == 1 ? P1_CAPTION1 : P1_CAPTION2;
            const int lo = channel == 1 ? P1_IRNG1_LO : P1_IRNG2_LO, hi = channel == 1 ? P1_IRNG1_HI : P1_IRNG2_HI;
            const int rmin = channel == 1 ? P1_IRNG1_RMIN : P1_IRNG2_RMIN;
            const int rmax = channel == 1 ? P1_IRNG1_RMAX : P1_IRNG2_RMAX;
            const int os = channel == 1 ? P1_PV1_OS : P1_PV2_OS, osText = channel == 1 ? P1_OS1_TEXT : P1_OS2_TEXT;
            EXPECT_EQ(Text(caption), c.caption);
            EXPECT_EQ(Int(channel == 1 ? P1_TYPE1 : P1_TYPE2), c.code);
            const int first = channel == 1 ? 70 : 94;
            for (int k = 0; k < 18; k++) {
                int id = channel == 1 ? (k == 0 ? 70 : 75 + k) : first + k;
                EXPECT_EQ(Attr(id, ATTR_VISIBLE), k == c.code ? 1 : 0) << id;
            }
            EXPECT_DOUBLE_EQ(Num(rmin), c.min);
            EXPECT_DOUBLE_EQ(Num(rmax), c.max);
            EXPECT_NEAR(Num(lo), c.min, 1e-6);
            EXPECT_NEAR(Num(hi), c.max, 1e-6);
            EXPECT_EQ(Attr(lo, ATTR_PRECISION), c.decimals);
            EXPECT_EQ(Attr(os, ATTR_PRECISION), c.decimals);
            EXPECT_NEAR(Num(os), (channel == 1 ? -7.0 : 9.0) / scale, 1e-6);
            EXPECT_EQ(Text(osText), c.offsetText);
            EXPECT_EQ(Bg(lo), COLOR_WHITE);
            EXPECT_EQ(Bg(hi), COLOR_WHITE);
            // The unit pictures of the range's group: mV for the codes 0..5,
            // V for 6..11, mA for 12..17.
            const int source = c.code <= 5 ? P1_SRC_MV : c.code <= 11 ? P1_SRC_V : P1_SRC_MA;
            const std::vector<int> pictures = channel == 1 ? std::vector<int>{P1_US1_LO, P1_US1_HI, P1_US1_OS}
                                                           : std::vector<int>{P1_US2_LO, P1_US2_HI, P1_US2_OS};
            for (int p : pictures) {
                EXPECT_FALSE(UiTest_PictureFile(_vgP1, p).empty()) << p;
                EXPECT_EQ(UiTest_PictureFile(_vgP1, p), UiTest_PictureFile(_vgP1, source)) << p;
            }
            EXPECT_EQ(Text(otherCaption), otherBefore);
            for (int p : otherPictures) EXPECT_EQ(UiTest_PictureFile(_vgP1, p), otherPicture) << p;
        }
    }
}

// Every register of the block holds a value of its own (two blocks, so that
// also the few-valued selectors differ pairwise in one of them): a field read
// from a wrong or swapped register shows the wrong value.
TEST_F(CalvoTest, EveryRegisterReachesItsOwnField) {
    struct Block {
        const char* name;
        int savedId, savedBaud;   // the module's address and baud code (registers 19, 20)
        int16_t words[32];
        // What the panel shows.
        int type1;
        const char* caption1;
        double lo1, hi1, outLo, outHi, os1, os2;
        int dir1;
        const char *dirCover1, *errCover1;
        int err1, cnt1_4, cnt1_20, cnt2_4, cnt2_20, a, b, c, mode, sqrt, id, baud;
        int type2;
        const char* caption2;
        double lo2, hi2;
        int dir2;
        const char *dirCover2, *errCover2;
        int err2, filter;
    };
    const Block blocks[] = {
        {"first", 1, 3,
         {4, 101, -2345, 2876, 40, 205, 123, -177, 0, 2, 1111, 2222, 3333, 4444, 7, -5, 9, 1, 1, 1, 3, 606, 707, 14,
          808, 456, 3210, 1, 0, 5, 9001, 9002},
         4, "-30~30mV", -23.45, 28.76, 4.0, 20.5, 1.23, -1.77, 0, "0/4mA~20mA", "Cut", 2, 1111, 2222, 3333, 4444, 7, -5,
         9, 1, 1, 1, 3, 14, "0~44mA", 4.56, 32.10, 1, "20mA~0/4mA", "Down Scale", 0, 5},
        {"second", 255, 1,
         {0, -101, -4123, 3987, -155, 1234, -321, 89, 1, 1, 5555, 6666, 7777, 8888, -11, 13, 3, 2, 0, 255, 1, 616, 717,
          9, 818, -987, 1056, 1, 0, 8, 9101, 9102},
         0, "-480~480mV", -412.3, 398.7, -15.5, 123.4, -32.1, 0.89, 1, "20mA~0/4mA", "Up Scale", 1, 5555, 6666, 7777,
         8888, -11, 13, 3, 2, 0, 255, 1, 9, "-12~12V", -9.87, 10.56, 1, "20mA~0/4mA", "Down Scale", 0, 8},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.name);
        TearDown();
        SetUp();
        StartCalvo(Module(3, b.savedId, b.savedBaud));
        ASSERT_EQ(sim->address(), b.savedId);
        for (int r = 0; r < 32; r++)
            if (r != 19 && r != 20) sim->setHolding(static_cast<uint16_t>(r), static_cast<uint16_t>(b.words[r]));
        ASSERT_EQ(sim->holding(19), b.words[19]);
        ASSERT_EQ(sim->holding(20), b.words[20]);
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        EXPECT_EQ(Int(P1_TYPE1), b.type1);
        EXPECT_EQ(Text(P1_CAPTION1), b.caption1);
        EXPECT_NEAR(Num(P1_IRNG1_LO), b.lo1, 1e-4);
        EXPECT_NEAR(Num(P1_IRNG1_HI), b.hi1, 1e-4);
        EXPECT_NEAR(Num(P1_ORNG_LO), b.outLo, 1e-4);
        EXPECT_NEAR(Num(P1_ORNG_HI), b.outHi, 1e-4);
        EXPECT_NEAR(Num(P1_PV1_OS), b.os1, 1e-4);
        EXPECT_NEAR(Num(P1_PV2_OS), b.os2, 1e-4);
        EXPECT_EQ(Int(P1_DIR1), b.dir1);
        EXPECT_EQ(Text(P1_DIR1_COVER), b.dirCover1);
        EXPECT_EQ(Int(P1_ERR1), b.err1);
        EXPECT_EQ(Text(P1_ERR1_COVER), b.errCover1);
        EXPECT_EQ(Int(P1_CNT1_4), b.cnt1_4);
        EXPECT_EQ(Int(P1_CNT1_20), b.cnt1_20);
        EXPECT_EQ(Int(P1_CNT2_4), b.cnt2_4);
        EXPECT_EQ(Int(P1_CNT2_20), b.cnt2_20);
        EXPECT_EQ(Int(P1_A), b.a);
        EXPECT_EQ(Int(P1_B), b.b);
        EXPECT_EQ(Int(P1_C), b.c);
        EXPECT_EQ(Int(P1_MODE), b.mode);
        EXPECT_EQ(Int(P1_SQRT), b.sqrt);
        EXPECT_EQ(Int(P1_ID), b.id);
        EXPECT_EQ(Int(P1_BAUD), b.baud);
        EXPECT_EQ(Int(P1_TYPE2), b.type2);
        EXPECT_EQ(Text(P1_CAPTION2), b.caption2);
        EXPECT_NEAR(Num(P1_IRNG2_LO), b.lo2, 1e-4);
        EXPECT_NEAR(Num(P1_IRNG2_HI), b.hi2, 1e-4);
        EXPECT_EQ(Int(P1_DIR2), b.dir2);
        EXPECT_EQ(Text(P1_DIR2_COVER), b.dirCover2);
        EXPECT_EQ(Int(P1_ERR2), b.err2);
        EXPECT_EQ(Text(P1_ERR2_COVER), b.errCover2);
        EXPECT_EQ(Int(P1_FILTER), b.filter);
        // A selector set from a register it cannot show keeps its old item
        // and turns red: none did.
        for (int ring : {P1_TYPE1, P1_TYPE2, P1_DIR1, P1_DIR2, P1_ERR1, P1_ERR2, P1_MODE, P1_SQRT, P1_BAUD, P1_FILTER})
            EXPECT_NE(Bg(ring), COLOR_RED) << ring;
        // The addresses 1 and 255 are the ends of the ID's range.
        EXPECT_EQ(Bg(P1_ID), COLOR_WHITE);
        // The dump of this read names each word at its own address.
        const std::string dump = ReadFile("dump_EEPROM.txt");
        const size_t head = dump.rfind("addr 0x0000 ~ 0x001f \n");
        ASSERT_NE(head, std::string::npos);
        for (int r = 0; r < 32; r++) {
            char line[32];
            std::snprintf(line, sizeof line, "0x00%02x \t%6d \t\t", r, b.words[r]);
            EXPECT_NE(dump.find(line, head), std::string::npos) << line;
        }
    }
}

// Code 0 travels as value x 10, every other code as value x 100; the write
// codes what the read decoded.
TEST_F(CalvoTest, RangeRegistersRoundTrip) {
    SimModule m = Module();
    m.holding[0] = 0;
    m.holding[2] = static_cast<uint16_t>(-4800);
    m.holding[3] = 4800;
    m.holding[23] = 14;
    m.holding[25] = 400;
    m.holding[26] = 2000;
    StartCalvo(m);
    EXPECT_EQ(Text(P1_CAPTION1), "-480~480mV");
    EXPECT_DOUBLE_EQ(Num(P1_IRNG1_LO), -480.0);
    EXPECT_DOUBLE_EQ(Num(P1_IRNG1_HI), 480.0);
    EXPECT_EQ(Text(P1_CAPTION2), "0~44mA");
    EXPECT_DOUBLE_EQ(Num(P1_IRNG2_LO), 4.00);
    EXPECT_DOUBLE_EQ(Num(P1_IRNG2_HI), 20.00);
    // 0~177mA upper limit 177.00 is written as 17700.
    SetInt(P1_TYPE2, 12);
    _gvCH = 2;
    _fn_Affected_by_Type_only_x(2);
    SetNum(P1_IRNG2_HI, 177.0);
    SetNum(P1_IRNG1_LO, -480.0);
    ASSERT_EQ(PressWrite(), 0);
    ASSERT_EQ(Status(), "Write Success");
    EXPECT_EQ(static_cast<int16_t>(sim->holding(2)), -4800);
    EXPECT_EQ(static_cast<int16_t>(sim->holding(26)), 17700);
    EXPECT_EQ(sim->holding(23), 12);
}

// Code 17's offset limit is 0.27 (not 0.275): 0.27 passes on the float edge,
// 0.28 does not.
TEST_F(CalvoTest, OffsetLimitOfCode17OnTheFloatEdge) {
    SimModule m = Module();
    m.holding[23] = 17;
    m.holding[25] = 0;
    m.holding[26] = 550;
    StartCalvo(m);
    EXPECT_EQ(Text(P1_OS2_TEXT), "- 0.27   ~   + 0.27");
    _gvCH = 2;
    for (double v : {0.27, -0.27}) {
        SetNum(P1_PV2_OS, v);
        EXPECT_EQ(_mf_32_OS__usr_OOR(), 0) << v;
        EXPECT_EQ(Bg(P1_PV2_OS), COLOR_WHITE);
    }
    for (double v : {0.28, -0.28}) {
        SetNum(P1_PV2_OS, v);
        EXPECT_EQ(_mf_32_OS__usr_OOR(), -1) << v;
        EXPECT_EQ(Bg(P1_PV2_OS), COLOR_RED);
    }
    SetNum(P1_PV2_OS, 0.27);
    ASSERT_EQ(PressWrite(), 0);
    EXPECT_EQ(static_cast<int16_t>(sim->holding(7)), 27);
}

TEST_F(CalvoTest, DumpFileIsExact) {
    StartCalvo(Module());
    const std::string dump = ReadFile("dump_EEPROM.txt");
    const char* names[32] = {"Type1", "xxxxxxxxUnit1", "LLi_usr_1", "ULi_usr_1", "LLo_usr_1", "ULo_usr_1",
                             "Offset_1", "Offset_2", "dir_1", "err_1", "LPCo1", "UPCo1", "LPCo2", "UPCo2",
                             "A", "B", "C", "Mode", "SQRT", "ID", "BR", "xxxxxxxxSetCalFg", "xxxxxxxxSP",
                             "Type2", "xxxxxxxxUnit2", "LLi_usr_2", "ULi_usr_2", "dir_2", "err_2", "Filter",
                             "ID_b", "BR_b"};
    std::string want = std::string(51, '=') + "\nmG32.c\tfnLog_Dump_EEPROM() open this file\n" +
                       std::string(51, '=') + "\n\naddr 0x0000 ~ 0x001f \n";
    for (int i = 0; i < 32; i++) {
        char line[96];
        std::snprintf(line, sizeof line, "0x00%02x \t%6d \t\t%s\n", i, static_cast<int16_t>(sim->holding(static_cast<uint16_t>(i))),
                      names[i]);
        want += line;
    }
    EXPECT_EQ(dump, want);
    // The next read appends 37 lines more.
    PressRead();
    EXPECT_EQ(ReadFile("dump_EEPROM.txt"), want + want);
}

TEST_F(CalvoTest, DumpNamesRepeatTheLastOneWhenTheListEndsEarly) {
    WriteFile("parameter_Calvo.dat", "Type1 Unit1\n");
    StartCalvo(Module());
    const std::string dump = ReadFile("dump_EEPROM.txt");
    EXPECT_NE(dump.find("0x0001 \t     0 \t\tUnit1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0x001f \t     2 \t\tUnit1\n"), std::string::npos) << dump;
}

TEST_F(CalvoTest, OutOfRangeFieldsAreRed) {
    SimModule m = Module();
    m.holding[10] = 40000;   // a count read as a negative word
    StartCalvo(m);
    EXPECT_EQ(Int(P1_CNT1_4), -25536);
    EXPECT_EQ(Bg(P1_CNT1_4), COLOR_RED);
    EXPECT_EQ(Bg(P1_CNT1_20), COLOR_WHITE);
    sim->setHolding(19, 1);
    // An ID of 0 in the register: the module answers at 1 still (it cannot hold 0).
    SetInt(P1_ID, 0);
    EXPECT_EQ(_fn_OOR_All() < 0, true);
    EXPECT_EQ(Bg(P1_ID), COLOR_RED);
    // The whole value counts: 65537 is out of range, not 1.
    SetInt(P1_ID, 65537);
    EXPECT_EQ(_fn_OOR_other(_vgP1, P1_ID, Int(P1_ID), 1, 255), -1);
    EXPECT_EQ(Bg(P1_ID), COLOR_RED);
    SetInt(P1_ID, 255);
    EXPECT_EQ(_fn_OOR_other(_vgP1, P1_ID, Int(P1_ID), 1, 255), 0);
    EXPECT_EQ(Bg(P1_ID), COLOR_WHITE);
    UiTest_Commit(_vgP1, P1_ID);
    EXPECT_EQ(Bg(P1_ID), COLOR_WHITE);
    SetInt(P1_ID, 256);
    UiTest_Commit(_vgP1, P1_ID);
    EXPECT_EQ(Bg(P1_ID), COLOR_RED);
}

// A read word beyond its field's range turns that field red and no other,
// channel by channel and point by point; the words in range leave every
// field white.
TEST_F(CalvoTest, AWordBeyondItsRangeMarksItsOwnFieldAlone) {
    struct Case {
        const char* name;
        int reg, value, control;
    };
    // Channel 1 on -480~480mV (one decimal, offset within 48.0), channel 2
    // on 0~44mA (two decimals, offset within 2.20); counts 0 .. 32767.
    const Case cases[] = {
        {"nothing beyond", -1, 0, 0},
        {"channel 1 low limit", 2, -4801, P1_IRNG1_LO},
        {"channel 1 high limit", 3, 4801, P1_IRNG1_HI},
        {"channel 2 low limit", 25, -1, P1_IRNG2_LO},
        {"channel 2 high limit", 26, 4401, P1_IRNG2_HI},
        {"PV1 offset", 6, 481, P1_PV1_OS},
        {"PV2 offset", 7, -221, P1_PV2_OS},
        {"output 1 at 0/4 mA", 10, -1, P1_CNT1_4},
        {"output 1 at 20 mA", 11, -32768, P1_CNT1_20},
        {"output 2 at 0/4 mA", 12, -2, P1_CNT2_4},
        {"output 2 at 20 mA", 13, -3, P1_CNT2_20},
    };
    const int fields[] = {P1_IRNG1_LO, P1_IRNG1_HI, P1_IRNG2_LO, P1_IRNG2_HI, P1_PV1_OS, P1_PV2_OS,
                          P1_CNT1_4,   P1_CNT1_20,  P1_CNT2_4,   P1_CNT2_20,  P1_ID};
    StartCalvo(Module());
    // The counts at the ends of their range, each output's two points
    // different: all in range.
    std::vector<int> held = Block();
    held[10] = 0;
    held[11] = 32767;
    held[12] = 32767;
    held[13] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int r = 0; r < 32; r++)
            if (r != 19 && r != 20) sim->setHolding(static_cast<uint16_t>(r), static_cast<uint16_t>(held[static_cast<size_t>(r)]));
        if (c.reg >= 0) sim->setHolding(static_cast<uint16_t>(c.reg), static_cast<uint16_t>(c.value));
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        for (int f : fields) EXPECT_EQ(Bg(f), f == c.control ? COLOR_RED : COLOR_WHITE) << f;
    }
}

// The full range check of the panel: each field it covers, put beyond its
// range on the panel alone, makes the sum negative and turns that field
// alone red; back in range, the sum is 0 and every field white. Channel 1 on
// -480~480mV, channel 2 on 0~44mA, output 1 rated 0.0 .. 480.0; a count
// field takes no count above 32767.
TEST_F(CalvoTest, FullCheckCoversEveryFieldOfBothChannels) {
    struct Case {
        const char* name;
        int control;
        double bad;
    };
    const Case cases[] = {
        {"channel 1 low limit", P1_IRNG1_LO, -480.1},  {"channel 1 high limit", P1_IRNG1_HI, 480.1},
        {"channel 2 low limit", P1_IRNG2_LO, -0.01},   {"channel 2 high limit", P1_IRNG2_HI, 44.01},
        {"PV1 offset", P1_PV1_OS, 48.1},               {"PV2 offset", P1_PV2_OS, -2.21},
        {"output 1 at 0/4 mA", P1_CNT1_4, -1},         {"output 1 at 20 mA", P1_CNT1_20, -2},
        {"output 2 at 0/4 mA", P1_CNT2_4, -3},         {"output 2 at 20 mA", P1_CNT2_20, -4},
        {"ID 0", P1_ID, 0},                            {"ID 256", P1_ID, 256},
        {"output-1 low limit", P1_ORNG_LO, -0.1},      {"output-1 high limit", P1_ORNG_HI, 480.1},
        {"coefficient C", P1_C, 0},
    };
    const int fields[] = {P1_IRNG1_LO, P1_IRNG1_HI, P1_IRNG2_LO, P1_IRNG2_HI, P1_PV1_OS, P1_PV2_OS, P1_CNT1_4,
                          P1_CNT1_20,  P1_CNT2_4,   P1_CNT2_20,  P1_ID,       P1_ORNG_LO, P1_ORNG_HI, P1_C};
    StartCalvo(Module());
    ASSERT_EQ(_fn_OOR_All(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double good = Num(c.control);
        SetNum(c.control, c.bad);
        EXPECT_LT(_fn_OOR_All(), 0);
        for (int f : fields) EXPECT_EQ(Bg(f), f == c.control ? COLOR_RED : COLOR_WHITE) << f;
        SetNum(c.control, good);
        EXPECT_EQ(_fn_OOR_All(), 0);
        for (int f : fields) EXPECT_EQ(Bg(f), COLOR_WHITE) << f;
    }
}

// Register words that index a list (range code, direction, fault signal,
// mode, square root, baud code, filter) are checked before they are shown:
// an impossible value marks its field red and keeps it out of the write.
TEST_F(CalvoTest, ValuesThePanelCannotShowAreMarkedAndNotWritten) {
    struct Case {
        int reg, value, control;
    } cases[] = {
        {0, 18, P1_TYPE1}, {0, -1, P1_TYPE1}, {23, -1, P1_TYPE2}, {23, 18, P1_TYPE2}, {8, 2, P1_DIR1}, {27, 7, P1_DIR2}, {9, 3, P1_ERR1},
        {28, -2, P1_ERR2}, {17, 9, P1_MODE}, {18, 2, P1_SQRT}, {29, 10, P1_FILTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reg);
        TearDown();
        SetUp();
        SimModule m = Module();
        m.holding[static_cast<size_t>(c.reg)] = static_cast<uint16_t>(c.value);
        StartCalvo(m);
        EXPECT_EQ(Status(), "Read Success");
        EXPECT_EQ(Bg(c.control), COLOR_RED);
        size_t from = sim->frameCount();
        ASSERT_EQ(PressWrite(), 0);
        for (const SimFrame& f : FramesFrom(from)) {
            if (Fn(f) == 5 || Fn(f) == 6) {
                EXPECT_NE(Reg(f), c.reg) << "the register was written";
            }
        }
        EXPECT_EQ(static_cast<int16_t>(sim->holding(static_cast<uint16_t>(c.reg))), c.value);
        EXPECT_EQ(ReadFile("Para_W_tmp.txt").find([&] {
                      char r[8];
                      std::snprintf(r, sizeof r, "%04x\t", c.reg);
                      return std::string(r);
                  }()),
                  std::string::npos);
        // Once the user chose an item, the field is written again.
        if (c.control != P1_SQRT && c.control != P1_DIR1 && c.control != P1_DIR2) {
            SetCtrlIndex(_vgP1, c.control, 0);
            UiTest_Commit(_vgP1, c.control);
            EXPECT_EQ(Bg(c.control), COLOR_WHITE);
        }
    }
}

// Firmware 3 shows the filter ring; firmware 2 keeps it hidden, holding the
// module's value for the write.
TEST_F(CalvoTest, FirmwareDecidesTheFilter) {
    for (int fw : {2, 3}) {
        SCOPED_TRACE(fw);
        TearDown();
        SetUp();
        SimModule m = Module(fw);
        m.holding[29] = 4;
        StartCalvo(m);
        EXPECT_EQ(Attr(P1_FILTER, ATTR_VISIBLE), fw >= 3 ? 1 : 0);
        EXPECT_EQ(Int(P1_FILTER), 4);
    }
}

TEST_F(CalvoTest, ChangedModuleIsNotRead) {
    SimModule m = Module();
    StartCalvo(m);
    // Another firmware byte is another module.
    sim->setInput(0x1F00, static_cast<uint16_t>(m.mcode() + 1));
    sim->setHolding(2, 1234);
    // The Read button comes back usable even when something had dimmed it.
    SetCtrlAttribute(_vgP1, P1_READ, ATTR_DIMMED, 1);
    PressRead();
    EXPECT_TRUE(PopupShown("Device has been changed.\n Please re-scan device.", ""));
    EXPECT_DOUBLE_EQ(Num(P1_IRNG1_LO), 0.0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_NE(Log().find("Determine if device replaced. \n\n"), std::string::npos);
    EXPECT_FALSE(ScannerStarted(200));
}

TEST_F(CalvoTest, SilentModuleMakesTheReadFail) {
    StartCalvo(Module());
    sim->injectFault({SimFaultKind::Silent, 1000, 0});
    PressRead();
    EXPECT_EQ(Status(), "Read Fail");
    EXPECT_TRUE(PopupShown("Modbus read hardware information fail", "button Read From Device"));
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    sim->clearFaults();
    // A block read that fails: one try, the panel as it was.
    sim->injectFault({SimFaultKind::Delay, 1, 0});
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    UiTest_ClearPopups();
    PressRead();
    EXPECT_EQ(Status(), "Read Fail");
    EXPECT_TRUE(PopupShown("Modbus read fail, try again", "Read From Device"));
    EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 0);
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
}

// The panel pieces on the test program's panel: values a ring or switch
// cannot show, list items pruned by firmware, the Modbus-control dimming and
// the selection marks.
#include "conf_fixture.h"

using namespace ct;

TEST_F(ConfTest, ValueAChoiceCannotShowIsMarkedUntilChosen) {
    EXPECT_TRUE(ConfShowChoice(_vgP1, FILTER, 0, false));
    EXPECT_EQ(ConfGetInt(_vgP1, FILTER), 0);
    EXPECT_FALSE(ConfFieldUnshown(_vgP1, FILTER));

    EXPECT_FALSE(ConfShowChoice(_vgP1, FILTER, 5, false));  // no item holds 5
    EXPECT_EQ(ConfGetInt(_vgP1, FILTER), 0);                 // left as it was
    EXPECT_TRUE(ConfFieldUnshown(_vgP1, FILTER));
    EXPECT_EQ(Attr(_vgP1, FILTER, ATTR_TEXT_BGCOLOR), COLOR_RED);
    EXPECT_FALSE(ConfFieldUnshown(_vgP2, FILTER));  // by panel and control

    EXPECT_FALSE(ConfShowChoice(_vgP1, DIR, 2, true));
    EXPECT_TRUE(ConfFieldUnshown(_vgP1, DIR));
    EXPECT_TRUE(ConfShowChoice(_vgP1, DIR, 1, true));  // a later read that can show it
    EXPECT_FALSE(ConfFieldUnshown(_vgP1, DIR));
    EXPECT_EQ(Attr(_vgP1, DIR, ATTR_TEXT_BGCOLOR), COLOR_WHITE);

    ConfFieldChosen(_vgP1, FILTER);  // the user set it
    EXPECT_FALSE(ConfFieldUnshown(_vgP1, FILTER));
    EXPECT_EQ(Attr(_vgP1, FILTER, ATTR_TEXT_BGCOLOR), COLOR_WHITE);

    ConfShowChoice(_vgP1, UNIT, 7, false);
    ConfPanelReset();
    EXPECT_FALSE(ConfFieldUnshown(_vgP1, UNIT));
}

TEST_F(ConfTest, ListItemsArePrunedByFirmwareOncePerRun) {
    const PruneRule rules[] = {{&_vgP1, MODE, 6, 2, 2, 0}, {&_vgP1, FAULT, 4, 2, 1, 31}};
    auto items = [](int control) {
        int n = 0;
        GetNumListItems(_vgP1, control, &n);
        return n;
    };
    const int height = Attr(_vgP1, FAULT, ATTR_HEIGHT);
    ConfPruneByFirmware(rules, 2, 6);  // new enough for both
    EXPECT_EQ(items(MODE), 4);
    EXPECT_EQ(items(FAULT), 3);
    ConfPruneByFirmware(rules, 2, 5);
    EXPECT_EQ(items(MODE), 2);
    EXPECT_EQ(items(FAULT), 3);
    EXPECT_EQ(Attr(_vgP1, FAULT, ATTR_HEIGHT), height);
    ConfPruneByFirmware(rules, 2, 3);
    EXPECT_EQ(items(MODE), 2);  // once per run
    EXPECT_EQ(items(FAULT), 2);
    EXPECT_EQ(Attr(_vgP1, FAULT, ATTR_HEIGHT), 31);
    ConfPruneByFirmware(rules, 2, 3);
    EXPECT_EQ(items(FAULT), 2);
    // A value the pruned list no longer offers is one it cannot show.
    EXPECT_FALSE(ConfShowChoice(_vgP1, MODE, 3, false));
}

// A rule whose item is still in the list after its pruning (the second item
// of three) takes it once: a second read leaves the third item in place.
TEST_F(ConfTest, AnItemInsideTheListIsPrunedOnce) {
    const PruneRule rules[] = {{&_vgP1, FAULT, 4, 1, 1, 0}};
    int n = 0;
    GetNumListItems(_vgP1, FAULT, &n);
    ASSERT_EQ(n, 3);
    char third[64] = "";
    GetLabelFromIndex(_vgP1, FAULT, 2, third);
    for (int read = 0; read < 3; read++) ConfPruneByFirmware(rules, 1, 3);
    GetNumListItems(_vgP1, FAULT, &n);
    EXPECT_EQ(n, 2);
    char second[64] = "";
    GetLabelFromIndex(_vgP1, FAULT, 1, second);
    EXPECT_STREQ(second, third);
}

TEST_F(ConfTest, ModbusControlsDimAndUndimTogether) {
    const CtrlRef controls[] = {{&_vgP1, READ}, {&_vgP1, WRITE}, {&_vgP2, TOGGLE_HI}};
    const ModbusControls l = {controls, 3, nullptr};
    for (int flag : {0, 1, 5, 1}) {
        ConfModbusButtonToggle(l, flag);
        for (const CtrlRef& c : controls)
            EXPECT_EQ(Attr(*c.panel, c.control, ATTR_DIMMED), flag == 1 ? 0 : 1)
                << c.control << " flag " << flag;
    }
    EXPECT_EQ(Attr(_vgP2, TOGGLE_LO, ATTR_DIMMED), 0);  // not in the list
}

TEST_F(ConfTest, OneMarkBesideTheSelectedItem) {
    const int faultMarks[] = {FAULT_MARK0, FAULT_MARK1, FAULT_MARK2};
    const int dirMarks[] = {DIR_MARK0, DIR_MARK1};
    const ChoiceMarks fault = {&_vgP1, FAULT, faultMarks, 3};
    const ChoiceMarks dir = {&_vgP1, DIR, dirMarks, 2};
    for (int value : {2, 0, 1}) {
        ConfHighlightChoice(fault, value);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(Attr(_vgP1, faultMarks[i], ATTR_VISIBLE), i == value) << value << " " << i;
            EXPECT_EQ(Attr(_vgP1, faultMarks[i], ATTR_TEXT_COLOR), COLOR_BLUE);
        }
    }
    ConfHighlightChoice(fault, 3);  // no such item: no mark
    for (int m : faultMarks) EXPECT_EQ(Attr(_vgP1, m, ATTR_VISIBLE), 0);
    ConfHighlightChoice(dir, 1);
    EXPECT_EQ(Attr(_vgP1, DIR_MARK0, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(_vgP1, DIR_MARK1, ATTR_VISIBLE), 1);
    ConfHighlightChoice(dir, -1);
    EXPECT_EQ(Attr(_vgP1, DIR_MARK1, ATTR_VISIBLE), 0);
}

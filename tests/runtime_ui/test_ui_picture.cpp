// Text pictures of a panel (UiTest_PanelPicture, UiTest_EnterWalk): what the
// widgets draw, in the panel's character set read as characters; and a
// switch, whose lever takes the focus for it, keeps its place in the Tab
// key's order and can be made the active control.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "../support/picture.h"
#include "ui_fixture.h"

namespace {

TEST_F(UiTest, PictureReadsThePanelAsDrawn) {
    LoadMenuBar(panel, "UiTest.uir", 1);
    // "Count" in Big5 bytes: 計數 (0xAD 0x70 0xBC 0xC6).
    ASSERT_EQ(SetPanelAttribute(panel, ATTR_CHARSET, CHARSET_BIG5), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 2, ATTR_LABEL_TEXT, "\xAD\x70\xBC\xC6"), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 3, ATTR_DIMMED, 1), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 5, ATTR_VISIBLE, 0), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 4, ATTR_TEXT_BGCOLOR, COLOR_RED), 0);
    ASSERT_EQ(SetCtrlVal(panel, 9, 1), 0);
    EXPECT_TRUE(testsupport::MatchesPicture("runtime/UiTest", UiTest_PanelPicture(panel)));
}

// The Enter key as the program moves the focus on it: Count (2) > Level (3)
// > Name (4) > Count; elsewhere it stays.
TEST_F(UiTest, EnterWalkFollowsTheProgram) {
    OnEvent() = [this](const Ev& e) {
        if (e.event != EVENT_KEYPRESS || e.d1 != KEY_ENTER || e.panel != panel) return;
        if (e.control == 2) SetActiveCtrl(panel, 3);
        if (e.control == 3) SetActiveCtrl(panel, 4);
        if (e.control == 4) SetActiveCtrl(panel, 2);
    };
    ASSERT_EQ(SetActiveCtrl(panel, 7), 0);
    const std::string walk = UiTest_EnterWalk(panel);
    EXPECT_NE(walk.find("Enter: 2 > 3 > 4 > 2\n"), std::string::npos) << walk;
    EXPECT_NE(walk.find("Enter keeps the focus on: 6 7 8 9 10 11 12 13 24 25 18\n"), std::string::npos) << walk;
    EXPECT_EQ(GetActiveCtrl(panel), 7) << "the active control is put back";
}

// A switch takes the place its tab position gives it in the Tab key's order,
// and the keyboard focus when the program makes it the active control.
TEST_F(UiTest, SwitchKeepsItsPlaceInTheTabOrder) {
    ASSERT_EQ(SetCtrlAttribute(panel, 9, ATTR_CTRL_TAB_POSITION, 0), 0);
    const std::string picture = UiTest_PanelPicture(panel);
    const size_t tab = picture.rfind("Tab: ");
    ASSERT_NE(tab, std::string::npos) << picture;
    EXPECT_EQ(picture.compare(tab, 10, "Tab: 9 2 3"), 0) << picture.substr(tab);
    ASSERT_EQ(DisplayPanel(panel), 0);
    QWidget* win = WidgetOf(panel, 9)->window();
    QApplication::setActiveWindow(win);
    ASSERT_EQ(SetActiveCtrl(panel, 9), 0);
    ASSERT_NE(win->focusWidget(), nullptr);
    EXPECT_TRUE(WidgetOf(panel, 9)->isAncestorOf(win->focusWidget()));
}

}  // namespace

// Values and attributes of every control kind: set, read back, coerced,
// refused; calls on discarded panels and unknown controls.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>

#include <cstring>

#include "ui_fixture.h"

namespace {

// One integer round trip: the value given to SetCtrlVal and the value GetCtrlVal must read back
// after coercion.
struct IntCase {
    const char* what;
    int control;
    long long set;
    long long expect;
};

}  // namespace

TEST_F(UiTest, IntegerValuesReadBackAndAreCoercedIntoTheRange) {
    // Numeric 2 coerces into 0..100: 1000 reads back as 100 and -5 as 0. Toggle 8 reads any
    // non-zero value as 1. Ring 11 is set by the value of one of its items.
    const IntCase cases[] = {
        {"numeric in range", 2, 42, 42},
        {"numeric above max", 2, 1000, 100},
        {"numeric below min", 2, -5, 0},
        {"toggle on", 8, 1, 1},
        {"toggle any non-zero is on", 8, 7, 1},
        {"binary off", 9, 0, 0},
        {"radio on", 10, 1, 1},
        {"led on", 19, 1, 1},
        {"ring selects by value", 11, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetCtrlVal(panel, c.control, c.set), 0);
        // -1 is not among the expected values, so a read that leaves v untouched fails.
        long long v = -1;
        ASSERT_EQ(GetCtrlVal(panel, c.control, &v), 0);
        EXPECT_EQ(v, c.expect);
    }
}

TEST_F(UiTest, DoubleValuesKeepTheirValueAndShowTheirPrecision) {
    // Numeric 3 keeps the double it was given exactly, while its text form depends on
    // ATTR_PRECISION.
    ASSERT_EQ(SetCtrlVal(panel, 3, 2.345), 0);
    double d = 0;
    ASSERT_EQ(GetCtrlVal(panel, 3, &d), 0);
    EXPECT_DOUBLE_EQ(d, 2.345);
    char text[32];
    ASSERT_EQ(GetCtrlVal(panel, 3, text), 0);
    EXPECT_STREQ(text, "2.35");  // the text is shown with 2 decimals
    // Precision 3 changes both the text read back and the decimals of the QDoubleSpinBox.
    ASSERT_EQ(SetCtrlAttribute(panel, 3, ATTR_PRECISION, 3), 0);
    ASSERT_EQ(GetCtrlVal(panel, 3, text), 0);
    EXPECT_STREQ(text, "2.345");
    auto* sb = WidgetAs<QDoubleSpinBox>(panel, 3);
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sb->decimals(), 3);
    EXPECT_EQ(sb->text(), QStringLiteral("2.345"));
    // Out of range: coerced to the limit.
    ASSERT_EQ(SetCtrlVal(panel, 3, 99.0), 0);
    ASSERT_EQ(GetCtrlVal(panel, 3, &d), 0);
    // 99 is cut to 10, so 10 is control 3's maximum in the fixture.
    EXPECT_DOUBLE_EQ(d, 10.0);
    // A new range coerces the value it holds.
    ASSERT_EQ(SetCtrlAttribute(panel, 3, ATTR_MAX_VALUE, 5.0), 0);
    ASSERT_EQ(GetCtrlVal(panel, 3, &d), 0);
    // Lowering the maximum to 5 moves the held 10 down to 5 at once, without a new SetCtrlVal.
    EXPECT_DOUBLE_EQ(d, 5.0);
    double mx = 0;
    ASSERT_EQ(GetCtrlAttribute(panel, 3, ATTR_MAX_VALUE, &mx), 0);
    EXPECT_DOUBLE_EQ(mx, 5.0);
}

TEST_F(UiTest, TextValuesOfTextKinds) {
    struct {
        int control;
        const char* text;
    } cases[] = {{4, "COM3"}, {5, "Read Success"}, {6, "line 1\nline 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_EQ(SetCtrlVal(panel, c.control, c.text), 0);
        char buf[64];
        ASSERT_EQ(GetCtrlVal(panel, c.control, buf), 0);
        EXPECT_STREQ(buf, c.text);
        std::string s;
        ASSERT_EQ(GetCtrlVal(panel, c.control, &s), 0);
        EXPECT_EQ(s, c.text);
    }
    // Text message 5 is shown by a QLabel and string 4 by a QLineEdit.
    EXPECT_EQ(WidgetAs<QLabel>(panel, 5)->text(), QStringLiteral("Read Success"));
    EXPECT_EQ(WidgetAs<QLineEdit>(panel, 4)->text(), QStringLiteral("COM3"));
    // A number given to a text control is written as text.
    ASSERT_EQ(SetCtrlVal(panel, 5, 38400), 0);
    char buf[16];
    ASSERT_EQ(GetCtrlVal(panel, 5, buf), 0);
    EXPECT_STREQ(buf, "38400");
}

// A numeric control takes a text that parses as an integer. A text that does not parse is refused
// with UIE_BAD_VALUE, and the 17 set before stays.
TEST_F(UiTest, NumbersGivenAsTextAndTextsThatAreNoNumbers) {
    ASSERT_EQ(SetCtrlVal(panel, 2, "17"), 0);
    long long v = 0;
    ASSERT_EQ(GetCtrlVal(panel, 2, &v), 0);
    EXPECT_EQ(v, 17);
    EXPECT_EQ(SetCtrlVal(panel, 2, "seventeen"), UIE_BAD_VALUE);
    ASSERT_EQ(GetCtrlVal(panel, 2, &v), 0);
    EXPECT_EQ(v, 17);
    // A ring refuses a value none of its items has, and keeps its choice.
    EXPECT_EQ(SetCtrlVal(panel, 11, 9), UIE_BAD_VALUE);
    ASSERT_EQ(GetCtrlVal(panel, 11, &v), 0);
    // 1 is the ring's choice as the fixture loaded it, since nothing here changed it.
    EXPECT_EQ(v, 1);
    // A command button has no value.
    EXPECT_EQ(SetCtrlVal(panel, 7, 1), UIE_BAD_VALUE);
}

// No length is passed, so GetCtrlVal takes the size from the array type. 5 bytes hold 4 characters
// and the terminator, giving 0123 and UIE_TOO_SMALL. 11 bytes fit all 10 digits.
TEST_F(UiTest, TextIsCutToTheCallersBufferAndReported) {
    ASSERT_EQ(SetCtrlVal(panel, 4, "0123456789"), 0);
    char small[5];
    // Filling with x makes the check fail unless the call writes its own terminator.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(GetCtrlVal(panel, 4, small), UIE_TOO_SMALL);
    EXPECT_STREQ(small, "0123");
    char exact[11];
    EXPECT_EQ(GetCtrlVal(panel, 4, exact), 0);
    EXPECT_STREQ(exact, "0123456789");
}

// Each attribute is set and read back as an int. Cases run in order, so later ones on control 13
// override earlier ones. The start value -12345 catches a read that writes nothing.
TEST_F(UiTest, AttributesSetAndReadBack) {
    struct Case {
        const char* what;
        int control;
        int attr;
        int value;
    };
    const Case cases[] = {
        {"dimmed", 7, ATTR_DIMMED, 1},
        {"visible", 7, ATTR_VISIBLE, 0},
        {"text colour", 5, ATTR_TEXT_COLOR, COLOR_RED},
        {"text background", 4, ATTR_TEXT_BGCOLOR, COLOR_YELLOW},
        {"transparent background", 5, ATTR_TEXT_BGCOLOR, COLOR_TRANSPARENT},
        {"label colour", 2, ATTR_LABEL_COLOR, COLOR_GRAY},
        {"on colour", 9, ATTR_ON_COLOR, COLOR_BLUE},
        {"top", 2, ATTR_TOP, 33},
        {"left", 2, ATTR_LEFT, 44},
        {"height", 2, ATTR_HEIGHT, 25},
        {"width", 2, ATTR_WIDTH, 90},
        {"label visible", 2, ATTR_LABEL_VISIBLE, 0},
        {"frame colour", 20, ATTR_FRAME_COLOR, COLOR_BLUE},
        {"z-order front", 19, ATTR_ZPLANE_POSITION, 0},
        {"ring arrows (742)", 11, ATTR_742, 0},
        {"log switch (1237)", 9, ATTR_1237, 1},
        {"tab presentation (1290)", 18, ATTR_1290, 0},
        {"tab access (2202)", 18, ATTR_TAB_ACCESS, 0},
        {"table background (1513)", 13, ATTR_1513, COLOR_PANEL},
        {"table scroll bars (1522)", 13, ATTR_1522, 0},
        {"table grid (1524)", 13, ATTR_1524, 0},
        {"table cell cursor (1919)", 13, ATTR_1919, 0},
        {"table frame (550)", 13, ATTR_550, COLOR_RED},
        {"transparent table frame (550)", 13, ATTR_550, COLOR_TRANSPARENT},
        {"transparent table background (1513)", 13, ATTR_1513, COLOR_TRANSPARENT},
        {"table scroll bars as the scanner sets them (1522)", 13, ATTR_1522, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetCtrlAttribute(panel, c.control, c.attr, c.value), 0);
        int v = -12345;
        ASSERT_EQ(GetCtrlAttribute(panel, c.control, c.attr, &v), 0);
        EXPECT_EQ(v, c.value);
    }
    // Effects in the widgets.
    EXPECT_FALSE(WidgetOf(panel, 7)->isEnabled());
    EXPECT_TRUE(WidgetOf(panel, 7)->isHidden());
    EXPECT_EQ(WidgetOf(panel, 2)->geometry(), QRect(44, 33, 90, 25));
}

TEST_F(UiTest, TextAttributesSetAndReadBack) {
    struct Case {
        int control;
        int attr;
        const char* text;
    };
    // Each text is read back through a 64-byte buffer, so all of them must stay under 64 bytes
    // with the terminator.
    const Case cases[] = {
        {2, ATTR_LABEL_TEXT, "Slave address"},
        {7, ATTR_LABEL_TEXT, "Read From Device"},
        {9, ATTR_ON_TEXT, "On"},
        {9, ATTR_OFF_TEXT, "Off"},
        {5, ATTR_CTRL_TEXT, "Configuration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(SetCtrlAttribute(panel, c.control, c.attr, c.text), 0);
        char buf[64];
        ASSERT_EQ(GetCtrlAttribute(panel, c.control, c.attr, buf), 0);
        EXPECT_STREQ(buf, c.text);
    }
    // 630 is the text of a text message: its value.
    char v[64];
    ASSERT_EQ(GetCtrlVal(panel, 5, v), 0);
    EXPECT_STREQ(v, "Configuration");
    EXPECT_EQ(WidgetAs<QLabel>(panel, 5)->text(), QStringLiteral("Configuration"));
}

// The label widget that shows a control's label (beside the control, in its panel).
static QLabel* LabelOf(int panel, int control, const QString& text) {
    QWidget* w = WidgetOf(panel, control);
    if (!w || !w->parentWidget()) return nullptr;
    // Only direct children of the control's parent are searched. The control itself is skipped,
    // since a control shown as a QLabel can hold the same text.
    for (QLabel* lb : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (lb != w && lb->text() == text) return lb;
    return nullptr;
}

TEST_F(UiTest, FrameShowsItsLabelOnlyWhenVisible) {
    // A frame the program names: its label is drawn just above it.
    ASSERT_EQ(SetCtrlAttribute(panel, 20, ATTR_LABEL_TEXT, "Formula"), 0);
    QLabel* lb = LabelOf(panel, 20, QStringLiteral("Formula"));
    ASSERT_NE(lb, nullptr);
    EXPECT_FALSE(lb->isHidden());
    // bottom() ≤ top() means the label ends at or above the frame's first pixel row.
    EXPECT_LE(lb->geometry().bottom(), WidgetOf(panel, 20)->geometry().top());
    int width = 0;
    // Once the frame has a label text, ATTR_LABEL_WIDTH reports a width above zero.
    ASSERT_EQ(GetCtrlAttribute(panel, 20, ATTR_LABEL_WIDTH, &width), 0);
    EXPECT_GT(width, 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 20, ATTR_LABEL_VISIBLE, 0), 0);
    EXPECT_TRUE(lb->isHidden());

    // A frame whose label the panel file hides keeps it hidden until the
    // program shows it.
    QLabel* low = LabelOf(panel, 23, QStringLiteral("Low Point"));
    ASSERT_NE(low, nullptr);
    EXPECT_TRUE(low->isHidden());
    ASSERT_EQ(SetCtrlAttribute(panel, 23, ATTR_LABEL_VISIBLE, 1), 0);
    EXPECT_FALSE(low->isHidden());
    ASSERT_EQ(SetCtrlAttribute(panel, 23, ATTR_VISIBLE, 0), 0);  // a hidden frame hides its label
    EXPECT_TRUE(low->isHidden());
}

TEST_F(UiTest, ReadOnlyAndWrongAttributesAreRefused) {
    // Several kinds of bad call all give UIE_BAD_ATTRIBUTE: a read-only attribute, one that does
    // not fit the kind, an unknown number, and a text attribute given an int. A known attribute
    // with an out-of-range value gives UIE_BAD_VALUE instead.
    EXPECT_EQ(SetCtrlAttribute(panel, 2, ATTR_DATA_TYPE, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlAttribute(panel, 2, ATTR_ENABLED, 1), UIE_BAD_ATTRIBUTE);  // not a timer
    EXPECT_EQ(SetCtrlAttribute(panel, 2, 99999, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlAttribute(panel, 2, ATTR_LABEL_TEXT, 5), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlAttribute(panel, 2, ATTR_PRECISION, 16), UIE_BAD_VALUE);
    int type = -1;
    // ATTR_DATA_TYPE can still be read, and control 3 reports 1.
    ASSERT_EQ(GetCtrlAttribute(panel, 3, ATTR_DATA_TYPE, &type), 0);
    EXPECT_EQ(type, 1);
}

TEST_F(UiTest, TabOrderFollowsTabPositions) {
    // Moving Name (4) to position 0 puts Count (2) right after it, at 1.
    ASSERT_EQ(SetCtrlAttribute(panel, 4, ATTR_CTRL_TAB_POSITION, 0), 0);
    int pos = -1;
    ASSERT_EQ(GetCtrlAttribute(panel, 4, ATTR_CTRL_TAB_POSITION, &pos), 0);
    EXPECT_EQ(pos, 0);
    ASSERT_EQ(GetCtrlAttribute(panel, 2, ATTR_CTRL_TAB_POSITION, &pos), 0);
    EXPECT_EQ(pos, 1);
    // Qt's own focus chain follows: the control after Name (4) is Count (2).
    QWidget* name = WidgetOf(panel, 4);
    QWidget* next = name->nextInFocusChain();
    while (next && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next == WidgetOf(panel, 2) || next->parentWidget() == WidgetOf(panel, 2));
}

TEST_F(UiTest, ActiveControl) {
    // A fresh panel already has an active control. The refused SetActiveCtrl of 999 leaves that
    // control as it was.
    EXPECT_GT(GetActiveCtrl(panel), 0);
    ASSERT_EQ(SetActiveCtrl(panel, 4), 0);
    EXPECT_EQ(GetActiveCtrl(panel), 4);
    EXPECT_EQ(SetActiveCtrl(panel, 999), UIE_BAD_CONTROL);
    EXPECT_EQ(GetActiveCtrl(panel), 4);
    EXPECT_TRUE(Events().empty());  // the program's own focus change fires nothing
}

TEST_F(UiTest, ShownPanelFocusesTheActiveControlItsProgramChose) {
    const int page = Page(0);
    // The first page of tab 18 has its own panel handle. Once the window is activated, the focus
    // lands on that page's control 3 without any event.
    ASSERT_EQ(SetActiveCtrl(page, 3), 0);  // the Read button of the first page
    ASSERT_EQ(DisplayPanel(panel), 0);
    QWidget* win = WidgetOf(panel, 2)->window();
    QApplication::setActiveWindow(win);
    EXPECT_EQ(win->focusWidget(), WidgetOf(page, 3));
    EXPECT_TRUE(Events().empty());
}

TEST_F(UiTest, PanelAttributes) {
    ASSERT_EQ(SetPanelAttribute(panel, ATTR_TITLE, "Brenta"), 0);
    char title[32];
    ASSERT_EQ(GetPanelAttribute(panel, ATTR_TITLE, title), 0);
    EXPECT_STREQ(title, "Brenta");
    const struct {
        int attr, value;
    } cases[] = {{ATTR_BACKCOLOR, COLOR_MAGENTA}, {ATTR_TOP, 30}, {ATTR_LEFT, 3}, {ATTR_HEIGHT, 300}, {ATTR_WIDTH, 500}};
    for (const auto& c : cases) {
        ASSERT_EQ(SetPanelAttribute(panel, c.attr, c.value), 0);
        int v = 0;
        ASSERT_EQ(GetPanelAttribute(panel, c.attr, &v), 0);
        EXPECT_EQ(v, c.value);
    }
    auto* win = qobject_cast<QMainWindow*>(WidgetOf(panel, 0)->window());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Brenta"));
    EXPECT_EQ(win->centralWidget()->size(), QSize(500, 300));
    EXPECT_EQ(win->centralWidget()->palette().color(QPalette::Window), QColor(0xFF, 0x00, 0xFF));
}

TEST_F(UiTest, TabPagesHaveTheirOwnHandlesAndControls) {
    int p0 = Page(0), p1 = Page(1);
    EXPECT_GT(p0, 0);
    EXPECT_GT(p1, 0);
    EXPECT_NE(p0, p1);
    EXPECT_NE(p0, panel);
    int none = 0;
    // Tab 18 has two pages, so index 2 gives UIE_INDEX. Each page handle has its own control ids.
    EXPECT_EQ(GetPanelHandleFromTabPage(panel, 18, 2, &none), UIE_INDEX);
    EXPECT_EQ(GetPanelHandleFromTabPage(panel, 2, 0, &none), UIE_BAD_CONTROL);  // not a tab control
    // Control 2 of page 0 (numeric) and of page 1 (string) are different controls.
    ASSERT_EQ(SetCtrlVal(p0, 2, 7), 0);
    ASSERT_EQ(SetCtrlVal(p1, 2, "P3"), 0);
    long long id = 0;
    ASSERT_EQ(GetCtrlVal(p0, 2, &id), 0);
    EXPECT_EQ(id, 7);
    char point[8];
    ASSERT_EQ(GetCtrlVal(p1, 2, point), 0);
    EXPECT_STREQ(point, "P3");

    ASSERT_EQ(SetActiveTabPage(panel, 18, 1), 0);
    int active = -1;
    ASSERT_EQ(GetActiveTabPage(panel, 18, &active), 0);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(WidgetAs<QTabWidget>(panel, 18)->currentIndex(), 1);

    ASSERT_EQ(SetTabPageAttribute(panel, 18, 1, ATTR_LABEL_TEXT, "Calibrate"), 0);
    char label[16];
    ASSERT_EQ(GetTabPageAttribute(panel, 18, 1, ATTR_LABEL_TEXT, label, sizeof label), 0);
    EXPECT_STREQ(label, "Calibrate");
    ASSERT_EQ(SetTabPageAttribute(panel, 18, 1, ATTR_VISIBLE, 0), 0);
    int vis = 1;
    ASSERT_EQ(GetTabPageAttribute(panel, 18, 1, ATTR_VISIBLE, &vis), 0);
    EXPECT_EQ(vis, 0);
    EXPECT_FALSE(WidgetAs<QTabWidget>(panel, 18)->isTabVisible(1));
    // The page's panel attributes are those of its tab.
    ASSERT_EQ(SetPanelAttribute(p1, ATTR_VISIBLE, 1), 0);
    EXPECT_TRUE(WidgetAs<QTabWidget>(panel, 18)->isTabVisible(1));
    ASSERT_EQ(SetPanelAttribute(p1, ATTR_DIMMED, 1), 0);
    int dim = 0;
    ASSERT_EQ(GetTabPageAttribute(panel, 18, 1, ATTR_DIMMED, &dim), 0);
    EXPECT_EQ(dim, 1);
    ASSERT_EQ(GetPanelAttribute(p1, ATTR_VISIBLE, &vis), 0);
    EXPECT_EQ(vis, 1);
    // A dimmed page disables its controls.
    EXPECT_FALSE(WidgetOf(p1, 2)->isEnabled());
}

// A click on a tab shows its page, as the program's SetActiveTabPage does,
// but only where the user can click: not on a hidden or dimmed page, not on
// a page the access attribute keeps out of reach, not on a dimmed or hidden
// tab control, not on a panel that is not shown.
TEST_F(UiTest, ClickOnATabShowsItsPageWhereTheUserCanClick) {
    auto* tw = WidgetAs<QTabWidget>(panel, 18);
    ASSERT_NE(tw, nullptr);
    auto shown = [this] {
        int page = -1;
        EXPECT_EQ(GetActiveTabPage(panel, 18, &page), 0);
        return page;
    };
    // UiTest_ClickTab returns 1 when the click is refused and 0 when it changes the page.
    EXPECT_EQ(UiTest_ClickTab(panel, 18, 1), 1) << "a tab of a panel that is not shown was clicked";
    EXPECT_EQ(shown(), 0);
    ASSERT_EQ(DisplayPanel(panel), 0);
    ASSERT_EQ(UiTest_ClickTab(panel, 18, 1), 0);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(tw->currentIndex(), 1);
    EXPECT_TRUE(WidgetOf(Page(1), 2)->isVisible());
    EXPECT_FALSE(WidgetOf(Page(0), 2)->isVisible());
    ASSERT_EQ(UiTest_ClickTab(panel, 18, 0), 0);
    EXPECT_EQ(shown(), 0);

    // For each bar: set it, see the click refused with page 0 kept, undo it, see the click work,
    // then click page 0 again so the next bar starts from the same state. For the no access bar,
    // on maps to ATTR_TAB_ACCESS 0.
    const struct {
        const char* what;
        std::function<int(int)> set;  // 1 to bar the click, 0 to undo it
    } bars[] = {
        {"no access", [this](int on) { return SetCtrlAttribute(panel, 18, ATTR_TAB_ACCESS, on ? 0 : 1); }},
        {"page dimmed", [this](int on) { return SetTabPageAttribute(panel, 18, 1, ATTR_DIMMED, on); }},
        {"page hidden", [this](int on) { return SetTabPageAttribute(panel, 18, 1, ATTR_VISIBLE, on ? 0 : 1); }},
        {"tab control dimmed", [this](int on) { return SetCtrlAttribute(panel, 18, ATTR_DIMMED, on); }},
        {"panel dimmed", [this](int on) { return SetPanelAttribute(panel, ATTR_DIMMED, on); }},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(b.what);
        ASSERT_EQ(b.set(1), 0);
        EXPECT_EQ(UiTest_ClickTab(panel, 18, 1), 1);
        EXPECT_EQ(shown(), 0);
        ASSERT_EQ(b.set(0), 0);
        EXPECT_EQ(UiTest_ClickTab(panel, 18, 1), 0);
        EXPECT_EQ(shown(), 1);
        ASSERT_EQ(UiTest_ClickTab(panel, 18, 0), 0);
    }
    EXPECT_TRUE(Events().empty()) << "a page change is no event for the program";
    // Index 2 is past the two pages. Control 2 exists but is no tab control, 77 does not exist,
    // and 9999 is no panel handle.
    EXPECT_EQ(UiTest_ClickTab(panel, 18, 2), UIE_INDEX);
    EXPECT_EQ(UiTest_ClickTab(panel, 2, 0), UIE_BAD_CONTROL);  // not a tab control
    EXPECT_EQ(UiTest_ClickTab(panel, 77, 0), UIE_BAD_CONTROL);
    EXPECT_EQ(UiTest_ClickTab(9999, 18, 0), UIE_BAD_HANDLE);
}

TEST_F(UiTest, TabAccessAttributeDecidesWhichPagesTheUserReaches) {
    auto* tw = WidgetAs<QTabWidget>(panel, 18);
    ASSERT_NE(tw, nullptr);
    EXPECT_TRUE(tw->tabBar()->isTabEnabled(1));  // the file gives 2202 = 1
    // Access 0 disables only tab 1 in the tab bar; tab 0 stays enabled.
    ASSERT_EQ(SetCtrlAttribute(panel, 18, ATTR_TAB_ACCESS, 0), 0);
    EXPECT_TRUE(tw->tabBar()->isTabEnabled(0));
    EXPECT_FALSE(tw->tabBar()->isTabEnabled(1));
    // The program can still show the page; its controls stay usable.
    ASSERT_EQ(SetActiveTabPage(panel, 18, 1), 0);
    EXPECT_TRUE(WidgetOf(Page(1), 2)->isEnabled());
    ASSERT_EQ(SetCtrlAttribute(panel, 18, ATTR_TAB_ACCESS, 1), 0);
    EXPECT_TRUE(tw->tabBar()->isTabEnabled(1));
}

TEST_F(UiTest, CallsOnUnknownControlsAndDiscardedPanelsChangeNothing) {
    // A second panel from the same file stays alive, to show that refused calls on the dead handle
    // do not reach other panels.
    const int other = LoadPanel(0, "UiTest.uir", 2);
    ASSERT_GT(other, 0);
    ASSERT_EQ(SetCtrlVal(other, 2, 3), 0);
    const int page = Page(0);
    ASSERT_EQ(DiscardPanel(panel), 0);
    // The old handle is kept in gone, because panel is zeroed on the next line.
    const int gone = panel;
    panel = 0;

    struct Call {
        const char* what;
        int r;
    };
    char buf[16];
    int iv = 0;
    // All calls run in order while the array is built, and the loop only checks that each returned
    // a negative code. The page handle dies with its panel, and control 77 is unknown even on the
    // live panel.
    const Call calls[] = {
        {"SetCtrlVal", SetCtrlVal(gone, 2, 1)},
        {"GetCtrlVal", GetCtrlVal(gone, 4, buf)},
        {"SetCtrlAttribute", SetCtrlAttribute(gone, 2, ATTR_DIMMED, 1)},
        {"GetCtrlAttribute", GetCtrlAttribute(gone, 2, ATTR_DIMMED, &iv)},
        {"SetPanelAttribute", SetPanelAttribute(gone, ATTR_BACKCOLOR, 0)},
        {"DisplayPanel", DisplayPanel(gone)},
        {"DiscardPanel twice", DiscardPanel(gone)},
        {"page of a discarded panel", SetCtrlVal(page, 2, 1)},
        {"InsertListItem", InsertListItem(gone, 11, -1, "x", 3)},
        {"SetTableCellVal", SetTableCellVal(gone, 13, MakePoint(1, 1), 1)},
        {"UiTest_Commit", UiTest_Commit(gone, 7)},
        {"UiTest_TickTimer", UiTest_TickTimer(gone, 17)},
        {"unknown control", SetCtrlVal(other, 77, 1)},
        {"unknown control attribute", SetCtrlAttribute(other, 77, ATTR_DIMMED, 1)},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.r, 0);
    }
    // None of the refused calls fired an event, the commit and the timer tick included.
    EXPECT_TRUE(Events().empty());
    long long v = 0;
    ASSERT_EQ(GetCtrlVal(other, 2, &v), 0);
    // The other panel's control 2 still holds the 3 set before.
    EXPECT_EQ(v, 3);
    EXPECT_EQ(DiscardPanel(other), 0);
}

TEST_F(UiTest, TabPagesAreNotDiscardedOnTheirOwn) {
    // DiscardPanel refuses a page handle, and the page stays readable afterwards.
    EXPECT_EQ(DiscardPanel(Page(0)), UIE_BAD_HANDLE);
    long long v = 0;
    EXPECT_EQ(GetCtrlVal(Page(0), 2, &v), 0);
}

TEST_F(UiTest, ChildPanelLivesInsideItsParent) {
    int child = LoadPanel(panel, "UiTest.uir", 2);
    ASSERT_GT(child, 0);
    ASSERT_EQ(DisplayPanel(child), 0);
    // A child panel is drawn in its parent's window, so both controls have the same top-level
    // widget.
    EXPECT_EQ(WidgetOf(child, 2)->window(), WidgetOf(panel, 2)->window());
    ASSERT_EQ(DiscardPanel(panel), 0);
    panel = 0;
    EXPECT_EQ(SetCtrlVal(child, 2, 1), UIE_BAD_HANDLE);  // went with its parent
}

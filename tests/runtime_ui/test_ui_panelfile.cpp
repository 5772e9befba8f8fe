// Panel files that are broken are refused with a message naming the file and
// the place; nothing of them is loaded.
#include <QLabel>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTableWidget>

#include "ui_fixture.h"

namespace {

// One case of a panel file that must be refused: what labels it in failure output through
// SCOPED_TRACE, json is written verbatim as Bad.json, and result is the code LoadPanel must return
// for it.
struct BadFile {
    const char* what;
    const char* json;
    int result;
    const char* message;  // must appear in UILastError()
};

// The smallest file these tests load: panel 1 with one command control whose callback CtrlCb the
// fixture registers. It is the good input of the size-bound test and of the in-memory check.
const char* kGood =
    R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
         {"id": 2, "kind": "command", "top": 1, "left": 1, "width": 50, "height": 20, "callback": "CtrlCb"}]}]})";

const BadFile kBad[] = {
    {"bad JSON", "{\"panels\": [\n  {\"id\": 1,\n", UIE_BAD_FILE, "Bad.json: line 3, column 1: bad JSON"},
    {"not an object", "[1, 2]", UIE_BAD_FILE, "Bad.json: top: the file must hold one JSON object"},
    {"unknown kind",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 44, "kind": "dial", "top": 1, "left": 1, "width": 5, "height": 5}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 44: unknown kind \"dial\""},
    {"duplicate control id",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 3, "kind": "string", "top": 1, "left": 1, "width": 5, "height": 5},
        {"id": 3, "kind": "string", "top": 9, "left": 1, "width": 5, "height": 5}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 3: duplicate control id"},
    {"duplicate panel id",
     R"({"panels": [{"id": 1, "width": 10, "height": 10}, {"id": 1, "width": 10, "height": 10}]})", UIE_BAD_FILE,
     "Bad.json: panel 1: duplicate panel id"},
    {"missing field",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 7, "kind": "numeric", "top": 1, "left": 1, "height": 5}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 7: missing field \"width\""},
    {"missing control id",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [{"kind": "numeric"}]}]})", UIE_BAD_FILE,
     "Bad.json: panel 1 > controls[0]: missing field \"id\""},
    {"wrong type",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 7, "kind": "numeric", "top": "ten", "left": 1, "width": 5, "height": 5}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 7: field \"top\" must be an integer"},
    {"mistyped field",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 7, "kind": "numeric", "top": 1, "left": 1, "width": 5, "height": 5, "callbak": "CtrlCb"}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 7: unknown field \"callbak\""},
    {"bad colour",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "background": "pink"}]})", UIE_BAD_FILE,
     "Bad.json: panel 1: field \"background\" must be a colour"},
    {"page without controls list",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 2, "kind": "tab", "top": 1, "left": 1, "width": 50, "height": 50,
         "pages": [{"label": "A", "controls": [{"id": 5, "kind": "nope"}]}]}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 2 > page 0 > control 5: unknown kind \"nope\""},
    {"ring value without item",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 2, "kind": "ring", "top": 1, "left": 1, "width": 50, "height": 20, "items": ["a", "b"], "value": 5}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 2: value is not the value of an item"},
    {"timer without interval",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [{"id": 9, "kind": "timer"}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 9: missing field \"interval\""},
    {"table too large",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 4, "kind": "table", "top": 1, "left": 1, "width": 50, "height": 50, "rows": 100000,
         "columns": [{"label": "a"}, {"label": "b"}, {"label": "c"}, {"label": "d"}, {"label": "e"},
                     {"label": "f"}, {"label": "g"}, {"label": "h"}, {"label": "i"}, {"label": "j"}, {"label": "k"}]}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 4: a table holds at most 1000000 cells"},
    {"upright ring",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 4, "kind": "ring", "top": 1, "left": 1, "width": 50, "height": 20, "vertical": true}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 4: only binary switches are \"vertical\""},
    {"row labels on a control that is no table",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 7, "kind": "string", "top": 1, "left": 1, "width": 5, "height": 5, "row_labels_visible": false}]}]})",
     UIE_BAD_FILE,
     "Bad.json: panel 1 > control 7: only tables have columns, rows, cells, row labels and a header height"},
    {"header height on a control that is no table",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 7, "kind": "ring", "top": 1, "left": 1, "width": 5, "height": 5, "header_height": 20}]}]})",
     UIE_BAD_FILE,
     "Bad.json: panel 1 > control 7: only tables have columns, rows, cells, row labels and a header height"},
    {"font size beyond 72 points",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 5, "kind": "string", "top": 1, "left": 1, "width": 5, "height": 5, "font_size": 73}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 5: font_size must be 1..72"},
    {"clip control that is the control itself",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 5, "kind": "string", "top": 1, "left": 1, "width": 5, "height": 5, "clip_to": 5}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 5: clip_to must name another control"},
    {"clip control the panel does not hold",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 5, "kind": "string", "top": 1, "left": 1, "width": 5, "height": 5, "clip_to": 6}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 5: clip_to names no control of the panel"},
    {"clipped timer",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 5, "kind": "string", "top": 1, "left": 1, "width": 5, "height": 5},
        {"id": 6, "kind": "timer", "interval": 1, "clip_to": 5}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 6: a timer or tab control is not clipped"},
    {"header height beyond 1000",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 4, "kind": "table", "top": 1, "left": 1, "width": 50, "height": 50, "rows": 2,
         "columns": [{"label": "a"}], "header_height": 1001}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 4: header_height must be 0..1000"},
    {"row-label switch that is no switch",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 4, "kind": "table", "top": 1, "left": 1, "width": 50, "height": 50, "rows": 2,
         "columns": [{"label": "a"}], "row_labels_visible": "no"}]}]})",
     UIE_BAD_FILE, "Bad.json: panel 1 > control 4: field \"row_labels_visible\" must be"},
    {"no such panel", R"({"panels": [{"id": 2, "width": 10, "height": 10}]})", UIE_BAD_FILE,
     "Bad.json: no panel 1 in the file"},
    {"unknown callback",
     R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
        {"id": 62, "kind": "command", "top": 1, "left": 1, "width": 50, "height": 20, "callback": "_ev20Read"}]}]})",
     UIE_UNKNOWN_CALLBACK, "Bad.json: panel 1 > control 62: callback \"_ev20Read\" is not registered by the program"},
    {"unknown panel callback", R"({"panels": [{"id": 1, "width": 10, "height": 10, "callback": "_evG99"}]})",
     UIE_UNKNOWN_CALLBACK, "Bad.json: panel 1: callback \"_evG99\" is not registered by the program"},
};

// Points the panel directory at a fresh temporary directory and fixes the callback table. Each
// test then writes its own panel files, and only CtrlCb and MenuCb count as known.
class PanelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every panel file of these tests is written under this path, so nothing can run without
        // it.
        ASSERT_FALSE(dir.path().empty());
        // The last argument 1 overwrites any earlier value, such as the shared directory that
        // TheTestPanelFileHoldsEveryKind sets.
        setenv("KELMORA_PANEL_DIR", dir.path().c_str(), 1);
        // The table is cleared before the two names are registered, so only these two names count
        // as registered for the test.
        ClearCallbacks();
        RegisterCallbacks({{"CtrlCb", CtrlCb}, {"MenuCb", MenuCb}});
        // Unregistered callback names are refused by default. Only
        // PanelFilesWithoutTheProgramsCallbacksForTools turns this on, and only for one load.
        UiTest_AllowUnknownCallbacks(false);
    }
    // Replaces the named file in the temporary directory. The stream closes when it leaves scope,
    // so the text is on disk before the caller loads it. Binary mode writes the bytes exactly as
    // given, which the size-bound test counts on.
    void Write(const char* name, const char* json) {
        std::ofstream f(dir.path() + "/" + name, std::ios::binary);
        f << json;
    }
    // gtest builds a new fixture object for each test, so each test gets its own directory.
    TempDir dir;
};

}  // namespace

// Every case reuses the name Bad.json, so each write replaces the one before. Comparing the panel
// count before and after each load checks that a refused file leaves no panel behind. Messages are
// matched as substrings, so the error text may carry more around them.
TEST_F(PanelFileTest, BrokenFilesAreRefusedNamingFileAndPlace) {
    for (const auto& b : kBad) {
        SCOPED_TRACE(b.what);
        Write("Bad.json", b.json);
        const std::size_t before = UiTest_Panels().size();
        // The .uir name is resolved to the .json file written just above.
        EXPECT_EQ(LoadPanel(0, "Bad.uir", 1), b.result);
        EXPECT_NE(std::string(UILastError()).find(b.message), std::string::npos) << UILastError();
        EXPECT_EQ(UiTest_Panels().size(), before);
    }
}

// One file is reached by four names: the .uir name, its .json name, the bare stem and the absolute
// path. Each handle is discarded before the next load, so every name is tried on its own.
TEST_F(PanelFileTest, GoodFileLoadsByEveryName) {
    Write("Good.json", kGood);
    const std::string abs = dir.path() + "/Good.json";
    const char* names[] = {"Good.uir", "Good.json", "Good", abs.c_str()};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        int h = LoadPanel(0, n, 1);
        ASSERT_GT(h, 0) << UILastError();
        EXPECT_STREQ(UILastError(), "");
        EXPECT_EQ(DiscardPanel(h), 0);
    }
}

// The test finds the switch's texts by their text among the QLabel children of the control's box.
// The lever is the box's QSlider.
TEST_F(PanelFileTest, UprightSwitchShowsItsOnTextAboveItsOffText) {
    Write("Sw.json", R"({"panels": [{"id": 1, "width": 300, "height": 100, "controls": [
        {"id": 8, "kind": "binary", "top": 10, "left": 20, "width": 110, "height": 40, "vertical": true,
         "on_text": "20mA~0/4mA", "off_text": "0/4mA~20mA", "callback": "CtrlCb"}]}]})");
    int h = LoadPanel(0, "Sw.uir", 1);
    ASSERT_GT(h, 0) << UILastError();
    QWidget* box = WidgetOf(h, 8);
    ASSERT_NE(box, nullptr);
    QSlider* lever = box->findChild<QSlider*>();
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->orientation(), Qt::Vertical);
    QLabel *on = nullptr, *off = nullptr;
    for (QLabel* lb : box->findChildren<QLabel*>()) {
        if (lb->text() == QStringLiteral("20mA~0/4mA")) on = lb;
        if (lb->text() == QStringLiteral("0/4mA~20mA")) off = lb;
    }
    ASSERT_TRUE(on && off);
    // Geometry is settled only after the panel is shown and pending events have run, so the
    // position checks come after processEvents.
    ASSERT_EQ(DisplayPanel(h), 0);
    QApplication::processEvents();
    // The texts stand right of the lever, the on text in the upper half.
    EXPECT_LT(on->geometry().center().y(), off->geometry().center().y());
    EXPECT_GE(on->geometry().left(), lever->geometry().right());
    // The box is 40 high. The on text starts at most 2 from its top, and the off text starts near
    // the middle, at 18 to 22 (20 ± 2). Both texts begin right of the lever and no further right
    // than x 16.
    EXPECT_LE(on->geometry().left(), 16);
    EXPECT_LE(on->geometry().top(), 2);
    EXPECT_GE(off->geometry().top(), 18);
    EXPECT_LE(off->geometry().top(), 22);
    // The switch's value 1 moves the lever to 1, so the slider's value mirrors the switch.
    ASSERT_EQ(SetCtrlVal(h, 8, 1), 0);
    EXPECT_EQ(lever->value(), 1);
    EXPECT_EQ(DiscardPanel(h), 0);
}

// A table clipped to a frame is seen only inside the frame, as the frame is
// now: a program that makes the frame taller shows more rows, and a click
// below the frame reaches what lies under the table. Its header row has the
// height the file gives, and a control's font size applies to its own texts,
// not to its label.
TEST_F(PanelFileTest, ClippedTableFollowsItsFrameHeaderHeightAndFontSize) {
    // Button 2 covers y 150..180, inside the table's place (y 20..270) but below frame 3, which
    // covers y 10..110. String 5 has its own font size.
    Write("Clip.json", R"({"panels": [{"id": 1, "width": 300, "height": 300, "controls": [
        {"id": 2, "kind": "command", "top": 150, "left": 20, "width": 100, "height": 30, "label": "Under",
         "callback": "CtrlCb"},
        {"id": 3, "kind": "decoration", "top": 10, "left": 10, "width": 200, "height": 100},
        {"id": 4, "kind": "table", "top": 20, "left": 20, "width": 150, "height": 250, "rows": 10,
         "columns": [{"label": "a", "width": 100}], "header_height": 30, "clip_to": 3},
        {"id": 5, "kind": "string", "top": 200, "left": 150, "width": 100, "height": 24, "label": "Small",
         "font_size": 7}]}]})");
    int h = LoadPanel(0, "Clip.uir", 1);
    ASSERT_GT(h, 0) << UILastError();
    ASSERT_EQ(DisplayPanel(h), 0);
    QApplication::processEvents();
    auto* table = WidgetAs<QTableWidget>(h, 4);
    ASSERT_NE(table, nullptr);
    // The frame ends at 110: 90 of the table's 250 are seen.
    EXPECT_EQ(table->mask().boundingRect(), QRect(0, 0, 150, 90));
    EXPECT_EQ(table->horizontalHeader()->height(), 30);
    // Frame height 200 ends the frame at 210, so 210 - 20 = 190 pixel rows of the table are seen.
    // The mask follows the frame once events run, with no call on the table itself.
    ASSERT_EQ(SetCtrlAttribute(h, 3, ATTR_HEIGHT, 200), 0);
    QApplication::processEvents();
    EXPECT_EQ(table->mask().boundingRect(), QRect(0, 0, 150, 190));
    // The frame is set back to 100 so that the click below lands outside it.
    ASSERT_EQ(SetCtrlAttribute(h, 3, ATTR_HEIGHT, 100), 0);
    QApplication::processEvents();
    // A click at (50, 160) lies on the table's place but outside the frame.
    QWidget* canvas = WidgetOf(h, 0);
    ASSERT_NE(canvas, nullptr);
    QWidget* hit = canvas->childAt(50, 160);
    ASSERT_NE(hit, nullptr);
    // The masked-off part of the table lets the point through, so the hit widget is the command
    // button beneath, not the table.
    EXPECT_EQ(hit, WidgetOf(h, 2));
    auto* small = WidgetAs<QLineEdit>(h, 5);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->font().pointSize(), 7);
    int labels = 0;
    // Labels are tied to their control by the kui_label_of property. Exactly one belongs to
    // control 5, and its font must not take the control's size 7.
    for (QLabel* lb : canvas->findChildren<QLabel*>()) {
        if (lb->property("kui_label_of").toInt() != 5) continue;
        labels++;
        EXPECT_NE(lb->font().pointSize(), 7);
    }
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(DiscardPanel(h), 0);
}

TEST_F(PanelFileTest, MissingFileIsNotFound) {
    EXPECT_EQ(LoadPanel(0, "G99.uir", 1), UIE_FILE_NOT_FOUND);
    EXPECT_NE(std::string(UILastError()).find("G99.uir: panel file not found"), std::string::npos);
    // An empty name and a null name give the same code as a name with no file behind it.
    EXPECT_EQ(LoadPanel(0, "", 1), UIE_FILE_NOT_FOUND);
    EXPECT_EQ(LoadPanel(0, nullptr, 1), UIE_FILE_NOT_FOUND);
    // This test never writes Good.uir, yet the answer is UIE_BAD_HANDLE, so the parent handle is
    // checked before the file is looked for.
    EXPECT_EQ(LoadPanel(12345, "Good.uir", 1), UIE_BAD_HANDLE);  // no such parent
}

// A panel file is read up to 16 MiB: a file of that size loads (a good panel
// padded with blanks), one byte more is refused.
TEST_F(PanelFileTest, FileOfTheBoundLoadsAndOneByteMoreIsRefused) {
    // 16 MiB is 16777216 bytes. kGood is padded with spaces, which JSON allows after the value, so
    // a file of exactly the bound is still a good panel file.
    const std::size_t bound = 16u * 1024 * 1024;
    std::string json = kGood;
    json.append(bound - json.size(), ' ');
    Write("Big.json", json.c_str());
    const int h = LoadPanel(0, "Big.uir", 1);
    ASSERT_GT(h, 0) << UILastError();
    EXPECT_EQ(DiscardPanel(h), 0);
    // The extra space makes 16777217 bytes. The content is still valid JSON, so the refusal comes
    // from the size alone.
    json += ' ';
    Write("Big.json", json.c_str());
    EXPECT_EQ(LoadPanel(0, "Big.uir", 1), UIE_BAD_FILE);
    EXPECT_NE(std::string(UILastError()).find("Big.json: file too large"), std::string::npos) << UILastError();
}

// LoadPanel succeeds although bar 1 names the unregistered _evM11. Menu callbacks are checked only
// when LoadMenuBar loads a bar, one bar at a time.
TEST_F(PanelFileTest, MenuBarCallbacksAreCheckedToo) {
    Write("Menu.json", R"({"panels": [{"id": 1, "width": 100, "height": 80}],
        "menubars": [{"id": 1, "menus": [{"id": 2, "name": "__File", "items": [
          {"id": 3, "name": "E__xit", "callback": "_evM11"}]}]},
          {"id": 2, "menus": [{"id": 2, "name": "__File", "items": [
          {"id": 3, "name": "E__xit", "callback": "CtrlCb"}]}]}]})");
    int h = LoadPanel(0, "Menu.uir", 1);
    ASSERT_GT(h, 0) << UILastError();
    EXPECT_EQ(LoadMenuBar(h, "Menu.uir", 1), UIE_UNKNOWN_CALLBACK);
    EXPECT_NE(std::string(UILastError()).find("Menu.json: menu bar 1 > item 3: menu callback \"_evM11\""), std::string::npos)
        << UILastError();
    // A control callback is no menu callback.
    EXPECT_EQ(LoadMenuBar(h, "Menu.uir", 2), UIE_UNKNOWN_CALLBACK);
    // The refusals of bars 2 and 1 do not change the outcome for bar 1, which is refused again the
    // same way.
    EXPECT_EQ(LoadMenuBar(h, "Menu.uir", 1), UIE_UNKNOWN_CALLBACK);
    // The file has no bar 9, which counts as a bad file rather than an unknown callback.
    EXPECT_EQ(LoadMenuBar(h, "Menu.uir", 9), UIE_BAD_FILE);
    EXPECT_EQ(DiscardPanel(h), 0);
}

// Unlike menu callbacks, duplicate menu ids are refused by LoadPanel itself, with the path menu
// bar 3 > item 2.
TEST_F(PanelFileTest, DuplicateMenuIdsAreRefused) {
    Write("Menu.json", R"({"panels": [{"id": 1, "width": 100, "height": 80}],
        "menubars": [{"id": 3, "menus": [{"id": 2, "name": "A"}, {"id": 2, "name": "B"}]}]})");
    EXPECT_EQ(LoadPanel(0, "Menu.uir", 1), UIE_BAD_FILE);
    EXPECT_NE(std::string(UILastError()).find("Menu.json: menu bar 3 > item 2: duplicate menu id"), std::string::npos)
        << UILastError();
}

// A menu entry's "name" is its text; "const" (the name of its id for the
// program's code) is read past, and a mistyped field is still refused.
TEST_F(PanelFileTest, MenuEntriesCarryTheNameOfTheirIdBesideTheirText) {
    Write("Menu.json", R"({"panels": [{"id": 1, "width": 100, "height": 80}],
        "menubars": [{"id": 1, "name": "MAIN_MENUBAR", "menus": [{"id": 2, "name": "__File", "const": "MENU_FILE",
          "items": [{"id": 3, "name": "E__xit", "const": "MENU_EXIT"}]}]}]})");
    int h = LoadPanel(0, "Menu.uir", 1);
    ASSERT_GT(h, 0) << UILastError();
    int bar = LoadMenuBar(h, "Menu.uir", 1);
    ASSERT_GT(bar, 0) << UILastError();
    char text[32] = "";
    // ATTR_ITEM_NAME gives the text from name, not the const value MENU_EXIT.
    ASSERT_EQ(GetMenuBarAttribute(bar, 3, ATTR_ITEM_NAME, text), 0);
    EXPECT_STREQ(text, "E__xit");
    EXPECT_EQ(DiscardPanel(h), 0);
    Write("Menu.json", R"({"panels": [{"id": 1, "width": 100, "height": 80}],
        "menubars": [{"id": 1, "menus": [{"id": 2, "name": "__File", "konst": "MENU_FILE"}]}]})");
    // The misspelt field is refused already by LoadPanel, before any menu bar is asked for.
    EXPECT_EQ(LoadPanel(0, "Menu.uir", 1), UIE_BAD_FILE);
    EXPECT_NE(std::string(UILastError()).find("Menu.json: menu bar 1 > item 2: unknown field \"konst\""),
              std::string::npos)
        << UILastError();
}

TEST_F(PanelFileTest, PanelFilesWithoutTheProgramsCallbacksForTools) {
    // The unknown callback case is looked up by its label, so the file text is exactly the one
    // kBad holds.
    const BadFile* unknown = nullptr;
    for (const auto& b : kBad)
        if (std::string(b.what) == "unknown callback") unknown = &b;
    ASSERT_NE(unknown, nullptr);
    Write("Bad.json", unknown->json);
    // Unknown callbacks are allowed only around this one load and reset at once, so later loads
    // stay strict even if the assertion below fails.
    UiTest_AllowUnknownCallbacks(true);
    int h = LoadPanel(0, "Bad.uir", 1);
    UiTest_AllowUnknownCallbacks(false);
    ASSERT_GT(h, 0);
    EXPECT_EQ(UiTest_Commit(h, 62), 0);  // bound to nothing
    EXPECT_EQ(DiscardPanel(h), 0);
}

TEST_F(PanelFileTest, TheTestPanelFileHoldsEveryKind) {
    std::vector<int> panels, bars;
    // This replaces the temporary directory for the rest of the test; the next PanelFileTest's
    // SetUp sets it back.
    setenv("KELMORA_PANEL_DIR", TestPanelDir().c_str(), 1);
    ASSERT_EQ(UiTest_PanelFileIds("UiTest.uir", &panels, &bars), 0);
    EXPECT_EQ(panels, (std::vector<int>{1, 2}));
    EXPECT_EQ(bars, (std::vector<int>{1}));
}

// A panel picture is read only from a regular file within its size bound: a
// FIFO, a device or a huge file leaves the picture empty and the panel loads.
TEST_F(PanelFileTest, PicturesThatAreNoPictureFilesStayEmpty) {
    // Three sources that are no regular picture file within bound: a FIFO, the device /dev/zero,
    // and a 40 MiB file (40 << 20 = 41943040 bytes) that begins with an XPM header.
    const std::string fifo = dir.path() + "/fifo.png", big = dir.path() + "/big.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        // The stream closes at the end of this block, so truncate acts on the written file.
        std::ofstream f(big, std::ios::binary);
        f << "/* XPM */";
    }
    // truncate grows the file to 40 MiB without writing the bytes.
    ASSERT_EQ(truncate(big.c_str(), 40 << 20), 0);
    const std::string json =
        R"({"panels": [{"id": 1, "width": 100, "height": 80, "controls": [
         {"id": 2, "kind": "picture", "top": 1, "left": 1, "width": 20, "height": 20, "image": ")" + fifo + R"("},
         {"id": 3, "kind": "picture", "top": 1, "left": 30, "width": 20, "height": 20, "image": "/dev/zero"},
         {"id": 4, "kind": "picture", "top": 1, "left": 60, "width": 20, "height": 20, "image": ")" + big + R"("}]}]})";
    Write("Pictures.json", json.c_str());
    int h = LoadPanel(0, "Pictures.uir", 1);
    ASSERT_GT(h, 0) << UILastError();
    // A FIFO with no writer blocks a reader that opens it, so this load would hang if the loader
    // opened it. A null pixmap shows nothing was read, while the panel still loaded.
    for (int id : {2, 3, 4}) {
        auto* label = WidgetAs<QLabel>(h, id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_TRUE(label->pixmap().isNull()) << id;
    }
    // Asking for the same files later through DisplayImageFile gives codes: the FIFO counts as not
    // found and the large file as a bad file.
    EXPECT_EQ(DisplayImageFile(h, 2, fifo.c_str()), UIE_FILE_NOT_FOUND);
    EXPECT_EQ(DisplayImageFile(h, 2, big.c_str()), UIE_BAD_FILE);
    EXPECT_EQ(DiscardPanel(h), 0);
}

// The same checks run on text held in memory, where the message names <text> instead of a file.
// The two callback cases are left out because they do not end in UIE_BAD_FILE. No such panel is
// left out because UiTest_CheckPanelText takes no panel id.
TEST(PanelText, CheckedFromMemoryAsFromAFile) {
    for (const auto& b : kBad) {
        if (b.result != UIE_BAD_FILE || std::string(b.what) == "no such panel") continue;
        SCOPED_TRACE(b.what);
        EXPECT_EQ(UiTest_CheckPanelText(b.json, std::strlen(b.json)), UIE_BAD_FILE);
        std::string msg = b.message;
        // This replaces the leading Bad.json (8 characters), so "Bad.json: top: ..." becomes
        // "<text>: top: ...".
        msg.replace(0, std::string("Bad.json").size(), "<text>");
        EXPECT_NE(std::string(UILastError()).find(msg), std::string::npos) << UILastError();
    }
    EXPECT_EQ(UiTest_CheckPanelText(kGood, std::strlen(kGood)), 0);
    // Text of length 0 and four NUL bytes are both refused.
    EXPECT_EQ(UiTest_CheckPanelText("", 0), UIE_BAD_FILE);
    const char zeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(UiTest_CheckPanelText(zeros, sizeof zeros), UIE_BAD_FILE);
}
